// Untyped comparers: the order of two values given only by their addresses,
// for generic code that knows a value's type by its description alone (field
// comparers of records, index comparers of article tables, typed parameters).
//
// `TBaseComparer` gathers the basic comparison functions that the per-type
// registry (InfosGlobales.h) hands out, each reading exactly the width of the
// type it is named after and answering -1, 0 or 1. Integers compare with their
// own signedness; byte strings (sets, GUIDs) compare byte by byte, unsigned,
// the first difference deciding.
#pragma once

#include <cstdint>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"

struct IComparateurNonType : IInterface {
  NV_IID("{1EB112D2-0307-4DA0-83A4-08D86B787C8E}", IInterface);
  // -1, 0 or 1 as the value at `a` sorts before, with or after the one at `b`.
  virtual int32_t Comparer(const void* a, const void* b) = 0;
};

// Two value addresses -> -1, 0, 1.
using TypeFoncComparaisonNonType = int32_t (*)(const void* a, const void* b);

// A comparer around a comparison function.
class TComparateurNonTypeFoncComparaison
    : public TAvecInterfaces<TObjetInterfacable, IComparateurNonType> {
  NV_CLASSE(TComparateurNonTypeFoncComparaison, TObjetInterfacable);

 public:
  explicit TComparateurNonTypeFoncComparaison(TypeFoncComparaisonNonType AFonction)
      : TAvecInterfaces(true), FFonction(AFonction) {}
  int32_t Comparer(const void* a, const void* b) override { return FFonction(a, b); }
  TypeFoncComparaisonNonType Fonction() const { return FFonction; }

 private:
  TypeFoncComparaisonNonType FFonction;
};

// Stored sets of any size: `FSize` unsigned bytes, the first difference deciding.
class TComparateurEnsemble : public TAvecInterfaces<TObjetInterfacable, IComparateurNonType> {
  NV_CLASSE(TComparateurEnsemble, TObjetInterfacable);

 public:
  explicit TComparateurEnsemble(int32_t ASize) : TAvecInterfaces(true), FSize(ASize < 0 ? 0 : ASize) {}
  int32_t Comparer(const void* a, const void* b) override;
  int32_t Size() const { return FSize; }

 private:
  int32_t FSize;
};

// A counted function comparer.
RefPtr<IComparateurNonType> CreerComparateurFonction(TypeFoncComparaisonNonType AFonction);

// The basic comparison functions (used as a class: never instantiated).
class TBaseComparer {
 public:
  // One unsigned byte.
  static int32_t ComparerAnsiChar(const void* a, const void* b);
  static int32_t ComparerBoolean(const void* a, const void* b);
  static int32_t ComparerByte(const void* a, const void* b);
  // One signed byte.
  static int32_t ComparerShortInt(const void* a, const void* b);
  // Unsigned 16-bit values.
  static int32_t ComparerChar(const void* a, const void* b);
  static int32_t ComparerWord(const void* a, const void* b);
  // Signed 16-bit values.
  static int32_t ComparerSmallInt(const void* a, const void* b);
  static int32_t ComparerCardinal(const void* a, const void* b);
  static int32_t ComparerInteger(const void* a, const void* b);
  static int32_t ComparerInt64(const void* a, const void* b);
  // Two doubles by value: -1 when a < b, 1 when a > b, otherwise 0.
  static int32_t ComparerDate(const void* a, const void* b);
  // Two doubles in the total order of doubles (NaNs included).
  static int32_t ComparerDouble(const void* a, const void* b);
  // Two singles in the same total order.
  static int32_t ComparerSingle(const void* a, const void* b);
  // Two `String`s ignoring case, by the user locale's collation.
  static int32_t ComparerTexte(const void* a, const void* b);
  // Two `String`s ignoring case and accents, by the user locale's collation.
  static int32_t ComparerTexteSansAccents(const void* a, const void* b);
  // Two object references by address.
  static int32_t ComparerTObject(const void* a, const void* b);
  // 16 bytes in memory order.
  static int32_t ComparerTGUID(const void* a, const void* b);
  // Two `TBytes`: the shorter first, equal lengths byte by byte.
  static int32_t ComparerBlob(const void* a, const void* b);
  // Stored sets of 2, 4 ... 9 bytes.
  static int32_t ComparerEnsembleDeuxOctets(const void* a, const void* b);
  static int32_t ComparerEnsembleQuatreOctets(const void* a, const void* b);
  static int32_t ComparerEnsembleCinqOctets(const void* a, const void* b);
  static int32_t ComparerEnsembleSixOctets(const void* a, const void* b);
  static int32_t ComparerEnsembleSeptOctets(const void* a, const void* b);
  static int32_t ComparerEnsembleHuitOctets(const void* a, const void* b);
  static int32_t ComparerEnsembleNeufOctets(const void* a, const void* b);

  // The set function for a stored size of 2, 4 ... 9 bytes; null for any other.
  static TypeFoncComparaisonNonType FonctionEnsemble(int32_t ATaille);

 protected:
  TBaseComparer() = default;
};
