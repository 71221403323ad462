// What the tab strip's hover timer asks of the menu open now: whether a
// screen point lies on its window, and closing it as the user would.
#pragma once

#include "platform/forms/core/Types.h"

// The open pop-up menu's window contains the point (screen coordinates).
bool PointSurMenuOuvert(forms::TPoint APoint);
// Closes the open menu by an Escape key pressed and released on it (the
// library's EndMenu when the menu did not go).
void FermerMenuOuvertParEchap();
