// Small painters on the canvas, plain (not antialiased): translucent
// rectangles, classic check boxes and radio buttons, triangles, arrows and
// ticks. Each saves the pen and brush it changes and restores them.
#pragma once

#include "drawing/painting/NVDrawTypes.h"
#include "platform/forms/graphics/Canvas.h"

struct TCanvasColours {
  forms::TColor PenColor = forms::clBlack;
  forms::TColor BrushColor = forms::clWhite;
  forms::TBrushStyle BrushStyle = forms::bsSolid;
  forms::TPenStyle PenStyle = forms::psSolid;
};

NV_ENUM(TTickKind, tkSquare, tkCircle, tkBar, tkLine, tkArrow);

// The canvas's shape operation a painter draws with (left, top, right, bottom).
using TShapeProc = void (*)(forms::TCanvas& canvas, int left, int top, int right, int bottom);
void ShapeRectangle(forms::TCanvas& canvas, int left, int top, int right, int bottom);
void ShapeEllipse(forms::TCanvas& canvas, int left, int top, int right, int bottom);

TCanvasColours SaveCanvasColours(forms::TCanvas& canvas);
void RestoreCanvasColours(forms::TCanvas& canvas, const TCanvasColours& colours);

// A rectangle of `color` blended with a constant alpha (no per-pixel alpha);
// with a frame colour, a one-pixel frame. Nothing for an empty rectangle.
void DrawTranslucentRect(forms::TCanvas& canvas, uint8_t alpha, const forms::TRect& rect, forms::TColor frameColor,
                         forms::TColor color);
// Alpha 80, no frame: preset 0 red ($0000FF), 1 green ($008000).
void DrawTranslucentRectPreset(forms::TCanvas& canvas, const forms::TRect& rect, int preset);
// The colours that are not clNone, a solid pen, then the shape of (x, y, x + width, y + height).
forms::TRect DrawShapeAt(forms::TCanvas& canvas, int x, int y, int width, int height, TShapeProc shape,
                         forms::TColor penColor, forms::TColor brushColor);
// The classic box of `size` with the frame and inside colours of the states; `signColor` the sign's.
forms::TRect DrawCheckBoxFrame(forms::TCanvas& canvas, int x, int y, int size, TShapeProc shape,
                               const TCheckStates& states, forms::TColor& signColor);
void DrawCheckedShape(forms::TCanvas& canvas, int x, int y, int size, int inset, TShapeProc shape,
                      const TCheckStates& states);
void DrawClassicRadioButton(forms::TCanvas& canvas, int x, int y, int size, const TCheckStates& states);
void DrawClassicCheckBox(forms::TCanvas& canvas, int x, int y, int size, const TCheckStates& states);
// Direction 0 left, 1 right, 2 up, 3 down, 4 the lower-right corner; any other draws nothing.
forms::TRect DrawTriangle(forms::TCanvas& canvas, int x, int y, int size, int direction, forms::TColor penColor,
                          forms::TColor brushColor);
forms::TRect DrawArrow(forms::TCanvas& canvas, int x, int y, int size, int direction, forms::TColor penColor,
                       forms::TColor brushColor);
forms::TRect DrawTick(forms::TCanvas& canvas, int x, int y, int size, TTickKind kind, forms::TColor penColor,
                      forms::TColor brushColor);
