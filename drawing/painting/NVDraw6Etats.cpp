/*
 * Paints an image button's background: the state picks a font colour and a brush colour, the
 * rectangle is filled or framed with them, and the saved pen and brush return at the end. The font
 * colour is not among what is saved, so it stays set for whatever the caller draws next.
 */
#include "drawing/painting/NVDraw6Etats.h"

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDrawShapes.h"

using namespace forms;

void DrawSixStateBackground(TCanvas& canvas, const TRect& rect, EnumFBITypeImage state, bool framed,
                            TColor brushColor, TColor fontColor, TColor pressedFontColor) {
  const TCanvasColours saved = SaveCanvasColours(canvas);
  if (fontColor == clNone) fontColor = CouleurPicto(true);
  const TColor pressedFont = pressedFontColor == clNone ? clWhite : pressedFontColor;
  const bool dark = ModeSombreActif();
  TColor font = fontColor, brush = brushColor;
  switch (state) {
    case FBITI_Normal: brush = brushColor == clNone ? GrisNeutres[0] : brushColor; break;
    case FBITI_Disabled:
      font = CouleurPicto(false);
      brush = brushColor == clNone ? GrisNeutres[2] : brushColor;
      break;
    // From here down brushColor is ignored: a caller's own fill shows in the normal and disabled
    // states only.
    case FBITI_MouseOn: brush = dark ? GrisNeutres[7] : GrisNeutres[3]; break;
    case FBITI_DownMouseOn:
      font = pressedFont;
      brush = GrisNeutres[8];
      break;
    case FBITI_Click:
    case FBITI_Down:
      font = pressedFont;
      brush = GrisNeutres[7];
      break;
  }
  canvas.Font().SetColor(font);
  canvas.Brush().Color = brush;
  canvas.Brush().Style = bsSolid;
  if (!framed) {
    canvas.FillRect(rect);
  } else {
    TColor pen = CouleurBordure();
    const bool pressed = state == FBITI_Click || state == FBITI_Down;
    // FBITI_DownMouseOn counts as hover, not as pressed, so its frame in dark mode is
    // GrisNeutres[3].
    const bool hover = state == FBITI_MouseOn || state == FBITI_DownMouseOn;
    if (dark) {
      if (pressed) pen = GrisNeutres[0];
      if (hover) pen = GrisNeutres[3];
    } else if (pressed || hover) {
      pen = GrisNeutres[7];
    }
    canvas.Pen().Color = pen;
    canvas.Pen().Style = psSolid;
    canvas.Rectangle(rect);
  }
  RestoreCanvasColours(canvas, saved);
}
