/*
 * Paints antialiased shapes by reading the canvas's pen and brush, converting them to the smooth
 * layer's own pens and brushes, and drawing inside a saved device context. Some painters use the
 * caller's layer, others create one for the call through CreateSmoothGraphics. The two guard
 * structs put the canvas back on leaving the scope, early returns included. Check controls take
 * their colours from CheckStateColours instead of the canvas, and the labels hand their text to
 * DrawTextFitted once the background is filled.
 */
#include "drawing/painting/NVSmoothGraphics.h"

#include <algorithm>
#include <cmath>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawText.h"

using namespace forms;

namespace {

// Because 0 is taken as opaque, a fully transparent fill cannot be asked for; 1 is the faintest.
uint8_t AlphaEffectif(uint8_t alpha) { return alpha == 0 ? 255 : alpha; }

// Moves each edge inwards by d, so the size drops by twice d; nothing stops it going negative on a
// rectangle smaller than that.
TGPRectF Inset(const TGPRectF& r, float d) { return TGPRectF{r.X + d, r.Y + d, r.Width - 2 * d, r.Height - 2 * d}; }

// The pill's outline on `r`: the left half-circle, then the right one, closed.
void PillPath(TGPPath& path, const TGPRectF& r) {
  // The height is the diameter of both half-circles, so r must be at least as wide as it is high,
  // or the right one starts before the left one.
  const float d = r.Height;
  path.AddArc(TGPRectF{r.X, r.Y, d, d}, -90, -180);
  path.AddArc(TGPRectF{r.X + r.Width - d, r.Y, d, d}, 90, -180);
  path.CloseFigure();
}

// Pen and brush colours and styles, put back at the end of a painter.
struct CrayonEtPinceau {
  // Takes copies of the pen and brush, not references, so later changes on the canvas don't touch
  // what will be put back.
  explicit CrayonEtPinceau(TCanvas& c) : canvas(c), pen(c.Pen()), brush(c.Brush()) {}
  ~CrayonEtPinceau() {
    canvas.Pen() = pen;
    canvas.Brush() = brush;
  }
  TCanvas& canvas;
  TPen pen;
  TBrush brush;
};

// Holds the saved level for one scope. The canvas must outlive it, and a copy of this object would
// restore the same level twice.
struct DCSauve {
  explicit DCSauve(TCanvas& c) : canvas(c), niveau(SaveCanvasDC(c)) {}
  ~DCSauve() { RestoreCanvasDC(canvas, niveau); }
  TCanvas& canvas;
  int niveau;
};

}  // namespace

// The caller owns the layer. Half-pixel offset is on from the start; SmoothLine and
// SmoothRectangle switch it off for their own drawing and then put back what they found.
std::unique_ptr<TGraphicsLisse> CreateSmoothGraphics(TCanvas& canvas) {
  auto g = std::make_unique<TGraphicsLisse>(canvas);
  g->SetAntialias(true);
  g->SetHalfPixelOffset(true);
  return g;
}

TARGB GPColorFromColor(TColor color, uint8_t alpha) { return ARGBOf(color, AlphaEffectif(alpha)); }

TGPPen GPPenFromPen(const TPen& pen) {
  TGPPen p;
  p.Color = ARGBOf(pen.Color, 255);
  p.Width = static_cast<float>(pen.Width);
  switch (pen.Style) {
    case psDash: p.DashStyle = gdsDash; break;
    case psDot: p.DashStyle = gdsDot; break;
    case psDashDot: p.DashStyle = gdsDashDot; break;
    case psDashDotDot: p.DashStyle = gdsDashDotDot; break;
    case psUserStyle: p.DashStyle = gdsCustom; break;
    // A psClear pen also ends up solid here, so a painter that must draw nothing for it has to
    // test the style before converting.
    default: p.DashStyle = gdsSolid;
  }
  return p;
}

