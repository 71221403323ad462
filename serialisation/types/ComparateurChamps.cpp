/*
 * Turns a list of field names or descriptors into an ordered list of field comparers, then orders
 * two records through it. Each entry keeps the field's offset and comparer, so a comparison only
 * adds the offset to both record addresses and calls the comparer. Both factories raise on a
 * missing field or comparer, so the lists they return can be applied without null checks.
 */
#include "serialisation/types/ComparateurChamps.h"

#include "serialisation/types/InfosChamps.h"

int32_t TypeComparateur::AppliquerComparateur(const void* ARecord1, const void* ARecord2) const {
  int32_t ordre = FComparateur->Comparer(static_cast<const uint8_t*>(ARecord1) + FOffset,
                                         static_cast<const uint8_t*>(ARecord2) + FOffset);
  // Negation relies on comparers answering -1, 0 or 1: INT32_MIN, for one, has no positive
  // counterpart.
  return FInverse ? -ordre : ordre;
}

String TypeComparateur::ToString() const {
  if (!FField) return u"(nil)";
  return (FInverse ? u"!" : u"") + FField->NomChamp();
}

TComparateurChamps TComparateurChamps::CreerDepuisChamps(std::span<const String> AChamps,
                                                         const TInfosChamps* AInfosChamps) {
  TComparateurChamps c;
  c.FComparateurs.reserve(AChamps.size());
  for (const String& nomDonne : AChamps) {
    StringView nom = nomDonne;
    TypeComparateur t;
    // "!" comes off the front and "^" off the back, once each, so "!Nom^" looks up "Nom", inverted
    // and without accents.
    if (!nom.empty() && nom.front() == u'!') {
      t.FInverse = true;
      nom.remove_prefix(1);
    }
    bool sansAccents = false;
    if (!nom.empty() && nom.back() == u'^') {
      sansAccents = true;
      nom.remove_suffix(1);
    }
    t.FField = AInfosChamps ? AInfosChamps->GetInfoChamp(nom) : nullptr;
    if (!t.FField) throw EExceptionErreurCreationIndex(SErreurCreationIndexChampInexistant, String(nom));
    // The accent-insensitive function reads a `String` at the field's address, so "^" takes effect
    // on a tkUString field alone; on another kind it is ignored and the field's own comparer
    // serves.
    if (sansAccents && t.FField->TypeKind() == tkUString)
      t.FComparateur = CreerComparateurFonction(&TBaseComparer::ComparerTexteSansAccents);
    else
      t.FComparateur = t.FField->Comparateur();
    t.FOffset = t.FField->Offset();
    if (!t.FComparateur) throw EExceptionErreurCreationIndex(SErreurCreationIndexSansComparateur, String(nom));
    c.FComparateurs.push_back(std::move(t));
  }
  c.FNbChamps = static_cast<int32_t>(c.FComparateurs.size());
  return c;
}

TComparateurChamps TComparateurChamps::CreerDepuisInfosChamps(std::span<TInfoChamp* const> ATableauChamps) {
  TComparateurChamps c;
  c.FComparateurs.reserve(ATableauChamps.size());
  for (TInfoChamp* champ : ATableauChamps) {
    if (!champ) throw EExceptionErreurCreationIndex(SErreurCreationIndexChampInexistant, String(u"(nil)"));
    if (!champ->Comparateur())
      throw EExceptionErreurCreationIndex(SErreurCreationIndexSansComparateur, champ->NomChamp());
    c.FComparateurs.push_back(TypeComparateur{champ, champ->Offset(), champ->Comparateur(), false});
  }
  c.FNbChamps = static_cast<int32_t>(c.FComparateurs.size());
  return c;
}

int32_t TComparateurChamps::ComparerArticles(const void* ARecord1, const void* ARecord2, int32_t ALevel) const {
  // With 3 fields, level 2 compares the first two, level 0 all three, and level 4 raises here,
  // before the loop could index past the vector.
  if (ALevel > FNbChamps) throw ERangeError(SRangeError);
  int32_t n = ALevel <= 0 ? FNbChamps : ALevel;
  for (int32_t i = 0; i < n; ++i)
    if (int32_t ordre = FComparateurs[static_cast<size_t>(i)].AppliquerComparateur(ARecord1, ARecord2)) return ordre;
  return 0;
}

std::vector<TInfoChamp*> TComparateurChamps::GetChamps() const {
  std::vector<TInfoChamp*> champs;
  for (int32_t i = 0; i < FNbChamps; ++i) champs.push_back(FComparateurs[static_cast<size_t>(i)].FField);
  return champs;
}

String TComparateurChamps::ToString() const {
  String texte = u"[";
  for (int32_t i = 0; i < FNbChamps; ++i) {
    if (i > 0) texte += u", ";
    texte += FComparateurs[static_cast<size_t>(i)].ToString();
  }
  return texte + u"]";
}
