/*
 * Shows a column of equal rows in a scroll box. An inner control as tall as all the rows together
 * has the OnDessinerCellule callback draw those in view, and passes left clicks to Cliquee, which
 * records the row and calls OnSelection. Changes to the row count or sizes end in Redimensionner,
 * which keeps the inner control and the scroll range in step.
 */
#include "printing/preview/ListeMiniatures.h"

#include <algorithm>

using namespace forms;

class TZoneLignesMiniatures : public TCustomControl {
  NV_OBJET(TZoneLignesMiniatures, TCustomControl);

 public:
  TZoneLignesMiniatures(TListeMiniaturesApercu* AListe) : TCustomControl(AListe), FListe(AListe) {
    SetParent(AListe);
  }

 protected:
  void Paint() override {
    TCanvas& c = Canvas();
    const TRect clip = c.ClipRect();
    const int h = std::max(1, FListe->FHauteurLigne);
    const int premiere = std::max(0, clip.Top / h);
    // With enough rows of height 100, a clip from 150 to 280 draws rows 1 and 2. An empty list
    // gives -1 here, so the loop does not run.
    const int derniere = std::min(FListe->FNombreLignes - 1, clip.Bottom / h);
    for (int r = premiere; r <= derniere; ++r) {
      const TRect cellule{0, r * h, Width(), (r + 1) * h};
      if (FListe->OnDessinerCellule) FListe->OnDessinerCellule(c, r, cellule);
    }
  }
  void MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) override {
    TCustomControl::MouseDown(AButton, AShift, X, Y);
    if (AButton == mbLeft) FListe->Cliquee(Y);
  }

 private:
  TListeMiniaturesApercu* FListe;
};

TListeMiniaturesApercu::TListeMiniaturesApercu(TComponent* AOwner) : TScrollBox(AOwner) {
  FZone = new TZoneLignesMiniatures(this);
  HorzScrollBar().SetVisible(false);
  Redimensionner();
}

TControl* TListeMiniaturesApercu::Zone() const { return FZone; }

void TListeMiniaturesApercu::Redimensionner() {
  // The scroll position is subtracted so that a resize does not throw the view back to the top.
  FZone->SetBounds(0, -VertScrollBar().Position(), FLargeurColonne, std::max(1, FNombreLignes * FHauteurLigne));
  VertScrollBar().SetRange(FNombreLignes * FHauteurLigne);
  FZone->Invalidate();
}

void TListeMiniaturesApercu::SetNombreLignes(int AValeur) {
  FNombreLignes = std::max(0, AValeur);
  if (FSelection >= FNombreLignes) FSelection = -1;
  Redimensionner();
}

void TListeMiniaturesApercu::SetHauteurLigne(int AValeur) {
  FHauteurLigne = std::max(1, AValeur);
  Redimensionner();
}

void TListeMiniaturesApercu::SetLargeurColonne(int AValeur) {
  FLargeurColonne = std::max(1, AValeur);
  Redimensionner();
}

void TListeMiniaturesApercu::SelectionnerSansEvenement(int ALigne) {
  FSelection = (ALigne >= 0 && ALigne < FNombreLignes) ? ALigne : -1;
  FZone->Invalidate();
}

TRect TListeMiniaturesApercu::RectangleLigne(int ALigne) const {
  return TRect{FZone->Left(), FZone->Top() + ALigne * FHauteurLigne, FZone->Left() + FLargeurColonne,
               FZone->Top() + (ALigne + 1) * FHauteurLigne};
}

// Scrolls by the least amount: with rows of 100 in a view 350 high at position 0, row 4 ends at
// 500 and moves the position to 150. A row fully in view moves nothing.
void TListeMiniaturesApercu::RendreSelectionVisible() {
  if (FSelection < 0) return;
  const int haut = FSelection * FHauteurLigne;
  const int pos = VertScrollBar().Position();
  if (haut < pos)
    VertScrollBar().SetPosition(haut);
  else if (haut + FHauteurLigne > pos + ClientHeight())
    VertScrollBar().SetPosition(haut + FHauteurLigne - ClientHeight());
}

void TListeMiniaturesApercu::Cliquee(int Y) {
  // Y counts from the top of the inner control, so the scroll offset is already in it.
  const int ligne = Y / std::max(1, FHauteurLigne);
  if (ligne < 0 || ligne >= FNombreLignes) return;
  FSelection = ligne;
  FZone->Invalidate();
  if (OnSelection) OnSelection(ligne);
}

void TListeMiniaturesApercu::ChangeScale(int M, int D, bool AIsDpiChange) {
  TScrollBox::ChangeScale(M, D, AIsDpiChange);
  // These two sizes belong to this class, so they are scaled here before the new layout: 100
  // becomes 125 for a ratio of 120 to 96.
  FLargeurColonne = MulDiv(FLargeurColonne, M, D);
  FHauteurLigne = MulDiv(FHauteurLigne, M, D);
  Redimensionner();
}
