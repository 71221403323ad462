// TGraphicsLisse: antialiased drawing on a canvas's device context, in the
// manner of the system's second drawing library (GDI+): float coordinates,
// ARGB colours (an alpha of 0 is transparent here; callers that mean "0 is
// opaque" convert first), pens with a width and a dash style, solid and
// hatched brushes, angles in degrees clockwise from the x axis, elliptical
// arcs by their true angle. The pixel-offset mode says where pixel centres
// are: "half" (the default here) puts them at x + 0.5, "none" at integer
// coordinates (drawing then moves by half a pixel).
//
// It draws through the canvas's context (origin, clip and transform
// included), with antialiasing for its own operations only.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/forms/graphics/Canvas.h"

namespace forms {

// 0xAARRGGBB.
using TARGB = uint32_t;
constexpr TARGB MakeARGB(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return (static_cast<TARGB>(a) << 24) | (static_cast<TARGB>(r) << 16) | (static_cast<TARGB>(g) << 8) | b;
}
// A colour of the layer (system colours resolved) with an alpha.
TARGB ARGBOf(TColor color, uint8_t alpha = 255);

NV_ENUM(TGPDashStyle, gdsSolid, gdsDash, gdsDot, gdsDashDot, gdsDashDotDot, gdsCustom);

struct TGPPen {
  TARGB Color = 0xFF000000;
  float Width = 1;
  TGPDashStyle DashStyle = gdsSolid;
};

// A hatch code of the drawing library (0..52); kSolidHatch fills plainly.
inline constexpr int kSolidHatch = 53;

struct TGPBrush {
  TARGB Color = 0xFF000000;
  // kSolidHatch, or a hatch drawn in HatchColor over Color.
  int Hatch = kSolidHatch;
  TARGB HatchColor = 0xFF000000;
};

struct TGPPointF {
  float X = 0, Y = 0;
};
struct TGPRectF {
  float X = 0, Y = 0, Width = 0, Height = 0;
};

// A figure of lines and arcs, for fills and outlines of shapes with rounded parts.
class TGPPath {
 public:
  TGPPath();
  ~TGPPath();
  TGPPath(const TGPPath&) = delete;
  TGPPath& operator=(const TGPPath&) = delete;
  void AddLine(TGPPointF a, TGPPointF b);
  void AddLines(std::span<const TGPPointF> points);
  // An arc of the ellipse in `rect`, joined to what comes before it.
  void AddArc(const TGPRectF& rect, float startAngle, float sweepAngle);
  void AddEllipse(const TGPRectF& rect);
  void AddRectangle(const TGPRectF& rect);
  void CloseFigure();
  void StartFigure();
  // The layer's access (a QPainterPath on the Qt side).
  struct Data;
  Data& Impl() { return *data_; }

 private:
  std::unique_ptr<Data> data_;
};

class TGraphicsLisse {
 public:
  // On the canvas's context (made when the canvas has none).
  explicit TGraphicsLisse(TCanvas& canvas);
  ~TGraphicsLisse();
  TGraphicsLisse(const TGraphicsLisse&) = delete;
  TGraphicsLisse& operator=(const TGraphicsLisse&) = delete;

  TCanvas& Canvas() const { return canvas_; }
  bool Antialias() const { return antialias_; }
  void SetAntialias(bool v) { antialias_ = v; }
  // True: pixel centres at half coordinates (the default); false: at integers.
  bool HalfPixelOffset() const { return halfOffset_; }
  void SetHalfPixelOffset(bool v) { halfOffset_ = v; }

  void DrawLine(const TGPPen& pen, TGPPointF a, TGPPointF b);
  void DrawLines(const TGPPen& pen, std::span<const TGPPointF> points);
  void DrawPolygon(const TGPPen& pen, std::span<const TGPPointF> points);
  // Alternate (odd-even) fill.
  void FillPolygon(const TGPBrush& brush, std::span<const TGPPointF> points);
  void DrawRectangle(const TGPPen& pen, const TGPRectF& rect);
  void FillRectangle(const TGPBrush& brush, const TGPRectF& rect);
  void DrawEllipse(const TGPPen& pen, const TGPRectF& rect);
  void FillEllipse(const TGPBrush& brush, const TGPRectF& rect);
  // Angles in degrees, clockwise from the x axis.
  void DrawArc(const TGPPen& pen, const TGPRectF& rect, float startAngle, float sweepAngle);
  void DrawPie(const TGPPen& pen, const TGPRectF& rect, float startAngle, float sweepAngle);
  void FillPie(const TGPBrush& brush, const TGPRectF& rect, float startAngle, float sweepAngle);
  void DrawPath(const TGPPen& pen, TGPPath& path);
  void FillPath(const TGPBrush& brush, TGPPath& path);

 private:
  TCanvas& canvas_;
  bool antialias_ = true;
  bool halfOffset_ = true;
};

}  // namespace forms