TGPBrush GPBrushFromCanvas(TCanvas& canvas, int hatch, uint8_t alpha) {
  TGPBrush b;
  b.Color = GPColorFromColor(canvas.Brush().Color, alpha);
  b.Hatch = hatch;
  // The hatch lines stay opaque whatever alpha is; only the brush colour receives it.
  if (hatch != kSolidHatch) b.HatchColor = ARGBOf(canvas.Pen().Color, 255);
  return b;
}

TGPRectF GPRectFromRect(const TRect& r) {
  return TGPRectF{static_cast<float>(r.Left), static_cast<float>(r.Top), static_cast<float>(r.Width()),
                  static_cast<float>(r.Height())};
}

// Rounds the size apart from the position, so a shape keeps its size wherever it lies: X 1.4 with
// width 2.4 gives 1 to 3, although the right edge itself, 3.8, would round to 4.
TRect RectFromGPRect(const TGPRectF& r) {
  const int l = static_cast<int>(std::lround(r.X)), t = static_cast<int>(std::lround(r.Y));
  return TRect{l, t, l + static_cast<int>(std::lround(r.Width)), t + static_cast<int>(std::lround(r.Height))};
}

// A pen of 1 insets by 1 and a pen of 3 by 2, so a 20x20 rectangle with a pen of 1 becomes 18x18
// starting at 1, 1.
TGPRectF GPRectInsideStroke(TCanvas& canvas, const TRect& r) {
  return Inset(GPRectFromRect(r), std::ceil(canvas.Pen().Width / 2.0f));
}

// `last` is an inclusive index, cut to the end of the span; a negative one gives an empty list.
std::vector<TGPPointF> PointsToGPPoints(std::span<const TPoint> points, int last) {
  std::vector<TGPPointF> r;
  for (int i = 0; i <= last && i < static_cast<int>(points.size()); ++i)
    r.push_back(TGPPointF{static_cast<float>(points[i].X), static_cast<float>(points[i].Y)});
  return r;
}

int SaveCanvasDC(TCanvas& canvas) { return canvas.SaveDC(); }
void RestoreCanvasDC(TCanvas& canvas, int saved) { canvas.RestoreDC(saved); }

void SmoothPolyline(TGraphicsLisse& g, TCanvas& canvas, std::span<const TPoint> points, int last) {
  if (canvas.Pen().Style == psClear) return;
  DCSauve dc(canvas);
  g.DrawLines(GPPenFromPen(canvas.Pen()), PointsToGPPoints(points, last));
}

void SmoothFillPolygon(TGraphicsLisse& g, TCanvas& canvas, std::span<const TPoint> points, int last, uint8_t alpha,
                       int hatch) {
  // A clear brush is tested here because GPBrushFromCanvas carries over the colour but not the
  // style.
  if (canvas.Brush().Style == bsClear) return;
  DCSauve dc(canvas);
  g.FillPolygon(GPBrushFromCanvas(canvas, hatch, alpha), PointsToGPPoints(points, last));
}

void SmoothFillPie(TGraphicsLisse& g, TCanvas& canvas, const TRect& r, float start, float sweep, uint8_t alpha,
                   int hatch) {
  if (canvas.Brush().Style == bsClear) return;
  DCSauve dc(canvas);
  g.FillPie(GPBrushFromCanvas(canvas, hatch, alpha), GPRectFromRect(r), start, sweep);
}

void SmoothFillEllipse(TGraphicsLisse& g, TCanvas& canvas, const TRect& r, uint8_t alpha, int hatch) {
  if (canvas.Brush().Style == bsClear) return;
  DCSauve dc(canvas);
  g.FillEllipse(GPBrushFromCanvas(canvas, hatch, alpha), GPRectFromRect(r));
}

void SmoothArc(TGraphicsLisse& g, TCanvas& canvas, const TRect& r, float start, float sweep) {
  DCSauve dc(canvas);
  g.DrawArc(GPPenFromPen(canvas.Pen()), GPRectInsideStroke(canvas, r), start, sweep);
}

void SmoothPie(TGraphicsLisse& g, TCanvas& canvas, const TRect& r, float start, float sweep) {
  DCSauve dc(canvas);
  g.DrawPie(GPPenFromPen(canvas.Pen()), GPRectInsideStroke(canvas, r), start, sweep);
}

