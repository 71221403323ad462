// The caption text that skinned forms, frames and panels draw inside their
// client area: its font (the format), its background, its alignment, and
// the rectangle it took.
#pragma once

#include "platform/forms/controls/Panel.h"
#include "platform/forms/graphics/Canvas.h"

// pcfDefault: Arial 8 regular in the theme's main text colour;
// pcfMainInformation: Arial 8 bold, clWindowText; pcfCustomized: the
// canvas font as it is.
NV_ENUM(TypePCaptionFormat, pcfDefault, pcfMainInformation, pcfCustomized);

void AppliquerFormatCaption(forms::TCanvas& ACanvas, TypePCaptionFormat AFormat);
// The canvas takes the control's font at the control's density (what
// pcfCustomized keeps, and the density the other formats are sized at).
void PreparerPoliceCaption(forms::TCanvas& ACanvas, forms::TControl* AControle);

// Fills ARect with ACouleurFond, then draws the text in the format, placed
// by the two alignments inside ARect narrowed by 2 pixels (scaled) on the
// left and right; AZoneTexte receives the text's rectangle (empty for an
// empty text, when nothing is drawn at all).
void DessinerShowCaption(forms::TCanvas& ACanvas, forms::TColor ACouleurFond, const forms::TRect& ARect,
                         StringView ATexte, forms::TTextAlign AHAlign, forms::TVerticalAlignment AVAlign,
                         TypePCaptionFormat AFormat, forms::TRect& AZoneTexte);
