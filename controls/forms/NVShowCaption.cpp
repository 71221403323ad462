/*
 * Draws a caption in two passes with one font: the text is measured in the narrowed rectangle,
 * then the measured rectangle is aligned and the text drawn into it. With pcfCustomized the caller
 * must have set the canvas font beforehand, as that format changes nothing.
 */
#include "controls/forms/NVShowCaption.h"

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawText.h"
#include "drawing/painting/NVDrawTypes.h"

using namespace forms;

void AppliquerFormatCaption(TCanvas& ACanvas, TypePCaptionFormat AFormat) {
  switch (AFormat) {
    case pcfDefault: InitDefaultFont(&ACanvas.Font()); break;
    case pcfMainInformation: InitFont(&ACanvas.Font(), TFontStyles{fsBold}, 8, clWindowText); break;
    case pcfCustomized: break;
  }
}

void PreparerPoliceCaption(TCanvas& ACanvas, TControl* AControle) {
  ACanvas.Font() = AControle->Font();
  ACanvas.Font().SetPixelsPerInch(AControle->CurrentPPI());
}

void DessinerShowCaption(TCanvas& ACanvas, TColor ACouleurFond, const TRect& ARect, StringView ATexte,
                         TTextAlign AHAlign, TVerticalAlignment AVAlign, TypePCaptionFormat AFormat,
                         TRect& AZoneTexte) {
  // Emptied before the early return, so that a text that became empty leaves no stale rectangle
  // with the caller.
  AZoneTexte = TRect{};
  if (ATexte.empty()) return;
  AppliquerFormatCaption(ACanvas, AFormat);
  ACanvas.Brush().Color = ACouleurFond;
  ACanvas.Brush().Style = bsSolid;
  ACanvas.FillRect(ARect);
  // The fill covers all of ARect; with a scaled margin of 2, a rectangle from 0 to 100 leaves 2 to
  // 98 for the text.
  TRect r = ARect;
  const int marge = ScaleToScreenPPI(2);
  r.Left += marge;
  r.Right -= marge;
  const int alignement = static_cast<int>(AHAlign);
  const TFontStyles style = ACanvas.Font().Style();
  const TRect mesure = DrawTextAt(ACanvas, r.Left, r.Top, r.Width(), ATexte, alignement, style, {});
  AZoneTexte = AlignRectInRect(mesure.Width(), mesure.Height(), r, alignement, static_cast<int>(AVAlign));
  ACanvas.Brush().Style = bsClear;
  DrawTextInRect(ACanvas, AZoneTexte, ATexte, alignement, style, {}, clNone);
}