void SmoothEllipse(TGraphicsLisse& g, TCanvas& canvas, const TRect& r) {
  DCSauve dc(canvas);
  g.DrawEllipse(GPPenFromPen(canvas.Pen()), GPRectInsideStroke(canvas, r));
}

void SmoothLine(TGraphicsLisse& g, TCanvas& canvas, TPoint a, TPoint b) {
  DCSauve dc(canvas);
  // The offset is off so the end points are used at their whole coordinates; the layer belongs to
  // the caller, hence the saved value put back below.
  const bool demi = g.HalfPixelOffset();
  g.SetHalfPixelOffset(false);
  g.DrawLine(GPPenFromPen(canvas.Pen()), TGPPointF{static_cast<float>(a.X), static_cast<float>(a.Y)},
             TGPPointF{static_cast<float>(b.X), static_cast<float>(b.Y)});
  g.SetHalfPixelOffset(demi);
}

void SmoothRectangle(TGraphicsLisse& g, TCanvas& canvas, const TRect& r, uint8_t alpha, int hatch) {
  DCSauve dc(canvas);
  const bool demi = g.HalfPixelOffset();
  g.SetHalfPixelOffset(false);
  // The fill comes first and covers the whole rectangle, then the inset outline goes over its
  // edge. Either one is skipped alone when its style is clear.
  if (canvas.Brush().Style != bsClear) g.FillRectangle(GPBrushFromCanvas(canvas, hatch, alpha), GPRectFromRect(r));
  if (canvas.Pen().Style != psClear) g.DrawRectangle(GPPenFromPen(canvas.Pen()), GPRectInsideStroke(canvas, r));
  g.SetHalfPixelOffset(demi);
}

void SmoothPill(TCanvas& canvas, const TRect& r, uint8_t alpha) {
  const bool plein = canvas.Brush().Style != bsClear, trait = canvas.Pen().Style != psClear;
  if (!plein && !trait) return;
  auto g = CreateSmoothGraphics(canvas);
  DCSauve dc(canvas);
  TGPRectF ri = GPRectFromRect(r);
  // Insets by the whole pen width, not half of it, and the fill uses the same path: with a pen of
  // 2, a 100x30 pill is filled and outlined on 96x26.
  if (trait) ri = Inset(ri, static_cast<float>(canvas.Pen().Width));
  TGPPath path;
  PillPath(path, ri);
  if (plein) g->FillPath(TGPBrush{GPColorFromColor(canvas.Brush().Color, alpha)}, path);
  if (trait) g->DrawPath(GPPenFromPen(canvas.Pen()), path);
}

void SmoothTab(TCanvas& canvas, const TRect& r, int side, int radius, uint8_t alpha) {
  auto g = CreateSmoothGraphics(canvas);
  DCSauve dc(canvas);
  // The scaled radius is used as the side of each arc's box, hence as a diameter: a scaled value
  // of 8 rounds the corner over 4 pixels.
  const float d = static_cast<float>(ScaleToScreenPPI(radius));
  const float l = static_cast<float>(r.Left), t = static_cast<float>(r.Top);
  const float rr = static_cast<float>(r.Right), b = static_cast<float>(r.Bottom);
  TGPPath path;
  // Each case goes round clockwise: two quarter arcs on the rounded side, then the straight
  // opposite side. The arc boxes stop one pixel short of Right and Bottom, while the straight side
  // uses the full edges.
  switch (side) {
    case 0:
      path.AddArc(TGPRectF{l, t, d, d}, 180, 90);
      path.AddArc(TGPRectF{rr - d - 1, t, d, d}, 270, 90);
      path.AddLine(TGPPointF{rr, b}, TGPPointF{l, b});
      break;
    case 1:
      path.AddArc(TGPRectF{rr - d - 1, t, d, d}, 270, 90);
      path.AddArc(TGPRectF{rr - d - 1, b - d - 1, d, d}, 0, 90);
      path.AddLine(TGPPointF{l, b}, TGPPointF{l, t});
      break;
    case 2:
      path.AddArc(TGPRectF{rr - d - 1, b - d - 1, d, d}, 0, 90);
      path.AddArc(TGPRectF{l, b - d - 1, d, d}, 90, 90);
      path.AddLine(TGPPointF{l, t}, TGPPointF{rr, t});
      break;
    case 3:
      path.AddArc(TGPRectF{l, b - d - 1, d, d}, 90, 90);
      path.AddArc(TGPRectF{l, t, d, d}, 180, 90);
      path.AddLine(TGPPointF{rr, t}, TGPPointF{rr, b});
      break;
    default:
      return;
  }
  path.CloseFigure();
  g->FillPath(TGPBrush{GPColorFromColor(canvas.Brush().Color, alpha)}, path);
}

