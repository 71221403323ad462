// TNorvaneListe: the overlay controls. A column may put windowless controls
// over the cell under the pointer (a button that appears on hover); they are
// drawn on the window only, over the image of the last painting, so that
// copying that image back is enough to take them away, and they are drawn
// again whenever the window is restored while they show.
#include <algorithm>

#include "grid/core/NorvaneListe.h"
#include "grid/core/TypeInfoColonne.h"

using namespace forms;

bool TNorvaneListe::EstSurcouche(const TDrawControl* controle) const {
  return GenreDrawControl(controle) == dckInnerCellsOverlay;
}

bool TNorvaneListe::EstControlePanneau(const TDrawControl* controle) const {
  return controle && Parent() && controle->Owner() == Parent();
}

void TNorvaneListe::MasquerSurcouches() {
  for (TDrawControl* controle : FDrawControlsSurcouches) controle->SetVisible(false);
}

bool TNorvaneListe::SurcoucheVisible() {
  const TRect client{0, 0, Width(), Height()};
  return std::any_of(FDrawControlsSurcouches.begin(), FDrawControlsSurcouches.end(), [&](TDrawControl* c) {
    return c->GetVisible() && client.Contains(c->GetBoundsRect().TopLeft());
  });
}

bool TNorvaneListe::SurcouchesAReveiller(int x, int y) {
  TDrawControl* sous = nullptr;
  for (TDrawControl* controle : FDrawControlsSurcouches)
    if (controle->GetVisible() && controle->GetEnabled() && controle->GetBoundsRect().Contains(TPoint{x, y})) {
      sous = controle;
      break;
    }
  bool reveiller = false;
  if (sous) {
    // Whether it was lit before the move (the move marks it lit).
    reveiller = !sous->IsHot();
    sous->MouseMove(0, x, y);
    SetCursor(sous->GetCursorAt(x, y));
  }
  for (TDrawControl* controle : FDrawControlsSurcouches)
    if (controle != sous && controle->GetVisible() && controle->IsHot()) {
      reveiller = true;
      SetCursor(crDefault);
    }
  return reveiller;
}

bool TNorvaneListe::DessinerSurcoucheColonne(const TListCoord& cellule, bool ligneCreation) {
  if (cellule.Y < FFixedRows && !ligneCreation) return false;
  TAbstractInfoColonneBase* colonne = GetColonne(cellule.X);
  if (!colonne) return false;
  bool dessine = false;
  colonne->DessinerCelluleOverlay(cellule.X, cellule.Y, RectCelluleFusion(cellule.X, cellule.Y, true), &Canvas(),
                                  ligneCreation, dessine);
  return dessine;
}
