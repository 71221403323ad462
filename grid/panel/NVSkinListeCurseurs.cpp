// The list panel's enabled state and cursors, which are its grid's.
#include "grid/panel/NVSkinListe.h"

// Setters and getters forward to FListe, so the panel keeps no second value; SetEnabled does
// nothing without a grid, EnabledListe answers true until the window handle exists, and the drag
// cursor is set on both.
void TNVCustomSkinListe::SetEnabled(bool AValeur) {
  if (FListe) FListe->SetEnabled(AValeur);
}

bool TNVCustomSkinListe::EnabledListe() const { return !HandleAllocated() || FListe->Enabled(); }

forms::TCursor TNVCustomSkinListe::CursorListe() const { return FListe->Cursor(); }

void TNVCustomSkinListe::SetCursorListe(forms::TCursor AValeur) { FListe->SetCursor(AValeur); }

forms::TCursor TNVCustomSkinListe::DragCursorListe() const { return FListe->DragCursor(); }

void TNVCustomSkinListe::SetDragCursorListe(forms::TCursor AValeur) {
  FListe->SetDragCursor(AValeur);
  SetDragCursor(AValeur);
}