// Adds the four corners clockwise from the top left, and the path joins them with straight sides.
// As in SmoothTab, the scaled radius is the arcs' diameter. The figure is appended, so pass an
// empty path to get this shape alone.
void RoundRectPath(TGPPath& path, const TRect& r, int radius) {
  const float d = static_cast<float>(ScaleToScreenPPI(radius));
  const float l = static_cast<float>(r.Left), t = static_cast<float>(r.Top);
  const float rr = static_cast<float>(r.Right), b = static_cast<float>(r.Bottom);
  path.AddArc(TGPRectF{l, t, d, d}, 180, 90);
  path.AddArc(TGPRectF{rr - d - 1, t, d, d}, 270, 90);
  path.AddArc(TGPRectF{rr - d - 1, b - d - 1, d, d}, 0, 90);
  path.AddArc(TGPRectF{l, b - d - 1, d, d}, 90, 90);
  path.CloseFigure();
}

void DrawRoundRectSmooth(TCanvas& canvas, const TRect& r, uint8_t alpha, int radius) {
  auto g = CreateSmoothGraphics(canvas);
  DCSauve dc(canvas);
  if (canvas.Brush().Style != bsClear) {
    TGPPath path;
    RoundRectPath(path, r, radius);
    g->FillPath(TGPBrush{GPColorFromColor(canvas.Brush().Color, alpha)}, path);
  }
  if (canvas.Pen().Style == psClear) return;
  // Always one pixel wide and solid: the canvas pen's width becomes a number of passes below, and
  // its dash style is not used.
  TGPPen pen{ARGBOf(canvas.Pen().Color, 255), 1, gdsSolid};
  auto contour = [&](const TRect& rc) {
    TGPPath path;
    RoundRectPath(path, rc, radius);
    g->DrawPath(pen, path);
  };
  TRect rc = r;
  contour(rc);
  // Thickens the line inwards, first sideways and then vertically, so that neighbouring contours
  // stay close at the rounded corners. A pen of 3 draws 5 contours, the last one inset by 2 on
  // each side.
  for (int i = 1; i < canvas.Pen().Width; ++i) {
    rc = TRect{rc.Left + 1, rc.Top, rc.Right - 1, rc.Bottom};
    contour(rc);
    rc = TRect{rc.Left, rc.Top + 1, rc.Right, rc.Bottom - 1};
    contour(rc);
  }
}

void DrawThreeDots(TCanvas& canvas, const TRect& r, int dotSize, TColor color) {
  CrayonEtPinceau garde(canvas);
  auto g = CreateSmoothGraphics(canvas);
  // With dots of 6 the gap is 2 and the total 22; in a width of 40 the dots start at 9, 17 and 25,
  // leaving 9 on both sides. The minimum of 1 keeps dots under 3 apart.
  const int gap = std::max(1, dotSize / 3);
  const int total = 3 * dotSize + 2 * gap;
  const int x0 = r.Left + (r.Width() - total) / 2;
  const int y = r.Top + (r.Height() - dotSize) / 2;
  // SmoothFillEllipse draws nothing with a clear brush, so the style is forced; the guard puts the
  // caller's brush back.
  canvas.Brush().Style = bsSolid;
  canvas.Brush().Color = color == clNone ? CouleurTexte(true) : color;
  for (int i = 0; i < 3; ++i) {
    const int x = x0 + i * (dotSize + gap);
    SmoothFillEllipse(*g, canvas, TRect{x, y, x + dotSize, y + dotSize}, 0, kSolidHatch);
  }
}

