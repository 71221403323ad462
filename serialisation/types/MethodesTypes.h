// Per-type methods: for each basic value type of the typed parameters, the
// class (used as a class, never instantiated) that empties, writes, reads and
// names values of that type.
//
//   Vider (value, free)              sets the value to its empty value
//   Serialiser (value, formatter, format)   writes it; `format`, the format
//   Deserialiser (formatter, format) -> value   class of nested objects, is
//                                    not used by the basic types
//   DeclarerMetaInfo ()              the type's meta-information, declared in
//                                    the registry under its GUID and names on
//                                    first use
//
// Names are unique in the registry: `TMethodesByte` is "BYTE", apart from
// `TMethodesInteger`'s "INTEGER" and "LONGINT", so that each name finds one
// type. A byte travels as a 4-byte Integer; reading keeps its low 8 bits.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "foundation/objects/MetaInfo.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/core/Strings.h"

struct IFormatter;
class TCustomFormatSerialisation;

class TCustomMethodes {
 public:
  TCustomMethodes() = delete;

 protected:
  // The meta-information of `AGuid`, declared under `ANom` and `AAutresNoms`
  // when the registry does not hold it yet.
  static RefPtr<IMetaInfo> DeclarerMetaInfoType(const GUID& AGuid, const String& ANom,
                                                std::initializer_list<String> AAutresNoms = {});
};

#define NV_METHODES_TYPE(Type)                                                                            \
  using TypeValeur = Type;                                                                                \
  static void Vider(Type& AValeur, bool ALiberer = false);                                                \
  static void Serialiser(const Type& AValeur, IFormatter* AFormateur,                                     \
                         const TCustomFormatSerialisation* AFormat = nullptr);                            \
  static Type Deserialiser(IFormatter* AFormateur, const TCustomFormatSerialisation* AFormat = nullptr); \
  static RefPtr<IMetaInfo> DeclarerMetaInfo()

class TMethodesBooleen : public TCustomMethodes {
 public:
  NV_METHODES_TYPE(bool);
};

class TMethodesByte : public TCustomMethodes {
 public:
  NV_METHODES_TYPE(uint8_t);
};

class TMethodesBytes : public TCustomMethodes {
 public:
  NV_METHODES_TYPE(std::vector<uint8_t>);
};

class TMethodesCardinal : public TCustomMethodes {
 public:
  NV_METHODES_TYPE(uint32_t);
};

class TMethodesDateTime : public TCustomMethodes {
 public:
  NV_METHODES_TYPE(TDateTime);
};

class TMethodesDouble : public TCustomMethodes {
 public:
  NV_METHODES_TYPE(double);
};

class TMethodesInt64 : public TCustomMethodes {
 public:
  NV_METHODES_TYPE(int64_t);
};

class TMethodesInteger : public TCustomMethodes {
 public:
  NV_METHODES_TYPE(int32_t);
};

class TMethodesIntegerDynArray : public TCustomMethodes {
 public:
  NV_METHODES_TYPE(std::vector<int32_t>);
};

class TMethodesString : public TCustomMethodes {
 public:
  NV_METHODES_TYPE(String);
  // Whether the text is empty.
  static bool EstValeurNulle(const String& AValeur);
  // -1, 0, 1 as ComparerTexte orders the two texts (case ignored, the user
  // locale's collation), reversed when `AMode` is 1. `AParam` is not used.
  static int32_t Comparer(const String& AValeur1, const String& AValeur2, int32_t AMode = 0,
                          const void* AParam = nullptr);
};

#undef NV_METHODES_TYPE

// Declares the meta-information of every per-type methods class; run by the
// library's registration at start-up, harmless when repeated.
void RecenserMethodesTypes();
