// Antialiased drawing on a canvas: the canvas stays the source of the pen,
// brush and font, which these functions turn into the smooth layer's pens
// and brushes for one operation. Conventions: an alpha of 0 means opaque;
// the hatch code 53 (kSolidHatch) a solid brush, any other hatch is drawn
// in the pen colour over the brush colour; outlines go on the rectangle
// inset by half the pen width (rounded up), fills on the full rectangle.
// On top: check boxes, radio buttons and toggle switches in the modern
// look, pills, tags, rounded rectangles and tabs, three dots and a plus.
#pragma once

#include <memory>
#include <span>

#include "drawing/painting/NVDrawTypes.h"
#include "platform/forms/graphics/Smooth.h"

std::unique_ptr<forms::TGraphicsLisse> CreateSmoothGraphics(forms::TCanvas& canvas);

// ---- Conversions
forms::TARGB GPColorFromColor(forms::TColor color, uint8_t alpha);
forms::TGPPen GPPenFromPen(const forms::TPen& pen);
forms::TGPBrush GPBrushFromCanvas(forms::TCanvas& canvas, int hatch, uint8_t alpha);
forms::TGPRectF GPRectFromRect(const forms::TRect& r);
forms::TRect RectFromGPRect(const forms::TGPRectF& r);
// The rectangle inset by half the canvas pen's width, rounded up.
forms::TGPRectF GPRectInsideStroke(forms::TCanvas& canvas, const forms::TRect& r);
// Points 0 to `last`.
std::vector<forms::TGPPointF> PointsToGPPoints(std::span<const forms::TPoint> points, int last);
int SaveCanvasDC(forms::TCanvas& canvas);
void RestoreCanvasDC(forms::TCanvas& canvas, int saved);

// ---- Primitives (the canvas's pen and brush)
void SmoothPolyline(forms::TGraphicsLisse& g, forms::TCanvas& canvas, std::span<const forms::TPoint> points, int last);
void SmoothFillPolygon(forms::TGraphicsLisse& g, forms::TCanvas& canvas, std::span<const forms::TPoint> points,
                       int last, uint8_t alpha, int hatch);
void SmoothFillPie(forms::TGraphicsLisse& g, forms::TCanvas& canvas, const forms::TRect& r, float start, float sweep,
                   uint8_t alpha, int hatch);
void SmoothFillEllipse(forms::TGraphicsLisse& g, forms::TCanvas& canvas, const forms::TRect& r, uint8_t alpha,
                       int hatch);
void SmoothArc(forms::TGraphicsLisse& g, forms::TCanvas& canvas, const forms::TRect& r, float start, float sweep);
void SmoothPie(forms::TGraphicsLisse& g, forms::TCanvas& canvas, const forms::TRect& r, float start, float sweep);
void SmoothEllipse(forms::TGraphicsLisse& g, forms::TCanvas& canvas, const forms::TRect& r);
void SmoothLine(forms::TGraphicsLisse& g, forms::TCanvas& canvas, forms::TPoint a, forms::TPoint b);
void SmoothRectangle(forms::TGraphicsLisse& g, forms::TCanvas& canvas, const forms::TRect& r, uint8_t alpha,
                     int hatch);

// ---- Composite shapes (their own smooth layer unless given one)
void SmoothPill(forms::TCanvas& canvas, const forms::TRect& r, uint8_t alpha);
// Side 0: rounded top corners; 1: right; 2: bottom; 3: left.
void SmoothTab(forms::TCanvas& canvas, const forms::TRect& r, int side, int radius, uint8_t alpha);
void RoundRectPath(forms::TGPPath& path, const forms::TRect& r, int radius);
void DrawRoundRectSmooth(forms::TCanvas& canvas, const forms::TRect& r, uint8_t alpha, int radius);
// Colour clNone: the main text colour.
void DrawThreeDots(forms::TCanvas& canvas, const forms::TRect& r, int dotSize, forms::TColor color);
void DrawCirclePlus(forms::TGraphicsLisse& g, forms::TCanvas& canvas, forms::TColor color, const forms::TRect& r);

// ---- Drawn check controls
struct TCheckColours {
  forms::TColor Frame, Sign, Inside;
};
TCheckColours CheckStateColours(const TCheckStates& states);
void DrawSmoothCheckBox(forms::TGraphicsLisse& g, forms::TCanvas& canvas, const forms::TRect& r, TCheckStates states);
void DrawSmoothRadioButton(forms::TGraphicsLisse& g, forms::TCanvas& canvas, const forms::TRect& r,
                           TCheckStates states);
void DrawSmoothToggleSwitch(forms::TGraphicsLisse& g, forms::TCanvas& canvas, const forms::TRect& r,
                            TCheckStates states, int penWidth);

// ---- Labels
// A tag with a point on one side (0: the point at the left, starting at the
// anchor; 1: mirrored, ending at it), centred on the anchor's top.
forms::TRect DrawSmoothTag(forms::TGraphicsLisse& g, forms::TCanvas& canvas, const forms::TRect& anchor,
                           int maxWidth, StringView text, int side, forms::TColor fill, forms::TColor border);
// A pill with a centred text and a picture at the left (0) or right (1); side 2 draws nothing.
void DrawPillLabel(forms::TGraphicsLisse& g, forms::TCanvas& canvas, const forms::TRect& r, StringView text,
                   forms::TGraphic* picture, int pictureSide);