void DrawCirclePlus(TGraphicsLisse& g, TCanvas& canvas, TColor color, const TRect& r) {
  DCSauve dc(canvas);
  // Rounded down to even so that the centre falls between two pixels and the bars, of even
  // thickness, cover whole ones. A side of 1 becomes 0 and draws nothing.
  const int cote = MakeEven(std::min(r.Width(), r.Height()), false);
  if (cote <= 0) return;
  const int x = r.Left + (r.Width() - cote) / 2, y = r.Top + (r.Height() - cote) / 2;
  const int u = std::max(1, ScaleToScreenPPI(1));
  const float demi = u / 2.0f;
  g.DrawEllipse(TGPPen{ARGBOf(color, 255), static_cast<float>(u), gdsSolid},
                TGPRectF{x + demi, y + demi, cote - 2 * demi, cote - 2 * demi});
  const int e = MakeEven(u, true);
  // The bars stay 3 units away from the circle's box at both ends: a side of 16 with a unit of 1
  // gives bars 10 long and 2 thick. At a side of 6 no length is left and only the circle shows.
  const float debut = static_cast<float>(3 * u), longueur = static_cast<float>(cote - 6 * u);
  if (longueur <= 0) return;
  const float milieu = cote / 2.0f;
  const TGPBrush brush{ARGBOf(color, 255)};
  g.FillRectangle(brush, TGPRectF{x + debut, y + milieu - e / 2.0f, longueur, static_cast<float>(e)});
  g.FillRectangle(brush, TGPRectF{x + milieu - e / 2.0f, y + debut, static_cast<float>(e), longueur});
}

TCheckColours CheckStateColours(const TCheckStates& s) {
  // Disabled comes before the other states: pressed and focused no longer change the frame.
  if (!s.Enabled) return TCheckColours{GrisNeutres[5], s.Grayed ? GrisNeutres[5] : GrisNeutres[7], GrisNeutres[2]};
  const TColor signe = s.Grayed ? TColor(0x999999) : clBlack;
  TColor cadre = 0xB0B0B0;
  // The first match wins, so a pressed control has the black frame even when it is focused too.
  if (s.Down)
    cadre = clBlack;
  else if (s.Focused)
    cadre = clHighlight;
  else if (s.Round)
    cadre = GrisNeutres[7];
  return TCheckColours{cadre, signe, clWhite};
}

void DrawSmoothCheckBox(TGraphicsLisse& g, TCanvas& canvas, const TRect& r, TCheckStates states) {
  // The states are a copy, so forcing the shape changes only the frame colour chosen here, not the
  // caller's value.
  states.Round = false;
  const TCheckColours c = CheckStateColours(states);
  CrayonEtPinceau garde(canvas);
  // The box is a square on the height, set at the left; any further width of r stays unpainted.
  const int cote = r.Height();
  const TRect boite{r.Left, r.Top, r.Left + cote, r.Top + cote};
  canvas.Pen().Color = c.Frame;
  canvas.Pen().Style = psSolid;
  canvas.Pen().Width = 1;
  canvas.Brush().Color = c.Inside;
  canvas.Brush().Style = bsSolid;
  canvas.Rectangle(boite);
  // For a side of 20, m is 2 and n is 4: the tick runs through (4, 10), (8, 15) and (16, 4) from
  // the box's corner with a pen of 2. The minimum of 2 keeps small boxes readable.
  const int m = std::max(2, static_cast<int>(std::lround(cote * 0.1)));
  const int n = std::max(2, static_cast<int>(std::lround(cote * 0.19)));
  DCSauve dc(canvas);
  // Grayed wins over Checked: the hatched square replaces the tick.
  if (states.Grayed) {
    const TGPBrush hachure{ARGBOf(c.Inside, 255), 21, ARGBOf(c.Frame, 255)};
    g.FillRectangle(hachure, TGPRectF{static_cast<float>(boite.Left + m), static_cast<float>(boite.Top + m),
                                      static_cast<float>(cote - 2 * m - 1), static_cast<float>(cote - 2 * m - 1)});
  } else if (states.Checked) {
    const TGPPointF points[3] = {
        {static_cast<float>(boite.Left + n), static_cast<float>(boite.Bottom - cote / 2)},
        {static_cast<float>(boite.Left + cote * 2 / 5), static_cast<float>(boite.Bottom - n - 1)},
        {static_cast<float>(boite.Right - n), static_cast<float>(boite.Top + n)}};
    g.DrawLines(TGPPen{ARGBOf(c.Sign, 255), static_cast<float>(m), gdsSolid}, points);
  }
}

