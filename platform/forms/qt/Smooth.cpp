// The antialiased drawing of graphics/Smooth.h over the canvas's painter.
#include "platform/forms/graphics/Smooth.h"

#include <QImage>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

#include "platform/forms/qt/CanvasDevice.h"

namespace forms {

// A path under construction. While newFigure is true, the next line or arc starts a subpath of its
// own; while it is false, it is joined to the current point.
struct TGPPath::Data {
  QPainterPath path;
  bool newFigure = true;
};

TARGB ARGBOf(TColor color, uint8_t alpha) {
  const TColor rgb = ColorToRGB(color);
  return MakeARGB(alpha, GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

namespace {

// Built from four channels because QColor's constructor from a QRgb ignores the alpha.
QColor ColourOf(TARGB c) { return QColor(qRed(c), qGreen(c), qBlue(c), qAlpha(c)); }
QRectF RectOf(const TGPRectF& r) { return QRectF(r.X, r.Y, r.Width, r.Height); }
QPointF PointOf(TGPPointF p) { return QPointF(p.X, p.Y); }

// The drawing library's hatches on the painter's fourteen patterns: the nearest one.
Qt::BrushStyle PatternOf(int hatch) {
  // Fill sends only hatches from 0 to 52, and each of these has a case, so the solid default is
  // left for numbers outside that range.
  switch (hatch) {
    case 0: case 25: case 27: case 29: case 32: case 36: case 37: return Qt::HorPattern;
    case 1: case 24: case 26: case 28: case 33: return Qt::VerPattern;
    case 2: case 18: case 20: case 22: case 30: return Qt::FDiagPattern;
    case 3: case 19: case 21: case 23: case 31: case 38: case 45: return Qt::BDiagPattern;
    case 4: case 39: case 41: case 43: case 48: return Qt::CrossPattern;
    case 5: case 40: case 44: case 51: return Qt::DiagCrossPattern;
    case 6: case 7: return Qt::Dense7Pattern;
    case 8: case 34: case 35: case 42: return Qt::Dense6Pattern;
    case 9: case 10: case 11: return Qt::Dense5Pattern;
    case 12: case 47: case 49: case 50: return Qt::Dense4Pattern;
    case 13: case 14: case 15: case 46: case 52: return Qt::Dense3Pattern;
    case 16: case 17: return Qt::Dense2Pattern;
    default: return Qt::SolidPattern;
  }
}

QPen QPenOf(const TGPPen& pen) {
  QPen p(ColourOf(pen.Color));
  // Qt draws a pen of width 0 as a line one pixel wide whatever the scale, so zero and negative
  // widths both end up as that hairline.
  p.setWidthF(std::max(0.0f, pen.Width));
  // Qt's own defaults are square caps and bevel joins. Flat caps end a line exactly at its end
  // points instead of half a width beyond them.
  p.setCapStyle(Qt::FlatCap);
  p.setJoinStyle(Qt::MiterJoin);
  switch (pen.DashStyle) {
    case gdsDash: p.setStyle(Qt::DashLine); break;
    case gdsDot: p.setStyle(Qt::DotLine); break;
    case gdsDashDot: p.setStyle(Qt::DashDotLine); break;
    case gdsDashDotDot: p.setStyle(Qt::DashDotDotLine); break;
    default: p.setStyle(Qt::SolidLine);
  }
  return p;
}

// The parametric angle (the painter's) of the point of the ellipse at a true angle.
qreal Parametric(const QRectF& r, qreal degrees) {
  // On an ellipse 200 wide and 100 high, a true angle of 45 degrees gives atan2(0.707 * 100, 0.707
  // * 50), about 63.4 degrees: the point (44.7, 44.7) from the centre, which does lie at 45. On a
  // circle the angle stays the same, but it comes back between -180 and 180.
  const qreal a = qDegreesToRadians(degrees);
  // The floor keeps a rectangle without width or height from reducing both arguments of atan2 to
  // zero, which would lose the angle.
  const qreal rx = std::max<qreal>(r.width() / 2, 1e-6), ry = std::max<qreal>(r.height() / 2, 1e-6);
  return qRadiansToDegrees(std::atan2(std::sin(a) * rx, std::cos(a) * ry));
}

// Start and sweep on the painter's terms (counter-clockwise, parametric) for
// the drawing library's (clockwise, true angles).
void PainterAngles(const QRectF& r, qreal start, qreal sweep, qreal& qStart, qreal& qSweep) {
  const qreal ts = Parametric(r, start);
  // A full turn ends where it starts, so the difference of the two angles could not tell it from
  // no sweep at all. Larger sweeps are cut to one turn.
  if (std::abs(sweep) >= 360) {
    qStart = -ts;
    qSweep = sweep > 0 ? -360 : 360;
    return;
  }
  // Both angles come back within one turn, so their difference may have the wrong sign; whole
  // turns are added until it runs the way of the sweep. On a circle, start 90 and sweep 180 give
  // -90 - 90 = -180, then 180 after one turn, and so qStart -90 and qSweep -180.
  qreal d = Parametric(r, start + sweep) - ts;
  if (sweep > 0)
    while (d <= 0) d += 360;
  else if (sweep < 0)
    while (d >= 0) d -= 360;
  else
    d = 0;
  qStart = -ts;
  qSweep = -d;
}

// The painter for one operation: antialiasing and the pixel offset set.
class Scope {
 public:
  // StartDrawing may give no painter. Callers therefore test the Scope before they draw, and the
  // destructor then neither restores nor finishes anything.
  Scope(const TGraphicsLisse& g) : canvas_(g.Canvas()) {
    p_ = qt::StartDrawing(canvas_);
    if (!p_) return;
    // Paired with the restore in the destructor, so that the hint and the half-pixel shift do not
    // leak into the next drawing on the same painter.
    p_->save();
    p_->setRenderHint(QPainter::Antialiasing, g.Antialias());
    // Pixel centres at integers: the figures move by half a pixel.
    if (!g.HalfPixelOffset()) p_->translate(0.5, 0.5);
  }
  ~Scope() {
    if (!p_) return;
    p_->restore();
    // Runs when the caller's Scope goes out of its block, after the drawing, with the union of the
    // areas passed to Touch.
    qt::FinishDrawing(canvas_, bounds_);
  }
  QPainter* operator->() { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // The two units around the area take in the half-pixel shift and the antialiased edge. They also
  // give a horizontal or vertical line, whose bounding box is flat, an area to report.
  void Touch(const QRectF& r) { bounds_ = bounds_.united(r.adjusted(-2, -2, 2, 2)); }

 private:
  TCanvas& canvas_;
  QPainter* p_;
  QRectF bounds_;
};

void Fill(Scope& s, const TGPBrush& brush, const QPainterPath& path) {
  // Without a usable hatch number the brush is plain, and HatchColor is not used.
  if (brush.Hatch == kSolidHatch || brush.Hatch < 0 || brush.Hatch > 52) {
    s->fillPath(path, ColourOf(brush.Color));
  } else {
    // The hatch in its colour over the background colour.
    s->fillPath(path, ColourOf(brush.Color));
    if (brush.Hatch == 21) {
      // The dark upward diagonal: two-pixel lines every four pixels, as the
      // library's own 8 x 8 pattern has it (no Qt pattern is that dense).
      QImage motif(8, 8, QImage::Format_ARGB32);
      // A new QImage has undefined contents; clearing it to transparent lets the background colour
      // filled before show between the lines.
      motif.fill(Qt::transparent);
      // Row 0 sets columns 0, 1, 4 and 5, row 1 sets 0, 3, 4 and 7: the lines move one pixel left
      // for each row down. The period of 4 divides the tile's 8, so neighbouring tiles meet
      // without a break.
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          if (((x + y) & 3) < 2) motif.setPixelColor(x, y, ColourOf(brush.HatchColor));
      s->fillPath(path, QBrush(motif));
    } else {
      s->fillPath(path, QBrush(ColourOf(brush.HatchColor), PatternOf(brush.Hatch)));
    }
  }
  s.Touch(path.boundingRect());
}

void Stroke(Scope& s, const TGPPen& pen, const QPainterPath& path) {
  s->strokePath(path, QPenOf(pen));
  // The stroke lies outside the path by half the pen's width on each side, so the path's own
  // bounds would leave part of it out of the reported area.
  s.Touch(path.boundingRect().adjusted(-pen.Width, -pen.Width, pen.Width, pen.Width));
}

}  // namespace

TGPPath::TGPPath() : data_(std::make_unique<Data>()) {}
TGPPath::~TGPPath() = default;

// In an open figure, a line is first drawn from the current point to `a`, so separate segments
// become one connected outline. When `a` is already the current point, this adds no length.
void TGPPath::AddLine(TGPPointF a, TGPPointF b) {
  if (data_->newFigure || data_->path.isEmpty())
    data_->path.moveTo(PointOf(a));
  else
    data_->path.lineTo(PointOf(a));
  data_->path.lineTo(PointOf(b));
  data_->newFigure = false;
}

void TGPPath::AddLines(std::span<const TGPPointF> points) {
  // Starting at 1 makes an empty or one-point span add nothing. Each segment begins where the last
  // one ended, so the figure stays connected, and the first joins a figure already open.
  for (size_t i = 1; i < points.size(); ++i) AddLine(points[i - 1], points[i]);
}

void TGPPath::AddArc(const TGPRectF& rect, float start, float sweep) {
  const QRectF r = RectOf(rect);
  qreal qs, qw;
  PainterAngles(r, start, sweep, qs, qw);
  // arcTo draws a straight line from the current point to the start of the arc. That is wanted
  // inside an open figure, but a new one must first move to the start.
  if (data_->newFigure || data_->path.isEmpty()) {
    data_->path.arcMoveTo(r, qs);
    data_->newFigure = false;
  }
  data_->path.arcTo(r, qs, qw);
}

void TGPPath::AddEllipse(const TGPRectF& rect) {
  data_->path.addEllipse(RectOf(rect));
  // The ellipse is a closed subpath of its own, so a line or arc added next must not be linked to
  // it.
  data_->newFigure = true;
}

void TGPPath::AddRectangle(const TGPRectF& rect) {
  data_->path.addRect(RectOf(rect));
  data_->newFigure = true;
}

void TGPPath::CloseFigure() {
  data_->path.closeSubpath();
  // Without this, the next AddLine would draw a link from the closed figure instead of moving to
  // its own start.
  data_->newFigure = true;
}

void TGPPath::StartFigure() { data_->newFigure = true; }

TGraphicsLisse::TGraphicsLisse(TCanvas& canvas) : canvas_(canvas) { canvas_.Handle(); }
TGraphicsLisse::~TGraphicsLisse() = default;

void TGraphicsLisse::DrawLine(const TGPPen& pen, TGPPointF a, TGPPointF b) {
  Scope s(*this);
  if (!s) return;
  QPainterPath path(PointOf(a));
  path.lineTo(PointOf(b));
  Stroke(s, pen, path);
}

void TGraphicsLisse::DrawLines(const TGPPen& pen, std::span<const TGPPointF> points) {
  if (points.size() < 2) return;
  Scope s(*this);
  if (!s) return;
  QPainterPath path(PointOf(points[0]));
  for (size_t i = 1; i < points.size(); ++i) path.lineTo(PointOf(points[i]));
  Stroke(s, pen, path);
}

void TGraphicsLisse::DrawPolygon(const TGPPen& pen, std::span<const TGPPointF> points) {
  if (points.size() < 2) return;
  Scope s(*this);
  if (!s) return;
  QPainterPath path(PointOf(points[0]));
  for (size_t i = 1; i < points.size(); ++i) path.lineTo(PointOf(points[i]));
  // Closing the outline gives the first corner a join like the others, where a plain line back
  // would leave two flat ends. Two points are accepted and give a line there and back.
  path.closeSubpath();
  Stroke(s, pen, path);
}

void TGraphicsLisse::FillPolygon(const TGPBrush& brush, std::span<const TGPPointF> points) {
  if (points.size() < 3) return;
  Scope s(*this);
  if (!s) return;
  QPainterPath path(PointOf(points[0]));
  // Areas that the outline encloses an even number of times stay empty, such as the middle of a
  // five-pointed star drawn in one stroke.
  path.setFillRule(Qt::OddEvenFill);
  for (size_t i = 1; i < points.size(); ++i) path.lineTo(PointOf(points[i]));
  path.closeSubpath();
  Fill(s, brush, path);
}

void TGraphicsLisse::DrawRectangle(const TGPPen& pen, const TGPRectF& rect) {
  Scope s(*this);
  if (!s) return;
  QPainterPath path;
  path.addRect(RectOf(rect));
  Stroke(s, pen, path);
}

void TGraphicsLisse::FillRectangle(const TGPBrush& brush, const TGPRectF& rect) {
  Scope s(*this);
  if (!s) return;
  QPainterPath path;
  path.addRect(RectOf(rect));
  Fill(s, brush, path);
}

void TGraphicsLisse::DrawEllipse(const TGPPen& pen, const TGPRectF& rect) {
  Scope s(*this);
  if (!s) return;
  QPainterPath path;
  path.addEllipse(RectOf(rect));
  Stroke(s, pen, path);
}

void TGraphicsLisse::FillEllipse(const TGPBrush& brush, const TGPRectF& rect) {
  Scope s(*this);
  if (!s) return;
  QPainterPath path;
  path.addEllipse(RectOf(rect));
  Fill(s, brush, path);
}

void TGraphicsLisse::DrawArc(const TGPPen& pen, const TGPRectF& rect, float start, float sweep) {
  Scope s(*this);
  if (!s) return;
  const QRectF r = RectOf(rect);
  qreal qs, qw;
  PainterAngles(r, start, sweep, qs, qw);
  QPainterPath path;
  // A new path's current point is (0, 0); without this move, arcTo would draw a line from there to
  // the arc.
  path.arcMoveTo(r, qs);
  path.arcTo(r, qs, qw);
  Stroke(s, pen, path);
}

namespace {
QPainterPath PiePath(const TGPRectF& rect, float start, float sweep) {
  const QRectF r = RectOf(rect);
  qreal qs, qw;
  PainterAngles(r, start, sweep, qs, qw);
  // Starting at the centre makes arcTo draw the first radius, and closing the subpath draws the
  // second. In a 100 x 100 square at the origin, start 0 and sweep 90 go from (50, 50) to (100,
  // 50), round to (50, 100) and back.
  QPainterPath path(r.center());
  path.arcTo(r, qs, qw);
  path.closeSubpath();
  return path;
}
}  // namespace

void TGraphicsLisse::DrawPie(const TGPPen& pen, const TGPRectF& rect, float start, float sweep) {
  Scope s(*this);
  if (!s) return;
  Stroke(s, pen, PiePath(rect, start, sweep));
}

void TGraphicsLisse::FillPie(const TGPBrush& brush, const TGPRectF& rect, float start, float sweep) {
  Scope s(*this);
  if (!s) return;
  Fill(s, brush, PiePath(rect, start, sweep));
}

void TGraphicsLisse::DrawPath(const TGPPen& pen, TGPPath& path) {
  Scope s(*this);
  if (!s) return;
  Stroke(s, pen, path.Impl().path);
}

void TGraphicsLisse::FillPath(const TGPBrush& brush, TGPPath& path) {
  Scope s(*this);
  if (!s) return;
  // A copy, so that setting the fill rule leaves the caller's path unchanged. Figures left open
  // are filled as if closed.
  QPainterPath p = path.Impl().path;
  p.setFillRule(Qt::OddEvenFill);
  Fill(s, brush, p);
}

}  // namespace forms
