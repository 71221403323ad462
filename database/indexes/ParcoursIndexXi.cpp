/*
 * Walks an index by keeping one position that both Init methods fill and MoveNext advances. FDebut
 * marks a position that is set but not yet answered, so the first MoveNext returns the starting
 * article instead of stepping past it. A Numero of 0 means the walk is over, and it stays over
 * until the next Init.
 */
#include "database/indexes/ParcoursIndexXi.h"

#include "database/articles/CustomXi.h"
#include "database/indexes/IndexComparaison.h"

void TParcoursIndexXi::InitSurIndex(TIndexXi* index) {
  FIndex = index;
  FPosition = {};
  FDebut = true;
  if (FIndex) FIndex->DebutParcours(FPosition);
}

bool TParcoursIndexXi::InitSurValeur(TIndexComparaison_* index, const void* valeur, int32_t niveau) {
  FIndex = index;
  FPosition = {};
  FDebut = true;
  if (!index) return false;
  LeafNodeRef ref;
  const bool trouve = index->ChercherPremier(valeur, niveau, ref);
  FPosition.Reference = ref;
  FPosition.Numero = ref.Value();
  // With nothing at or after the value, the rank is one past the last: 5 in an index of 4
  // articles.
  FPosition.Position = FPosition.Numero ? index->RangDeNumero(FPosition.Numero) : index->GetNombre() + 1;
  FPosition.Compteur = index->CompteurListe();
  return trouve;
}

bool TParcoursIndexXi::MoveNext() {
  if (!FIndex) return false;
  if (FDebut) {
    FDebut = false;
    // The starting article may have been deleted since Init; the walk then ends at once rather
    // than looking for a neighbour.
    if (FPosition.Numero != 0 && !FIndex->Table()->Existe(FPosition.Numero)) FPosition.Numero = 0;
    return FPosition.Numero != 0;
  }
  if (FPosition.Numero == 0) return false;
  FIndex->SuivantParcours(FPosition);
  return FPosition.Numero != 0;
}

bool TParcoursIndexXi::LireSuivant(void* tampon) {
  if (!MoveNext()) return false;
  FIndex->Table()->Lire(FPosition.Numero, tampon);
  return true;
}

bool TParcoursIndexXi::CourantEgal(const void* valeur, int32_t niveau) const {
  if (!FIndex || FDebut || FPosition.Numero == 0) return false;
  const TCustomXi* table = FIndex->Table();
  if (!table->Existe(FPosition.Numero)) return false;
  return FIndex->Comparateur()(table->ContenuNumero(FPosition.Numero), valeur, niveau) == 0;
}
