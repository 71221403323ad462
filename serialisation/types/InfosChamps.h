// Field descriptors of record types: the flat list of a record's fields, nested
// records and elements of arrays indexed by an ordinal included, each with its
// full name ("Adresse.Ville", "Horaires[Lundi]"), its offset from the start of
// the top-level record, its type description and the comparer, serialiser and
// text representation that the per-type registries give its type.
//
// Article tables reach their fields by name through these descriptors for
// indexes, sort orders, checks and debugging views. Names are found without
// regard to (ASCII) case; "Champ[*]" names every element of an array field.
// Content texts never fail: a value that cannot be shown reads
// "<Invalide, exception dans TInfoChamp.StrContenuChamp>".
//
// Descriptors are built once per record type and do not change afterwards,
// except the comparer, which a table may replace before it builds its indexes.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/types/AttributsTypes.h"
#include "serialisation/types/ComparateursNonTypes.h"
#include "serialisation/types/SerialiseursTypes.h"

NV_RESOURCESTRING(SContenuChampInvalide, u"<Invalide, exception dans TInfoChamp.StrContenuChamp>");

// Which descriptors the listings return: mfRaw every one; mfStd those a person
// reads: a field with a text representation stands for its subfields, a record
// without one is shown through its fields.
enum TypeModeFiltreChamps : uint8_t { mfRaw, mfStd };

class TInfoChamp {
 public:
  // `ASize` is -1 for a field without type description.
  TInfoChamp(TInfoChamp* AParent, String ANomChamp, int32_t AOffset, int32_t ASize, const TTypeInfo* ATypeInfo);
  TInfoChamp(const TInfoChamp&) = delete;
  TInfoChamp& operator=(const TInfoChamp&) = delete;

  TInfoChamp* Parent() const { return FParent; }
  const String& NomChamp() const { return FNomChamp; }
  int32_t Offset() const { return FOffset; }
  int32_t Size() const { return FSize; }
  TTypeKind TypeKind() const { return FTypeKind; }
  const TTypeInfo* GetTypeInfo() const { return FTypeInfo; }
  const RefPtr<IComparateurNonType>& Comparateur() const { return FComparateur; }
  void SetComparateur(RefPtr<IComparateurNonType> AComparateur) { FComparateur = std::move(AComparateur); }
  TSerialiseur_ Serialiseur() const { return FSerialiseur; }
  TypeClasseStringRepr StringRepr() const { return FStringRepr; }
  // The texts naming the elements of a one-dimensional array with an ordinal
  // index: the index's value names, or "0", "1"...; empty for other fields.
  const std::vector<String>& ValeursEnum() const { return FValeursEnum; }

  // "Nom @8 : tkUString".
  String ToString() const;
  // The field's content in the record at `AData`, as text.
  String StrContenuChamp(const void* AData) const;
  // False for an enumeration field holding an ordinal outside its type's range.
  bool CheckValue(const void* AData) const;
  // Read or write the field when its type is exactly Boolean (Cardinal);
  // otherwise the getters answer false (0) and the setters do nothing.
  bool GetBoolean(const void* APourContenu) const;
  void SetBoolean(void* APourContenu, bool ADeValeur) const;
  uint32_t GetCardinal(const void* APourContenu) const;
  void SetCardinal(void* APourContenu, uint32_t ADeValeur) const;
  // Whether an enclosing field has a text representation.
  bool Parent_Has_Repr() const;

 private:
  friend class TInfosChamps;

  String FNomChamp;
  TInfoChamp* FParent;
  int32_t FOffset;
  int32_t FSize;
  const TTypeInfo* FTypeInfo;
  TTypeKind FTypeKind;
  RefPtr<IComparateurNonType> FComparateur;
  TSerialiseur_ FSerialiseur;
  TypeClasseStringRepr FStringRepr;
  std::vector<String> FValeursEnum;
};

class TInfosChamps;
std::unique_ptr<TInfosChamps> InfosChampsDuType(const TTypeInfo* ATypeInfo);

// The descriptors of one record type, which it owns.
class TInfosChamps {
 public:
  TInfosChamps() = default;
  TInfosChamps(const TInfosChamps&) = delete;
  TInfosChamps& operator=(const TInfosChamps&) = delete;

  // The descriptor of that full name (any ASCII case), or null.
  TInfoChamp* GetInfoChamp(StringView ANomChamp) const;
  // With "[*]": one entry per element of the array named before it (null where
  // the element's path names nothing), empty when that array is unknown or has
  // no element texts. Without: the one descriptor of that name, or null.
  std::vector<TInfoChamp*> GetChamps(StringView ANomChamp) const;
  // Every descriptor, in order of construction.
  std::vector<TInfoChamp*> GetListeChamps() const;

  // One text per descriptor passing the filter: its ToString, its content in
  // the record at `AData`, "<>".
  std::vector<String> NomsChamps(TypeModeFiltreChamps AFiltre) const;
  std::vector<String> StrContenuSimple(const void* AData, TypeModeFiltreChamps AFiltre) const;
  std::vector<String> ContenuInexistant(TypeModeFiltreChamps AFiltre) const;
  // Each descriptor's ToString followed by "; ".
  String ToString() const;

  // Adds a descriptor (owned) under its lower-cased name; the first of a name stays found.
  TInfoChamp* Ajouter(std::unique_ptr<TInfoChamp> AChamp);

 private:
  friend std::unique_ptr<TInfosChamps> InfosChampsDuType(const TTypeInfo* ATypeInfo);
  // Adds the descriptors of `type`'s fields (nothing when it is no record).
  static void Parcourir(TInfosChamps& infos, const TTypeInfo* type, TInfoChamp* parent, const String& prefixe,
                        int32_t base);
  bool Retenu(const TInfoChamp* c, TypeModeFiltreChamps AFiltre) const;

  std::vector<std::unique_ptr<TInfoChamp>> FChamps;
  std::unordered_map<String, TInfoChamp*> FChampsParNom;
};

// The descriptors of a record type (none for another type); the caller owns them.
std::unique_ptr<TInfosChamps> InfosChampsDuType(const TTypeInfo* ATypeInfo);
