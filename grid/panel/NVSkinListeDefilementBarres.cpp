// The bars' scroll events of the list panel: an owner that keeps controls
// over the grid's cells hides them before the grid moves and places them
// again when the user lets go of the scroll bar.
#include "grid/panel/NVSkinListe.h"

void TNVCustomSkinListe::AvantDefilementBarre() {
  if (OnBeforeScroll) OnBeforeScroll(this);
}

void TNVCustomSkinListe::FinDefilementBarre() {
  // The grid shows its new rows before the owner places anything over them.
  if (Liste() && Liste()->HandleAllocated()) Liste()->Update();
  if (OnScrollBarMouseUp) OnScrollBarMouseUp(this);
}
