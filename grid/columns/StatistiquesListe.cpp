/*
 * Keeps a copy of a source's cells and has the groups recomputed from it; emptying clears cells
 * and groups but leaves the column number.
 */
#include "grid/columns/StatistiquesListe.h"

#include "foundation/objects/JonctionsProcessus.h"

RefPtr<IInstanciateurStatistiquesListe> GInstanciateurStatistiquesListe;
NV_JONCTION_PROCESSUS(GInstanciateurStatistiquesListe, GInstanciateurStatistiquesListe);

void TGenStatsObject::SetCellules(int32_t AColonne, const std::vector<TypeInfosCell>& ACellules) {
  FColonne = AColonne;
  FCellules = ACellules;
  CalculerGroupes();
}

void TGenStatsObject::Vider() {
  FCellules.clear();
  ViderGroupes();
}
