// Index comparers of records built from lists of field names, each name
// optionally flagged "!" (descending) or "^" (a text compared ignoring case and
// accents): "!Date", "Nom^". Records are compared field after field, the first
// difference deciding.
//
// A comparer holds descriptors it does not own: it must not outlive the
// `TInfosChamps` they come from.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "serialisation/types/ComparateursNonTypes.h"

class TInfoChamp;
class TInfosChamps;

NV_RESOURCESTRING(SErreurCreationIndexChampInexistant,
                  u"Erreur lors de la création de l'index : Champ \"%s\" inexistant ou infos RTTI non renseignées ! : ");
NV_RESOURCESTRING(SErreurCreationIndexSansComparateur,
                  u"Erreur lors de la création de l'index : pas de comparateur pour le champ \"%s\"");

NV_EXCEPTION_CLASS(EExceptionErreurCreationIndex, Exception);

struct TypeComparateur {
  TInfoChamp* FField = nullptr;
  int32_t FOffset = 0;
  RefPtr<IComparateurNonType> FComparateur;
  bool FInverse = false;

  // The comparer on the two fields, negated when inverted.
  int32_t AppliquerComparateur(const void* ARecord1, const void* ARecord2) const;
  // The field's full name, "!" before it when inverted; "(nil)" without field.
  String ToString() const;
};

class TComparateurChamps {
 public:
  TComparateurChamps() = default;

  // From names ("!Date", "Nom^") looked up in `AInfosChamps`; raises
  // EExceptionErreurCreationIndex for a name that names no field or a field
  // without comparer.
  static TComparateurChamps CreerDepuisChamps(std::span<const String> AChamps, const TInfosChamps* AInfosChamps);
  static TComparateurChamps CreerDepuisChamps(std::initializer_list<String> AChamps, const TInfosChamps* AInfosChamps) {
    return CreerDepuisChamps(std::span<const String>(AChamps.begin(), AChamps.size()), AInfosChamps);
  }
  // From descriptors taken as they are (ascending, with their comparers);
  // raises EExceptionErreurCreationIndex for a null entry or one without comparer.
  static TComparateurChamps CreerDepuisInfosChamps(std::span<TInfoChamp* const> ATableauChamps);

  // -1, 0 or 1; `ALevel` <= 0 uses every field, otherwise the first ALevel
  // (more than the comparer has raises ERangeError).
  int32_t ComparerArticles(const void* ARecord1, const void* ARecord2, int32_t ALevel = 0) const;
  std::vector<TInfoChamp*> GetChamps() const;
  int32_t NbChamps() const { return FNbChamps; }
  // The comparers of the fields, in order.
  const std::vector<TypeComparateur>& Comparateurs() const { return FComparateurs; }
  // "[!Date, Nom]".
  String ToString() const;

 private:
  std::vector<TypeComparateur> FComparateurs;
  int32_t FNbChamps = 0;
};
