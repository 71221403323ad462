// The lazy cell control: a windowed control that an owner creates only when
// a cell of a list first needs it (an input over the cell, a chart in it) and
// that the list holding the grid keeps while its cell shows.
//
// The control registers by sending the list kMsgInscrireControleParesseux
// with itself in WParam; the list attaches it to its grid with the current
// scrolling state and keeps it. The grid scrolls by painting its own bitmap,
// which a child window would not follow: while the list scrolls the control
// hides (kMsgDefilementControleParesseux, WParam 1) and the grid's painting
// stands for it; when the scrolling ends (WParam 0) it goes back over its
// cell. After a scroll, a resize or a change of row heights the list asks
// each control whether it still holds its place: a control whose cell still
// shows moves over it and stays kept; one whose row or column left the view
// is detached (hidden, out of the grid) and no longer kept. Its owner frees
// it; a control freed while kept simply drops out of the list's keeping, and
// one still in the grid when the grid goes goes with it, as every child.
#pragma once

#include "grid/core/TypesListeNorvane.h"
#include "platform/forms/core/WinControl.h"

class TNorvaneListe;

// Sent to the list by a control placed in a cell: WParam the control; the result is 1 when kept.
inline constexpr UINT kMsgInscrireControleParesseux = 1097;
// Sent by the list to a kept control: WParam 1 while the list scrolls, 0 once it stopped.
inline constexpr UINT kMsgDefilementControleParesseux = 1098;

class TControleParesseuxBase : public forms::TCustomControl {
  NV_OBJET(TControleParesseuxBase, forms::TCustomControl);

 public:
  // Hidden, of no parent, until a list attaches it; ACellule: the grid cell it belongs to.
  TControleParesseuxBase(TComponent* AOwner, const TListCoord& ACellule);

  // The grid cell (grid coordinates) the control belongs to; a new cell is taken at the next placing.
  const TListCoord& Cellule() const { return FCellule; }
  void SetCellule(const TListCoord& ACellule) { FCellule = ACellule; }
  // Registers with the list window that holds the grid of its cell; whether the list kept it.
  bool Inscrire(forms::TWinControl* AListe);

  // ---- What the list asks (virtual: a control may add its own work)
  // Becomes a child of the grid over its cell (APlace: the cell), hidden while the list scrolls or the
  // cell does not show.
  virtual void Attacher(TNorvaneListe* AGrille, const TListCoord& APlace, bool ADefilement);
  // While the list scrolls the control hides; when it stops, it goes back over its cell.
  virtual void ChangerDefilement(bool ADefilement);
  // Whether the cell still shows; when it does and the list does not scroll, the control moves over it.
  virtual bool EstToujoursPlace();
  // No longer kept: hidden, out of the grid.
  virtual void Detacher();

  TNorvaneListe* Grille() const { return FGrille; }
  bool Defilement() const { return FDefilement; }
  // The rectangle of its cell in the grid's client coordinates, empty when the cell does not show.
  forms::TRect RectCellule() const;

  void Dispatch(forms::TMessage& AMessage) override;

 private:
  // Over the cell and shown when it shows and the list does not scroll, else hidden; whether it shows.
  bool Placer();

  TListCoord FCellule;
  TNorvaneListe* FGrille = nullptr;
  bool FDefilement = false;
};
