// Where the pop-up selection form opens: below and to the right of the
// control that opened it, slid back inside the monitor's work area. A pure
// function over rectangles, so that the arithmetic is tested without windows.
#pragma once

#include <cstdint>

#include "platform/forms/core/Types.h"

// The gap between the control and the form, in pixels.
inline constexpr int32_t kEcartPlacementSelec = 5;
// The least height of a form cut to the room above the work area's top.
inline constexpr int32_t kHauteurMinPlacementSelec = 20;

// The bounds of a form of ALargeur x AHauteur opened next to ARectControle
// (screen coordinates) inside AZone (the work area): right and below the
// control; slid left near the right edge, up near the bottom edge; near both,
// above the control when the form is at least as high as wide, else left of
// it; a form whose top would leave the work area is cut to the room left
// (never below 20 pixels) and starts at the work area's top.
forms::TRect CalculerPlacementSelec(const forms::TRect& ARectControle, const forms::TRect& AZone, int32_t ALargeur,
                                    int32_t AHauteur);