void DrawSmoothRadioButton(TGraphicsLisse& g, TCanvas& canvas, const TRect& r, TCheckStates states) {
  states.Round = true;
  const TCheckColours c = CheckStateColours(states);
  DCSauve dc(canvas);
  const int largeur = r.Width();
  // Ring and dot follow the width alone. At 20 the ring is 2 thick on an ellipse inset by 1, and
  // the dot, 4 further in, is 10 across.
  const float epaisseur = static_cast<float>(std::max(1L, std::lround(largeur * 0.1)));
  const TGPRectF plein = GPRectFromRect(r);
  const TGPRectF interieur = Inset(plein, std::ceil(epaisseur / 2));
  g.FillEllipse(TGPBrush{ARGBOf(c.Inside, 255)}, plein);
  g.DrawEllipse(TGPPen{ARGBOf(c.Frame, 255), epaisseur, gdsSolid}, interieur);
  if (states.Checked) {
    const float retrait = static_cast<float>(std::max(2L, std::lround(largeur * 0.19)));
    g.FillEllipse(TGPBrush{ARGBOf(c.Sign, 255)}, Inset(interieur, retrait));
  }
}

void DrawSmoothToggleSwitch(TGraphicsLisse& g, TCanvas& canvas, const TRect& r, TCheckStates states, int penWidth) {
  states.Round = true;
  const TCheckColours c = CheckStateColours(states);
  DCSauve dc(canvas);
  const float epaisseur = static_cast<float>(std::max(1, ScaleToScreenPPI(penWidth)));
  // Insetting by half the thickness, rounded up, keeps the outline within r.
  const TGPRectF ri = Inset(GPRectFromRect(r), std::ceil(epaisseur / 2));
  TGPPath path;
  PillPath(path, ri);
  g.FillPath(TGPBrush{ARGBOf(c.Inside, 255)}, path);
  g.DrawPath(TGPPen{ARGBOf(c.Frame, 255), epaisseur, gdsSolid}, path);
  const float d = ri.Height;
  // The knob is two thirds of the inner height, with equal margins. For 40x20 and a thickness of
  // 1, the inner pill is 38x18 and the knob 12 with a margin of 3, starting at 4 when off and 24
  // when on.
  const float f = std::trunc(2 * d / 3);
  const float marge = (d - f) / 2;
  const float x = states.Checked ? ri.X + ri.Width - marge - f : ri.X + marge;
  g.FillEllipse(TGPBrush{ARGBOf(c.Sign, 255)}, TGPRectF{x, ri.Y + marge, f, f});
}

