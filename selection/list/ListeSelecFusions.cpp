// The geometry of merged cells that the row heights measure with: the zone of
// grid columns a merged cell covers, its width, and the height of rows merged
// down from a first row.
#include <algorithm>
#include <cstdlib>

#include "grid/core/NorvaneListe.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "selection/vocabulary/OptionsAffichage.h"

// Measures the area a merged cell occupies, so that row heights can be computed from its full
// extent. GetZoneFusion finds the range of grid columns, and GetLargeurFusion adds up their
// widths, falling back to the cell's own column when there is no range. GetHauteurFusion works
// separately, down the rows.
std::pair<int32_t, int32_t> TListeSelec::GetZoneFusion(const TypeOptionsAffichageCellule& AOptions,
                                                       int32_t AColonne) const {
  const int32_t propre = ColonneContenuVersColonneListe(AColonne);
  if (propre < 0 || FColonnesAffichees.empty()) return {-1, -1};
  if (AOptions.FusionLigneEntiere)
    return {ColonneContenuVersColonneListe(FColonnesAffichees.front()),
            ColonneContenuVersColonneListe(FColonnesAffichees.back())};
  std::vector<int32_t> rangs;
  for (int32_t colonne : AOptions.ColsContenuAFusionner)
    if (EstColonneAffichee(colonne)) rangs.push_back(ColonneContenuVersColonneListe(colonne));
  // The walk below compares neighbours, so ranks must be in order and without duplicates. For
  // ranks 1, 2, 4, 5, 6 and own column 5, the result is 4 to 6.
  std::sort(rangs.begin(), rangs.end());
  rangs.erase(std::unique(rangs.begin(), rangs.end()), rangs.end());
  const auto it = std::find(rangs.begin(), rangs.end(), propre);
  if (it == rangs.end()) return {propre, propre};
  // The run of consecutive grid columns around the cell's own.
  auto debut = it, fin = it;
  while (debut != rangs.begin() && *(debut - 1) == *debut - 1) --debut;
  while (fin + 1 != rangs.end() && *(fin + 1) == *fin + 1) ++fin;
  return {*debut, *fin};
}

int32_t TListeSelec::GetLargeurFusion(const TypeOptionsAffichageCellule& AOptions, int32_t AColonne) const {
  const auto [premiere, derniere] = GetZoneFusion(AOptions, AColonne);
  // Widths may be negative, so only their size counts.
  if (premiere < 0) return std::abs(LargeurCourante(AColonne));
  int32_t largeur = 0;
  for (int32_t c = premiere; c <= derniere; ++c) {
    const int32_t colonne = ColonneContenuDeColonneListe(c);
    if (colonne >= 0) largeur += std::abs(LargeurCourante(colonne));
  }
  return largeur;
}

int32_t TListeSelec::GetHauteurFusion(const TypeOptionsAffichageCellule& AOptions, int32_t ALigne,
                                      int32_t& ASurplus) {
  ASurplus = 0;
  const auto [premiere, derniere] = AOptions.RowsViewAFusionner;
  // Only the first row of a real merge is measured; others get 0.
  if (!FContenu || premiere == derniere || ALigne != premiere || derniere < premiere) return 0;
  int32_t hauteur = 0;
  for (int32_t ligne = premiere; ligne <= derniere && ligne < FNbLignes; ++ligne)
    hauteur += FContenu->GetHauteurLigne(this, ligne);
  // Rows 2 to 4 at 20 each give 60, with a surplus of 40 beyond the first row.
  ASurplus = hauteur - FContenu->GetHauteurLigne(this, ALigne);
  return hauteur;
}
