/*
 * Keeps a child control over one grid cell. Attaching, a scroll change and the list's place check
 * all end in Placer, which recomputes the cell's rectangle and either moves and shows the control
 * or hides it. FGrille and FDefilement drive that choice; without a grid the rectangle is empty,
 * so the control stays hidden.
 */
#include "grid/core/ControleParesseux.h"

#include "grid/core/NorvaneListe.h"

using namespace forms;

TControleParesseuxBase::TControleParesseuxBase(TComponent* AOwner, const TListCoord& ACellule)
    : TCustomControl(AOwner), FCellule(ACellule) {
  SetVisible(false);
}

bool TControleParesseuxBase::Inscrire(TWinControl* AListe) {
  if (!AListe) return false;
  return AListe->Perform(kMsgInscrireControleParesseux, reinterpret_cast<WPARAM>(this), 0) != 0;
}

void TControleParesseuxBase::Attacher(TNorvaneListe* AGrille, const TListCoord& APlace, bool ADefilement) {
  FCellule = APlace;
  FDefilement = ADefilement;
  FGrille = AGrille;
  if (!AGrille) {
    Detacher();
    return;
  }
  if (Parent() != AGrille) {
    // Hidden before the parent changes, so that it does not appear in the new grid at its old
    // bounds before Placer moves it.
    SetVisible(false);
    SetParent(AGrille);
  }
  Placer();
}

void TControleParesseuxBase::ChangerDefilement(bool ADefilement) {
  FDefilement = ADefilement;
  Placer();
}

bool TControleParesseuxBase::EstToujoursPlace() { return FGrille && Placer(); }

void TControleParesseuxBase::Detacher() {
  SetVisible(false);
  FGrille = nullptr;
  if (Parent()) SetParent(nullptr);
}

TRect TControleParesseuxBase::RectCellule() const {
  if (!FGrille || FCellule.X < 0 || FCellule.Y < 0 || FCellule.X >= FGrille->ColCount() ||
      FCellule.Y >= FGrille->RowCount())
    return TRect{};
  const TRect r = FGrille->CellRect(FCellule.X, FCellule.Y, true);
  return r.Right > r.Left && r.Bottom > r.Top ? r : TRect{};
}

bool TControleParesseuxBase::Placer() {
  const TRect r = RectCellule();
  const bool montre = r.Right > r.Left && r.Bottom > r.Top;
  // The grid's bitmap moves under a scroll; the control would stay behind, so it waits hidden.
  if (!montre || FDefilement) {
    SetVisible(false);
    // Still answers whether the cell shows while a scroll hides the control; otherwise
    // EstToujoursPlace would report a visible cell as lost.
    return montre;
  }
  SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  SetVisible(true);
  return true;
}

void TControleParesseuxBase::Dispatch(TMessage& AMessage) {
  if (AMessage.Msg == kMsgDefilementControleParesseux) {
    ChangerDefilement(AMessage.WParam != 0);
    AMessage.Result = 1;
    return;
  }
  TCustomControl::Dispatch(AMessage);
}