TRect DrawSmoothTag(TGraphicsLisse& g, TCanvas& canvas, const TRect& anchor, int maxWidth, StringView text, int side,
                    TColor fill, TColor border) {
  CrayonEtPinceau garde(canvas);
  DCSauve dc(canvas);
  const TSize etendue = canvas.TextExtent(text);
  // An odd height gives the tag a middle row, which lands on the anchor's top: a text 15 high
  // gives 18, then 19, so the tag runs from 9 rows above to 9 below.
  const int h = MakeOdd(static_cast<int>(etendue.cy * 1.2), true);
  const float r = static_cast<float>(h - 1);
  int w = 2 * h + etendue.cx - 2;
  // A maxWidth of 0 or less sets no limit. When the limit cuts the width, the text is fitted into
  // what remains.
  if (maxWidth > 0) w = std::min(w, maxWidth);
  const int x = side == 0 ? anchor.Left : anchor.Left - w;
  const int y = anchor.Top - h / 2;
  const float X = static_cast<float>(x), Y = static_cast<float>(y), W = static_cast<float>(w),
              H = static_cast<float>(h);
  TGPPath path;
  // The path goes from the top of the point through its tip to the bottom, then round the far end
  // and back up. The mirrored case needs the opposite sweep to pass by the left.
  if (side == 0) {
    const TGPPointF pointe[3] = {{X + r / 2, Y - 1}, {X, Y + r / 2}, {X + r / 2, Y + H}};
    path.AddLines(pointe);
    path.AddArc(TGPRectF{X + W - r, Y, r, r}, 90, -180);
  } else {
    const TGPPointF pointe[3] = {{X + W - r / 2, Y - 1}, {X + W, Y + r / 2}, {X + W - r / 2, Y + H}};
    path.AddLines(pointe);
    path.AddArc(TGPRectF{X, Y, r, r}, 90, 180);
  }
  path.CloseFigure();
  g.FillPath(TGPBrush{ARGBOf(fill, 255)}, path);
  g.DrawPath(TGPPen{ARGBOf(border, 255), 1, gdsSolid}, path);
  const TRect resultat{x, y, x + w, y + h};
  // A clear brush keeps the text background from painting over the fill just drawn.
  canvas.Brush().Style = bsClear;
  DrawTextFitted(canvas, TRect{resultat.Left, resultat.Top - 1, resultat.Right, resultat.Bottom - 1}, text, 2,
                 TTextDrawOptions{tdoSingleLine}, clNone);
  return resultat;
}

void DrawPillLabel(TGraphicsLisse& g, TCanvas& canvas, const TRect& r, StringView text, TGraphic* picture,
                   int pictureSide) {
  if (pictureSide == 2) return;
  const TPenStyle styleCrayon = canvas.Pen().Style;
  const TBrushStyle stylePinceau = canvas.Brush().Style;
  {
    // The inner scope restores the device context before the picture and text are drawn on the
    // canvas. The fill takes the brush colour whatever the brush style.
    DCSauve dc(canvas);
    TGPPath path;
    PillPath(path, GPRectFromRect(r));
    g.FillPath(TGPBrush{ARGBOf(canvas.Brush().Color, 255)}, path);
  }
  // Leaves out the rounded ends, half the height on each side: a 100x20 pill keeps 10 to 90 for
  // the picture and text.
  TRect zone{r.Left + r.Height() / 2, r.Top, r.Right - r.Height() / 2, r.Bottom};
  if (picture) {
    const int marge = ScaleToScreenPPI(2);
    const TRect zoneImage{zone.Left, zone.Top + marge, zone.Right, zone.Bottom - marge};
    const int cote = pictureSide == 0 ? 0 : 1;
    TRect ajuste;
    // The fitted rectangle is needed here to take the picture's room, plus a scaled gap of 3, off
    // the text zone. An empty picture fails the test and leaves the whole zone to the text.
    if (FitGraphicRect(zoneImage, picture, cote, 2, ajuste)) {
      DrawGraphicInRect(canvas, zoneImage, picture, cote, 2);
      if (pictureSide == 0)
        zone.Left = ajuste.Right + ScaleToScreenPPI(3);
      else
        zone.Right = ajuste.Left - ScaleToScreenPPI(3);
    }
  }
  canvas.Brush().Style = bsClear;
  DrawTextFitted(canvas, zone, text, 2, TTextDrawOptions{tdoSingleLine}, clNone);
  // The outline comes last, over the fill, picture and text, and runs on r itself without an
  // inset, so half of its thickness falls outside.
  if (styleCrayon != psClear) {
    DCSauve dc(canvas);
    TGPPath path;
    PillPath(path, GPRectFromRect(r));
    g.DrawPath(GPPenFromPen(canvas.Pen()), path);
  }
  canvas.Pen().Style = styleCrayon;
  canvas.Brush().Style = stylePinceau;
}
