// Cycle domains: a set of cycle numbers 1 to 62 held in one 64-bit word (cycle
// k is bit k; bits 0 and 63 are never members), written as a set text
// ("[1..3,10]"). The type declares its own comparer (the words as unsigned
// 64-bit integers), serialiser (the word as a UInt64) and text representation
// to the per-type registries.
#pragma once

#include <cstdint>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/types/AttributsTypes.h"

// A cycle number, 1 to 62.
using TypeNumeroCycle = uint8_t;
inline constexpr TypeNumeroCycle kPremierCycle = 1;
inline constexpr TypeNumeroCycle kDernierCycle = 62;
// The cycles as the system's set: 8 bytes, bit k for cycle k.
NV_SET(TypeNumerosCycles, TypeNumeroCycle, kPremierCycle, kDernierCycle);

// `Valeur` and the set `Cycles()` are two views of the same 8 bytes; the type's
// description lists both fields at offset 0, as the system's record overlays them.
struct TypeDomaine {
  uint64_t Valeur = 0;

  TypeNumerosCycles Cycles() const;
  void SetCycles(const TypeNumerosCycles& ACycles);

  // Compares the two words as unsigned 64-bit integers: -1, 0, 1.
  static int32_t Comparer(const TypeDomaine& A, const TypeDomaine& B);
  // The set text of the cycles 1 to 62.
  String ToString() const;
  // Reads a set text of cycles 1 to 62; false, the domain unchanged, when the
  // text is malformed or names a value outside 1..62.
  bool FromString(StringView ATexte);
};
static_assert(sizeof(TypeDomaine) == 8 && sizeof(TypeNumerosCycles) == 8, "a domain is one 64-bit word");

const TTypeInfo* NvTypeInfo(TypeDomaine*);

int32_t ComparerDomaines(const void* A, const void* B);
void SerialiserDomaine(TypeModeSerialisation AMode, void* AContenu, IFormatter* AFormateur);

class TComparerDomaine : public TComparerDecl {
 public:
  RefPtr<IComparateurNonType> GetComparateur() const override;
};

class TSerializerDomaine : public TSerializerDecl {
 public:
  TSerialiseur_ GetSerialiseur() const override;
};

class TStringReprDomaine : public TStringReprDecl {
 public:
  String ToStringRepr(const void* AContenu) const override;
  bool FromStrinRepr(void* AContenu, StringView ARepr) const override;
};
