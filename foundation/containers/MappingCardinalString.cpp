/*
 * Keeps integer-to-string pairs in a sorted association table and walks them by index. A write
 * searches for the key first, then acts at the position found. An iterator takes the table's index
 * and pair arrays when built, and MoveNext moves its cursor.
 */
#include "foundation/containers/MappingCardinalString.h"

template class nv_associations::TAssociationsTriees<uint32_t, String, 10>;

TMappingCardinalString TMappingCardinalString::Create(bool AAvecLookupInverse) {
  TMappingCardinalString m;
  m.Init(AAvecLookupInverse);
  return m;
}

void TMappingCardinalString::Init(bool AAvecLookupInverse) {
  // Set before emptying, so no pair indexed under the former setting remains.
  FAssocs.AvecLookupInverse = AAvecLookupInverse;
  Clear();
}

void TMappingCardinalString::Clear() { FAssocs.Vider(); }

void TMappingCardinalString::SetValue(uint32_t ACle, const String& AValeur) {
  int32_t pos;
  // On a miss, the search's `pos` is handed to Ajouter as the insertion place.
  if (FAssocs.ChercherCle(ACle, pos)) FAssocs.Remplacer(pos, AValeur);
  else FAssocs.Ajouter(pos, ACle, AValeur);
}

String TMappingCardinalString::GetValue(uint32_t ACle) const {
  int32_t pos;
  if (FAssocs.ChercherCle(ACle, pos)) return FAssocs.AssocALaPosition(pos).Valeur;
  return String();
}

std::unique_ptr<TIterateurMappingClef> TMappingCardinalString::Keys(bool ATriParValeur, bool AReverse) const {
  return std::make_unique<TIterateurMappingClef>(*this, ATriParValeur, AReverse);
}

TIterateurMapping::TIterateurMapping(const TMappingCardinalString& AMapping, bool ATriParValeur, bool AReverse)
    : FIndex(ATriParValeur && AMapping.FAssocs.AvecLookupInverse ? AMapping.FAssocs.IndexParValeur
                                                                  : AMapping.FAssocs.IndexParCle),
      FReverse(AReverse),
      FAssocs(AMapping.FAssocs.Assocs) {
  // The cursor starts one step outside: with 3 entries, forward runs from -1 to 2, reverse from 3
  // to 0.
  const int32_t count = AMapping.Count();
  if (AReverse) {
    FIndexCourant = count;
    FLimIndex = 0;
  } else {
    FIndexCourant = -1;
    FLimIndex = count - 1;
  }
}

bool TIterateurMapping::MoveNext() {
  // Tested before stepping: an empty mapping starts at its limit (-1 forward, 0 in reverse), and
  // further calls after the end keep answering false.
  if (FIndexCourant == FLimIndex) return false;
  FIndexCourant += FReverse ? -1 : 1;
  return true;
}
