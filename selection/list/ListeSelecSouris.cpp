// The selection list's key button, the mouse over its cells (the owner's
// hover and leave filters) and its context menu filled by the owner.
#include <vector>

#include "controls/menus/NVPopupMenu.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "selection/list/ListeSelec.h"

void TListeSelec::SetBoutonCle(TProcListeSelec AAction, const String& ACaption, bool ADrapeau) {
  ActionBoutonCle = std::move(AAction);
  FAvecBoutonCle = true;
  FCaptionBoutonCle = ACaption;
  FDrapeauBoutonCle = ADrapeau;
  FListeChoix->SetAvecBouton(bCle, true);
  // The button shows a glyph: its caption is what the pointer reads over it.
  if (!ACaption.empty())
    if (TNVSkinListeBoutonImage* b = FListeChoix->GetBoutonInterne(bCle)) b->SetHint(ACaption);
}

void TListeSelec::BrancherSourisSurvol() {
  FListeChoix->OnMouseMove = forms::TMouseMoveEvent(this, &TListeSelec::ListeChoixMouseMove);
  FListeChoix->OnMouseLeave = TNotifyEvent(this, &TListeSelec::ListeChoixMouseLeave);
}

void TListeSelec::ListeChoixMouseMove(TObject* /*ASender*/, forms::TShiftState /*AShift*/, int X, int Y) {
  if (!FiltreSurvolCellule || !FContenu) return;
  const TListCoord cellule = FGrille->MouseCoord(X, Y);
  int32_t ligne = -1;
  int32_t colonne = -1;
  bool hors = true;
  if (cellule.X >= 0 && cellule.Y >= 0) {
    const TypeCoordListeSelec coord = CoordListeVersCoordContenu(cellule);
    ligne = coord.Rang;
    colonne = coord.Colonne;
    hors = colonne < 0 || ligne < 0;
  }
  forms::TCursor curseur = FGrille->Cursor();
  FiltreSurvolCellule(this, ligne, colonne, hors, curseur);
  if (curseur != FGrille->Cursor()) FGrille->SetCursor(curseur);
}

void TListeSelec::ListeChoixMouseLeave(TObject* /*ASender*/) {
  if (FiltreQuitteListe) FiltreQuitteListe(this, this);
}

void TListeSelec::SetProcMenuContextuel(TPopupMenuProc AProc) {
  ProcPopupMenu = std::move(AProc);
  TNVPopupMenu* menu = FListeChoix->GetPopupMenuListe();
  menu->OnInitBeforePopup = ProcPopupMenu ? TNotifyEvent(this, &TListeSelec::ListeChoixAvantMenu) : TNotifyEvent();
}

void TListeSelec::ListeChoixAvantMenu(TObject* ASender) {
  auto* menu = dynamic_cast<forms::TPopupMenu*>(ASender);
  if (!menu || !ProcPopupMenu) return;
  // Filled again for the rows selected now: what an earlier opening left goes first.
  menu->Items()->Clear();
  ProcPopupMenu(menu, this, GetLignesSelectionnees());
}
