/*
 * Sizes a grid panel to the controls in its cells. AjusterGridPanel first measures every occupied
 * cell, keeping the largest need of each row and column and setting aside the controls that span
 * several. It then writes the sizes into the panel's collections, and AjusterSur reads those same
 * collections to enlarge the last row or column of each span, so the spans must come after the
 * plain sizes.
 */
#include "listparts/columns/AjustementGridPanel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/panels/NVGridPanel.h"

void TypeSpanAjust::AjusterSur(TNVGridPanel* APanel, bool AColonnes) const {
  if (!APanel) return;
  std::vector<forms::TCellItem>& tailles = AColonnes ? APanel->ColumnCollection() : APanel->RowCollection();
  const int32_t n = static_cast<int32_t>(tailles.size());
  // A span ending outside the grid changes nothing, while a start below 0 is brought back to 0.
  if (FIndexSpanFin < 0 || FIndexSpanFin >= n) return;
  double reste = FDimSpan;
  // Each earlier row or column takes its share of the need. For a need of 100 over sizes 30, 40
  // and 20, 70 then 30 remain, and the last grows from 20 to 30. If the earlier ones suffice, the
  // method leaves at once.
  for (int32_t k = std::max(FIndexSpanDebut, 0); k < FIndexSpanFin; ++k) {
    const double taille = tailles[static_cast<size_t>(k)].Value;
    if (reste <= taille) return;
    reste = std::nearbyint(reste - taille);  // halves to even
  }
  forms::TCellItem& derniere = tailles[static_cast<size_t>(FIndexSpanFin)];
  derniere.Value = std::max(derniere.Value, reste);
}

void AjusterGridPanel(TNVGridPanel* APanel) {
  if (!APanel || !APanel->Visible()) return;
  std::vector<forms::TCellItem>& lignes = APanel->RowCollection();
  std::vector<forms::TCellItem>& colonnes = APanel->ColumnCollection();
  const int32_t nl = static_cast<int32_t>(lignes.size());
  const int32_t nc = static_cast<int32_t>(colonnes.size());
  std::vector<int32_t> h(static_cast<size_t>(nl), 0), w(static_cast<size_t>(nc), 0);
  std::vector<TypeSpanAjust> spansLignes, spansColonnes;
  const forms::TAlign a = APanel->Align();
  const bool largeurParent = a == forms::alTop || a == forms::alBottom || a == forms::alClient;
  const std::vector<forms::TControlItem> items = APanel->ControlCollection();
  for (int32_t i = 0; i < nc; ++i) {
    for (int32_t j = 0; j < nl; ++j) {
      const forms::TControlItem* item = nullptr;
      for (const forms::TControlItem& it : items)
        if (it.Control && it.Column == i && it.Row == j) item = &it;
      if (!item) continue;
      forms::TControl* c = item->Control;
      const forms::TAlign alignement = c->Align();
      // The control is measured without alignment and gets its own alignment back once its cell is
      // done.
      c->SetAlign(forms::alNone);
      const int32_t hc = c->Height() + c->Margins().Top() + c->Margins().Bottom();
      if (item->RowSpan < 2)
        h[static_cast<size_t>(j)] = std::max(h[static_cast<size_t>(j)], hc);
      else
        spansLignes.push_back(TypeSpanAjust::Create(j, j + item->RowSpan - 1, hc));
      // When the parent sets the width, the last column takes what is left, so neither its
      // controls nor spans reaching it are measured.
      if (!(largeurParent && i == nc - 1)) {
        const int32_t wc = c->Width() + c->Margins().Left() + c->Margins().Right();
        if (item->ColumnSpan < 2)
          w[static_cast<size_t>(i)] = std::max(w[static_cast<size_t>(i)], wc);
        else if (!(largeurParent && i + item->ColumnSpan - 1 >= nc - 1))
          spansColonnes.push_back(TypeSpanAjust::Create(i, i + item->ColumnSpan - 1, wc));
      }
      c->SetAlign(alignement);
    }
  }
  int32_t sommeH = 0, sommeW = 0;
  for (int32_t j = 0; j < nl; ++j) {
    lignes[static_cast<size_t>(j)] = {forms::ssAbsolute, static_cast<double>(h[static_cast<size_t>(j)])};
    sommeH += h[static_cast<size_t>(j)];
  }
  for (const TypeSpanAjust& s : spansLignes) s.AjusterSur(APanel, false);
  for (int32_t i = 0; i < nc; ++i) {
    if (largeurParent && i == nc - 1) continue;
    colonnes[static_cast<size_t>(i)] = {forms::ssAbsolute, static_cast<double>(w[static_cast<size_t>(i)])};
    sommeW += w[static_cast<size_t>(i)];
  }
  for (const TypeSpanAjust& s : spansColonnes) s.AjusterSur(APanel, true);
  APanel->UpdateGrid();
  APanel->SetClientHeight(sommeH);
  if (!largeurParent) APanel->SetClientWidth(sommeW);
}
