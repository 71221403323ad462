#include "grid/columns/StatistiquesListe.h"

RefPtr<IInstanciateurStatistiquesListe> GInstanciateurStatistiquesListe;

void TGenStatsObject::SetCellules(int32_t AColonne, const std::vector<TypeInfosCell>& ACellules) {
  FColonne = AColonne;
  FCellules = ACellules;
  CalculerGroupes();
}

void TGenStatsObject::Vider() {
  FCellules.clear();
  ViderGroupes();
}
