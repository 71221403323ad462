// The background of an image button in its six states.
#pragma once

#include "platform/forms/graphics/Canvas.h"

NV_ENUM(EnumFBITypeImage, FBITI_Normal, FBITI_Disabled, FBITI_Click, FBITI_Down, FBITI_MouseOn, FBITI_DownMouseOn);

// Fills the rectangle (framed: Rectangle with the state's pen) with the
// state's brush and sets the font colour the state asks; a font colour of
// clNone is the pictograms' colour. Pen and brush are restored.
void DrawSixStateBackground(forms::TCanvas& canvas, const forms::TRect& rect, EnumFBITypeImage state, bool framed,
                            forms::TColor brushColor, forms::TColor fontColor, forms::TColor pressedFontColor);
