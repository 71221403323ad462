/*
 * Draws a pie or donut chart with its legend, and handles mouse, wheel, keyboard and hints on
 * both. A redraw goes from DrawContent to DrawPie, which recomputes the shares, groups small
 * values, lays out and draws the slices, then adds labels, title and hole; the highlight and mode
 * icons follow. The geometry is stored in the values themselves (ValPieInfo, ValRect), and
 * hit-testing reads it back, so it reflects the last drawing. Chart and legend, and outer and
 * inner chart, hold plain pointers to each other that the destructors cut. The legend measures
 * itself by running its own drawing code with painting switched off.
 */
#include "controls/charts/NVPieGraph.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/colours/NVCouleursHLS.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "drawing/painting/NVDrawText.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/WinApi.h"
#include "platform/loop/MessageQueue.h"

using namespace forms;

namespace nv_camembert {

// Radians per degree: multiply to feed sin and cos, divide to turn an atan2 result into degrees.
constexpr double kDegre = std::numbers::pi / 180.0;

// Gives the hatch index for the shape calls of the base class. Styles not listed, bsSolid and
// bsClear among them, give kSolidHatch.
int HachureDe(TBrushStyle style) {
  switch (style) {
    case bsHorizontal: return 0;
    case bsVertical: return 1;
    case bsFDiagonal: return 2;
    case bsBDiagonal: return 3;
    case bsCross: return 4;
    case bsDiagCross: return 5;
    default: return kSolidHatch;
  }
}

// True when the points are at most one pixel apart on both axes. The two ends of a slice meet like
// this both for a sliver and for a full turn, so callers also look at the sweep or the magnitude.
bool Proches(TPoint a, TPoint b) { return std::abs(a.X - b.X) <= 1 && std::abs(a.Y - b.Y) <= 1; }

// Moves all four sides out by d around the same centre; a negative d shrinks the rectangle.
TRect Gonfle(const TRect& r, int d) { return TRect{r.Left - d, r.Top - d, r.Right + d, r.Bottom + d}; }

// The comparisons are strict, so rectangles that merely share an edge do not overlap and labels
// may touch.
bool SeCoupent(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// Right and bottom are excluded, so an empty rectangle contains no point. Resetting a stored
// rectangle to TRect{} therefore takes it out of hit-testing.
bool Contient(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// "%.1f" when the number has a fractional part, else "%.0f".
String TexteNombre(double v) {
  // 12 gives "12" and 12.34 gives "12.3"; 2.04 still has a fractional part and gives "2.0".
  return std::floor(v) != v ? Format(u"%.1f", v) : Format(u"%.0f", v);
}

// The font of a canvas kept and given back.
struct PoliceGardee {
  TCanvas* canvas;
  // A copy, not a reference, because the code under guard changes the canvas font in place.
  TFont avant;
  explicit PoliceGardee(TCanvas* c) : canvas(c) { avant.Assign(c->Font()); }
  // Runs on early returns and exceptions too, so a drawing step cannot leave its bold or turned
  // font behind. The canvas must outlive the guard.
  ~PoliceGardee() { canvas->Font().Assign(avant); }
};

}  // namespace nv_camembert

using namespace nv_camembert;

// ===========================================================================
// TNVPieGraph

TNVPieGraph::TNVPieGraph(TComponent* owner)
    : TNVDoubleBufferedCtrl(owner), FOthers(std::make_unique<TGraphValue>()), FSerie(std::make_unique<TSerie>()) {
  InitDefaultFont(&Font());
  // The percentages are recomputed as soon as the series notifies, without waiting for a redraw.
  // The callback does not repaint.
  FSerie->FOnNotify = [this](TGraphValue*, TListNotification) { ComputePercents(); };
  FOthers->ValName = LoadResString(SNVPieAutres);
  FOthers->ValColor = FOthersColor;
  SetColor(kCouleurFond);
  // Taken from the background set on the line above, so the title box blends in by default. A
  // later SetColor does not change it.
  FTitleColor = Color();
  FTitleFontColor = CouleurTexte(true);
  SetCaption(u"");
}

TNVPieGraph::~TNVPieGraph() {
  // The legend may outlive the chart, so its back pointer is cleared and the notifications are
  // undone in both directions.
  if (FLegend) {
    FLegend->FGraph = nullptr;
    FLegend->RemoveFreeNotification(this);
    RemoveFreeNotification(FLegend);
  }
  // A link is cut only if the other chart still points back here; it may have been joined to
  // another chart since.
  if (FOuterGraph && FOuterGraph->FInnerGraph == this) FOuterGraph->FInnerGraph = nullptr;
  if (FInnerGraph && FInnerGraph->FOuterGraph == this) FInnerGraph->FOuterGraph = nullptr;
  FHotValue = FSelectedValue = nullptr;
  // The series is destroyed after this body, along with the other members. A notification sent
  // while it empties could otherwise call ComputePercents on a chart that is already being taken
  // down.
  FSerie->FOnNotify = nullptr;
}

// A negative value gets a slice of its absolute size: -25 and 75 make a total of 100, with slices
// of 90 and 270 degrees.
double TNVPieGraph::Magnitude(const TGraphValue* value) const { return std::fabs(value->ValDoubleNoNan()); }

// Compares addresses without reading through the pointer, so it can be asked about a value that
// may already have left the series. The "others" value counts as belonging although it is not in
// the list.
bool TNVPieGraph::BelongsToSerie(const TGraphValue* value) const {
  if (!value) return false;
  for (int i = 0; i < FSerie->Count(); ++i)
    if (FSerie->Items(i) == value) return true;
  return value == FOthers.get();
}

// The old legend loses its chart before it repaints, so it draws itself without rows. The free
// notification lets Notification drop the pointer when the new legend goes away.
void TNVPieGraph::SetLegend(TNVPieLegend* legend) {
  if (legend == FLegend) return;
  if (FLegend) {
    FLegend->FGraph = nullptr;
    RemoveFreeNotification(FLegend);
    FLegend->Repaint();
  }
  FLegend = legend;
  if (FLegend) {
    FLegend->FGraph = this;
    FreeNotification(FLegend);
    FLegend->Repaint();
  }
}

void TNVPieGraph::Notification(TComponent* component, TOperation operation) {
  TNVDoubleBufferedCtrl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == FLegend) {
    // Both ends are cleared, so neither side keeps a pointer to the other.
    FLegend->FGraph = nullptr;
    FLegend = nullptr;
  }
}

void TNVPieGraph::SetDonutMode(bool value) {
  FDonutMode = value;
  // Leaving donut mode turns all three label options back on and overwrites earlier choices. A
  // caller that wants a pie without lines must call SetDonutMode(false) first and
  // SetDrawLines(false) after it.
  if (!value) FDrawLabels = FDrawLines = FDrawValues = true;
  Repaint();
}

void TNVPieGraph::SetOrientation(TPieOrientation value) {
  FOrientation = value;
  Repaint();
}
void TNVPieGraph::SetDrawLabels(bool value) {
  FDrawLabels = value;
  Repaint();
}
void TNVPieGraph::SetDrawLines(bool value) {
  FDrawLines = value;
  Repaint();
}
void TNVPieGraph::SetDrawValues(bool value) {
  FDrawValues = value;
  Repaint();
}
void TNVPieGraph::SetContrastedText(bool value) {
  FContrastedText = value;
  Repaint();
}
void TNVPieGraph::SetTextStyle(TPieTextStyle value) {
  FTextStyle = value;
  Repaint();
}
void TNVPieGraph::SetValuesSpacePerCent(int value) {
  // Percent of the radius between the rim and the label's anchor. At 0 the label starts on the
  // rim; at 100 it starts one radius further out, which in pie mode is the edge of the chart's
  // square.
  FValuesSpacePerCent = std::clamp(value, 0, 100);
  Repaint();
}
// DrawPie compares this number with the percentage of a value, not with its angle: 5 groups values
// below 5 percent, that is slices under 18 degrees.
void TNVPieGraph::SetRegroupAngleLessThan(double value) {
  FRegroupAngleLessThan = value;
  Repaint();
}
namespace {
// The start angle's own range: -360 .. 360, a negative angle taken from 360.
double AngleDeDepart(double value) {
  // -30 becomes 330, and -400 is first clamped to -360 and so becomes 0. 360 stays 360, which Turn
  // has to allow for.
  value = std::clamp(value, -360.0, 360.0);
  return value < 0 ? value + 360 : value;
}
}  // namespace

void TNVPieGraph::SetStartAtAngle(double value) {
  FStartAtAngle = AngleDeDepart(value);
  Repaint();
}
void TNVPieGraph::SetTitleFontSize(int value) {
  FTitleFontSize = value;
  Repaint();
}
void TNVPieGraph::SetShowFrame(bool value) {
  FShowFrame = value;
  Repaint();
}
// Links the two charts without taking ownership; null just unlinks. While FOuterGraph is set, the
// inner chart draws no title of its own.
void TNVPieGraph::SetInnerGraph(TNVPieGraph* graph) {
  if (FInnerGraph) FInnerGraph->FOuterGraph = nullptr;
  FInnerGraph = graph;
  if (graph) graph->FOuterGraph = this;
  Repaint();
}

// Copies look, options and values. The legend, the inner chart and the event handlers of this
// chart stay as they were.
void TNVPieGraph::Assign(const TNVPieGraph& source) {
  Font().Assign(const_cast<TNVPieGraph&>(source).Font());
  SetBounds(source.Left(), source.Top(), source.Width(), source.Height());
  SetCaption(source.Caption());
  SetColor(source.Color());
  SetShowHint(source.ShowHint());
  FTitleColor = source.FTitleColor;
  FTitleFontColor = source.FTitleFontColor;
  FOthersColor = source.FOthersColor;
  FSelectionColor = source.FSelectionColor;
  FFrameColor = source.FFrameColor;
  FLineColor = source.GetLineColor();
  FRegroupAngleLessThan = source.FRegroupAngleLessThan;
  FOrientation = source.FOrientation;
  FDrawLabels = source.FDrawLabels;
  FDrawLines = source.FDrawLines;
  FDrawValues = source.FDrawValues;
  FContrastedText = source.FContrastedText;
  // Set directly, because SetDonutMode(false) would switch on the three label options copied just
  // above.
  FDonutMode = source.FDonutMode;
  FTextStyle = source.FTextStyle;
  FStartAtAngle = source.FStartAtAngle;
  FValuesSpacePerCent = source.FValuesSpacePerCent;
  // Both point into the series whose content is replaced on the next line, so they must be dropped
  // first.
  FHotValue = FSelectedValue = nullptr;
  FSerie->Assign(*source.FSerie);
  ComputePercents();
  Repaint();
}

void TNVPieGraph::Loaded() {
  TNVDoubleBufferedCtrl::Loaded();
  // Sample slices for the form designer only. They add up to 90, so they take 60, 80, 100 and 120
  // degrees.
  if (!(ComponentState() & csDesigning)) return;
  FSerie->AddValue(u"DESIGN1", 15, clRed);
  FSerie->AddValue(u"DESIGN2", 20, clAqua);
  FSerie->AddValue(u"DESIGN3", 25, clYellow);
  FSerie->AddValue(u"DESIGN4", 30, clGreen);
}

// Marks the value without unmarking others, so several can be selected; call ClearSelection first
// for a single selection. Null or a value from elsewhere only resets FSelectedValue and leaves the
// existing marks. The click handler receives the chart's centre as its position, since no mouse
// point is involved.
void TNVPieGraph::SelectValue(TGraphValue* value, bool fireClick) {
  FSelectedValue = nullptr;
  if (value && BelongsToSerie(value)) {
    value->ValSelected = true;
    FSelectedValue = value;
    if (fireClick && OnValueClick) OnValueClick(this, value, FCenter.X, FCenter.Y);
  }
  Repaint();
}

void TNVPieGraph::ClearSelection() {
  for (int i = 0; i < FSerie->Count(); ++i) FSerie->Items(i)->ValSelected = false;
  FOthers->ValSelected = false;
  FSelectedValue = nullptr;
  Repaint();
}

// Steps back and wraps round: with four values, index 0 leads to index 3. With nothing selected,
// or with "others" selected, it goes to the first value.
void TNVPieGraph::SelectPrevious() {
  const int n = FSerie->Count();
  if (n == 0) return;
  int i = 0;
  for (int k = 0; k < n; ++k)
    if (FSerie->Items(k) == FSelectedValue) i = k == 0 ? n - 1 : k - 1;
  // Picked before ClearSelection, which resets FSelectedValue.
  TGraphValue* v = FSelectedValue ? FSerie->Items(i) : FSerie->Items(0);
  ClearSelection();
  SelectValue(v, true);
}

// The mirror of SelectPrevious: after the last value it returns to the first. The click handler
// fires here too.
void TNVPieGraph::SelectNext() {
  const int n = FSerie->Count();
  if (n == 0) return;
  int i = 0;
  for (int k = 0; k < n; ++k)
    if (FSerie->Items(k) == FSelectedValue) i = k == n - 1 ? 0 : k + 1;
  TGraphValue* v = FSelectedValue ? FSerie->Items(i) : FSerie->Items(0);
  ClearSelection();
  SelectValue(v, true);
}

void TNVPieGraph::SetHotValue(TGraphValue* value) {
  // Leaving early on an unchanged value keeps mouse moves inside one slice from redrawing the
  // whole buffer.
  if (!IsStandalone() || value == FHotValue) return;
  FHotValue = value;
  Repaint();
}

void TNVPieGraph::ComputePercents() {
  // The sum of the magnitudes: every slice takes its share of one turn.
  FTotal = 0;
  for (int i = 0; i < FSerie->Count(); ++i) FTotal += Magnitude(FSerie->Items(i));
  // Nothing to share out when all values are zero, and the division below would fail. The other
  // users of FTotal test for zero as well.
  if (FTotal == 0) return;
  for (int i = 0; i < FSerie->Count(); ++i) {
    TGraphValue* v = FSerie->Items(i);
    // The sign is kept although the total is made of magnitudes: -25 beside 75 shows as -25
    // percent. Code that compares percentages takes the absolute value.
    v->ValPerCent = v->ValDoubleNoNan() * 100 / FTotal;
  }
}

// Turns a running sum of magnitudes, 0 to FTotal, into a point at factor times the radius. Screen
// y grows downwards, so a growing angle turns clockwise. With a total of 100 and a start of 0,
// position 25 lies straight below the centre when clockwise (90 degrees), straight above it
// otherwise (-90).
TPoint TNVPieGraph::PointAtPosition(double position, double factor) const {
  if (FTotal == 0) return FCenter;
  const double theta = FOrientation == ClockWise ? FStartAtAngle + position * 360 / FTotal
                                                 : -FStartAtAngle - position * 360 / FTotal;
  return TPoint{FCenter.X + static_cast<int>(std::lround(FRadius * factor * std::cos(theta * kDegre))),
                FCenter.Y + static_cast<int>(std::lround(FRadius * factor * std::sin(theta * kDegre)))};
}

// Also supplies the description shown in the donut's hole. The handler runs last and can replace
// the built text.
String TNVPieGraph::LabelText(TGraphValue* value) {
  String texte;
  if (!FDrawValues)
    texte = value->ValName;
  else if (FDrawLabels)
    texte = Format(u"%s - (%.2f%%)", value->ValName, value->ValPerCent);
  else
    texte = Format(u"(%.2f%%)", value->ValPerCent);
  if (OnValueDrawTxtEvent) OnValueDrawTxtEvent(this, value, texte);
  return texte;
}

// A value of 20 in a total of 80 gives its name, then "20/80 (25.0%)". The handler can change the
// text or refuse the hint, which comes back as an empty string.
String TNVPieGraph::BuildHint(TGraphValue* value) {
  if (!value) return String();
  String texte = Format(u"%s\r\n%s/%s (%.1f%%)", value->ValName, TexteNombre(value->ValDoubleNoNan()),
                        TexteNombre(FTotal), value->ValPerCent);
  bool montrer = true;
  if (OnValueHint) OnValueHint(this, value, montrer, texte);
  if (!montrer) texte.clear();
  return texte;
}

// ---- Drawing

void TNVPieGraph::DrawContent(int width, int height) {
  // Must come first: it sizes the buffer and fills it with the background.
  TNVDoubleBufferedCtrl::DrawContent(width, height);
  // The shape calls choose their way of drawing by this object, so it has to exist before DrawPie.
  // A metafile stays on the plain canvas.
  if (!IsMetafileCanvas()) NewGPGraphics();
  DrawPie();
  // The plain canvas needs no separate highlight, since LayoutValue has already drawn the hot
  // value among the others.
  if (UseGdiPlus()) {
    DrawHighlight();
    DrawModeIcons();
  }
}

// Draws this chart as the inner ring of the host, on the host's canvas. FBufferRect becomes an
// area of the host, so the stored geometry is in host coordinates and the host's ValueAt can pass
// its mouse point on unchanged. In donut mode a rectangle 120 wide gives a radius of 60 and a hole
// of 40, a ring 20 thick.
void TNVPieGraph::DrawInto(TNVPieGraph* host, const TRect& rect) {
  SetExternalCanvas(host->GetDrawCanvas());
  FHoleRadius = rect.Width() / 3;
  FBufferRect = rect;
  if (host->UseGdiPlus()) NewGPGraphics();
  DrawPie();
  // Given back so that later drawing of this chart goes to its own buffer again.
  SetExternalCanvas(nullptr);
}

void TNVPieGraph::PrepareValueBrush(TGraphValue* value) {
  TCanvas* c = GetDrawCanvas();
  c->Brush().Style = value->ValBrushStyle;
  // Selection replaces the colours but not the brush style, so a hatched slice stays hatched.
  if (value->ValSelected) {
    c->Brush().Color = FSelectionColor;
    c->Pen().Color = clHighlightText;
  } else {
    c->Brush().Color = value->ValColor == clNone ? Color() : value->ValColor;
    c->Pen().Color = GetLineColor();
  }
}

void TNVPieGraph::Wedge(const TRect& rect, TGraphValue* value, double start, double sweep) {
  // The plain canvas draws counter-clockwise on the screen between radials.
  const double cx = (rect.Left + rect.Right) / 2.0, cy = (rect.Top + rect.Bottom) / 2.0;
  // The radial points lie far outside the rectangle, so rounding them to whole pixels hardly
  // shifts the angle. A 100 by 100 rectangle puts them 200 pixels from the centre.
  const double rayon = rect.Width() + rect.Height();
  auto radiale = [&](double degres) {
    return TPoint{static_cast<int>(std::lround(cx + rayon * std::cos(degres * kDegre))),
                  static_cast<int>(std::lround(cy + rayon * std::sin(degres * kDegre)))};
  };
  const TPoint debut = radiale(start), fin = radiale(start + sweep);
  const uint8_t alpha = value->ValBrushAlpha;
  // A clockwise sweep passes its end point first, to fit the plain canvas. From 0 over 90 degrees,
  // start is to the right and end is below; counter-clockwise from below to the right covers that
  // lower right quarter. The angles are passed on unchanged.
  if (sweep >= 0)
    Pie(rect, fin, debut, start, sweep, alpha, HachureDe(value->ValBrushStyle));
  else
    Pie(rect, debut, fin, start, sweep, alpha, HachureDe(value->ValBrushStyle));
}

void TNVPieGraph::DrawSlice(TGraphValue* value) {
  PrepareValueBrush(value);
  const auto& info = value->ValPieInfo;
  // When the ends meet, the slice is either the whole turn or too thin for a wedge. The whole turn
  // becomes an ellipse and the sliver a single line from the centre, so it does not risk being
  // drawn as a full pie.
  if (Proches(info.ValANG1, info.ValANG2)) {
    if (Magnitude(value) == FTotal || std::fabs(info.ValSweepAngle) > 350) {
      Ellipse(FPieRect, value->ValBrushAlpha, HachureDe(value->ValBrushStyle));
    } else {
      MoveTo(FCenter.X, FCenter.Y);
      LineTo(info.ValANG2.X, info.ValANG2.Y);
    }
    return;
  }
  TRect r = FPieRect;
  // A selected slice grows by half a text height in a pie. In a donut, whose ring already fills
  // the area, it shrinks by the same amount.
  if (value->ValSelected) r = Gonfle(r, DonutMode() ? -(FTextHeight / 2) : FTextHeight / 2);
  Wedge(r, value, info.ValStartAngle, info.ValSweepAngle);
}

// Computes one value's angles and points, and draws its slice. Position and previous carry the
// running sum and the last end point from call to call, so the calls must follow the series order,
// with "others" last, starting from position 0 and its point on the rim.
void TNVPieGraph::LayoutValue(TGraphValue* value, double& position, TPoint& previous) {
  // Two fields survive the reset: the flag DrawPie has just set, and the row rectangle that
  // belongs to the legend's hit-testing.
  const bool groupee = value->ValPieInfo.ValGrouped;
  const TRect legende = value->ValPieInfo.ValLgdRect;
  value->ValPieInfo = TGraphValue::TPieValueRec{};
  value->ValPieInfo.ValGrouped = groupee;
  value->ValPieInfo.ValLgdRect = legende;
  value->ValRect = TRect{};
  // A grouped value keeps empty geometry and does not advance the position; its share is drawn
  // within "others".
  if (groupee) return;
  auto& info = value->ValPieInfo;
  const double m = Magnitude(value), sens = FOrientation == ClockWise ? 1 : -1;
  // A position in value units, not degrees, as PointAtPosition expects. With a total of 200, a
  // clockwise start of 0, position 50 and magnitude 50, the median is 75 while the start angle and
  // the sweep are both 90.
  info.ValMedianAngle = static_cast<float>(position + m / 2);
  info.ValStartAngle = static_cast<float>(sens * FStartAtAngle + sens * position * 360 / FTotal);
  info.ValSweepAngle = static_cast<float>(sens * m * 360 / FTotal);
  position += m;
  // Reusing the previous end point makes neighbouring slices share the same pixel on the rim.
  info.ValANG1 = previous;
  info.ValANG2 = PointAtPosition(position, 1);
  previous = info.ValANG2;
  // The value under the mouse is drawn enlarged afterwards (antialiased
  // drawing only; the plain canvas draws it with the others).
  if (value != FHotValue || !UseGdiPlus()) DrawSlice(value);
  // Widens the hot slice by 5 degrees on each side for DrawHighlight: start 90 and sweep 90 become
  // 85 and 100. This comes after DrawSlice, so the ordinary slice keeps its true size. A lone
  // value already fills the turn and is left alone.
  if (value == FHotValue && FSerie->Count() > 1) {
    info.ValStartAngle -= static_cast<float>(5 * sens);
    info.ValSweepAngle += static_cast<float>(10 * sens);
  }
  // The line to the label starts on the rim at ValM1; ValM2 is the first anchor tried for the
  // text.
  info.ValM1 = PointAtPosition(info.ValMedianAngle, 1);
  info.ValM2 = PointAtPosition(info.ValMedianAngle, 1 + FValuesSpacePerCent / 100.0);
}

void TNVPieGraph::DrawPie() {
  TCanvas* c = GetDrawCanvas();
  const TRect zone = FBufferRect;
  const int width = zone.Width(), height = zone.Height();
  TSize titre{0, 0};
  const bool avecTitre = !Caption().empty() && !FOuterGraph;
  // FTextHeight is the title's line height when there is a title, else that of the normal font.
  // Label placement and the size of a selected slice depend on it later.
  if (!avecTitre) {
    FTextHeight = c->TextHeight(u"0");
  } else {
    PoliceGardee garde(c);
    c->Font().SetSize(FTitleFontSize);
    c->Font().SetStyle({fsBold});
    const TSize e = c->TextExtent(Caption());
    FTextHeight = e.cy;
    // Half as much again leaves a margin round the title: a text of 100 by 20 gets a box of 150 by
    // 30.
    titre = TSize{static_cast<int>(e.cx * 1.5), static_cast<int>(e.cy * 1.5)};
  }
  const int a = DonutMode() && UseGdiPlus() ? Scale(2) : 0;
  // The diameter comes from the smaller side once the title is taken off. A 400 by 300 area with a
  // title of 30 gives 270: radius 135 for a donut, but 67 for a pie, which keeps the rest free for
  // labels. The centre is then at y = 30 + 135 = 165.
  FDiameter = width < height - titre.cy ? width - a : height - a - titre.cy;
  FRadius = DonutMode() ? FDiameter / 2 : FDiameter / 4;
  FCenter = TPoint{width / 2 + zone.Left, titre.cy + zone.Top + (height - titre.cy) / 2};
  FPieRect = TRect{FCenter.X - FRadius, FCenter.Y - FRadius, FCenter.X + FRadius, FCenter.Y + FRadius};

  c->Pen().Color = GetLineColor();
  c->Pen().Width = 1;
  c->Pen().Style = psSolid;
  // "Others" is rebuilt at each drawing; without the reset its sum would grow from one redraw to
  // the next.
  FOthers->ValDouble = 0;
  FOthers->ValName = LoadResString(SNVPieAutres);
  FOthers->ValColor = FOthersColor;
  FOthers->ValPerCent = 0;
  ComputePercents();

  if (FTotal != 0) {
    // Grouping needs a pass of its own, since LayoutValue reads the flags and "others" needs its
    // full sum. With values 1, 2 and 97 and a threshold of 3, the first two are grouped and
    // "others" holds 3, a slice of 10.8 degrees.
    for (int i = 0; i < FSerie->Count(); ++i) {
      TGraphValue* v = FSerie->Items(i);
      v->ValPieInfo.ValGrouped = std::fabs(v->ValPerCent) < FRegroupAngleLessThan;
      if (v->ValPieInfo.ValGrouped) FOthers->ValDouble += Magnitude(v);
    }
    if (FOthers->ValDouble > 0) FOthers->ValPerCent = FOthers->ValDouble * 100 / FTotal;
    double s = 0;
    TPoint precedent = PointAtPosition(0, 1);
    for (int i = 0; i < FSerie->Count(); ++i) LayoutValue(FSerie->Items(i), s, precedent);
    if (FOthers->ValDouble > 0) LayoutValue(FOthers.get(), s, precedent);
    else FOthers->ValPieInfo = TGraphValue::TPieValueRec{};
  } else {
    // With no total there are no angles to compute, so a bare outline stands in for the pie.
    c->Brush().Style = bsClear;
    Ellipse(FPieRect, 0, kSolidHatch);
    c->Brush().Style = bsSolid;
  }

  // Labels wait until the slices are drawn and laid out. No later slice covers them, and each one
  // is placed against the new rectangles of those before it.
  if (!DonutMode() && (FDrawLabels || FDrawLines || FDrawValues) && FTotal != 0) {
    for (int i = 0; i < FSerie->Count(); ++i) DrawLabel(FSerie->Items(i));
    DrawLabel(FOthers.get());
  }

  if (avecTitre) {
    PoliceGardee garde(c);
    c->Brush().Color = FTitleColor;
    c->Brush().Style = bsSolid;
    c->Pen().Color = FTitleColor;
    c->Font().SetSize(FTitleFontSize);
    c->Font().SetStyle({fsBold});
    c->Font().SetColor(FTitleFontColor);
    const TRect boite{zone.Left + (width - titre.cx) / 2, zone.Top + 1, zone.Left + (width - titre.cx) / 2 + titre.cx,
                      zone.Top + titre.cy};
    c->Rectangle(boite);
    const TSize e = c->TextExtent(Caption());
    c->SetBkMode(TRANSPARENT);
    c->Brush().Style = bsClear;
    c->TextOut(boite.Left + (boite.Width() - e.cx) / 2, boite.Top + (boite.Height() - e.cy) / 2, Caption());
    c->Brush().Style = bsSolid;
  }

  if (DonutMode()) {
    // A radius of 100 gives a hole of 75 around an inner chart. Without one it is FHoleRadius if
    // set, else 50.
    const int d = FInnerGraph ? FRadius * 3 / 4 : (FHoleRadius != 0 ? FHoleRadius : FRadius / 2);
    FHoleRect = TRect{FCenter.X - d, FCenter.Y - d, FCenter.X + d, FCenter.Y + d};
    c->Brush().Color = Color();
    c->Brush().Style = bsSolid;
    c->Pen().Color = GetLineColor();
    // The hole is a disc of background colour over the full wedges, so the inner chart has to be
    // drawn after it.
    Ellipse(FHoleRect, 0, kSolidHatch);
    if (FInnerGraph) FInnerGraph->DrawInto(this, Gonfle(FHoleRect, -(FRadius / 16)));
  } else {
    FHoleRect = TRect{};
  }

  if (!IsMetafileCanvas()) {
    // The legend shows the total, the grouping and the "others" sum just computed, so it is
    // refreshed from here, but not when printing to a metafile.
    if (FLegend) FLegend->Repaint();
    if (FShowFrame) {
      c->Pen().Width = 2;
      c->Pen().Color = FFrameColor;
      c->Brush().Style = bsClear;
      // Drawn one pixel inside the area so that the two-pixel pen is not cut off at the edge.
      c->Rectangle(TRect{zone.Left + 1, zone.Top + 1, zone.Left + width - 1, zone.Top + height - 1});
      c->Brush().Style = bsSolid;
      c->Pen().Width = 1;
    }
  }
}

// Leaves the canvas font colour changed; DrawLabel holds the guard that restores it. The brush
// goes back to solid for the next shape.
void TNVPieGraph::DrawLabelText(int x, int y, StringView text, bool selected) {
  TCanvas* c = GetDrawCanvas();
  if (selected) {
    c->Brush().Color = FSelectionColor;
    c->Brush().Style = bsSolid;
    c->Font().SetColor(ContrastTextColor(ColorToRGB(FSelectionColor)));
  } else {
    c->Brush().Style = bsClear;
    c->Font().SetColor(Font().Color());
  }
  if (FContrastedText)
    TextOutOutlined(*c, x, y, text, clBlack, clWhite);
  else
    c->TextOut(x, y, text);
  c->Brush().Style = bsSolid;
}

void TNVPieGraph::DrawLabel(TGraphValue* value) {
  const auto& info = value->ValPieInfo;
  // Zero and grouped values have no slice of their own to point at.
  if (value->ValDoubleNoNan() == 0 || info.ValGrouped) return;
  if (info.ValM1 == TPoint{} && info.ValM2 == TPoint{}) return;
  // Slivers under one degree get no label. The sweep test spares a value that fills the whole
  // turn, whose end points also meet.
  if (Proches(info.ValANG1, info.ValANG2) && std::fabs(info.ValSweepAngle) < 1) return;
  TCanvas* c = GetDrawCanvas();
  PoliceGardee garde(c);
  c->Font().SetStyle({});
  const TPoint m1 = info.ValM1;
  TPoint ancre = info.ValM2;
  const bool gauche = m1.X < FCenter.X;
  if (FDrawValues || FDrawLabels) {
    const String texte = LabelText(value);
    const TSize e = c->TextExtent(texte);
    if (FTextStyle == tsAngular) {
      c->Font().SetStyle({fsBold});
      c->Font().SetQuality(fqAntialiased);
      // Font orientation is in tenths of a degree. A median of 75 in a total of 200, with a
      // clockwise start of 0, gives 1350, that is 135 degrees.
      int dixiemes = FOrientation == ClockWise
                         ? static_cast<int>(info.ValMedianAngle * 3600 / FTotal + FStartAtAngle * 10)
                         : static_cast<int>(-info.ValMedianAngle * 3600 / FTotal - FStartAtAngle * 10);
      const bool aGauche = ancre.X < FCenter.X;
      // Text left of the centre would be upside down, so it is turned by half a turn: 1350 becomes
      // -450. It then has to end at the anchor rather than start there.
      if (aGauche) dixiemes -= 1800;
      // The screen's angle goes clockwise; the font's counter-clockwise.
      c->Font().SetOrientation(-dixiemes);
      // Measured again because the font is now bold.
      const TSize eg = c->TextExtent(texte);
      const bool dessus = ancre.Y < FCenter.Y;
      const int demi = eg.cy / 2;
      // Shifts the anchor by half a line, in a direction chosen by quadrant, to bring the middle
      // of the text close to the radius.
      if (aGauche && dessus) ancre.X -= demi;
      else if (aGauche) ancre.Y += demi;
      else if (dessus) ancre.Y -= demi;
      else ancre.X += demi;
      int x = ancre.X, y = ancre.Y;
      if (aGauche) {
        // Aligned bottom-right: the cell's top-left corner back along the text and up.
        const double t = -dixiemes / 10.0 * kDegre;
        // u runs along the text and v down its line height, both in screen coordinates. For level
        // text, u is (1, 0) and v is (0, 1), so the corner is simply the anchor less the width and
        // the height.
        const double ux = std::cos(t), uy = -std::sin(t), vx = std::sin(t), vy = std::cos(t);
        x = static_cast<int>(std::lround(ancre.X - eg.cx * ux - eg.cy * vx));
        y = static_cast<int>(std::lround(ancre.Y - eg.cx * uy - eg.cy * vy));
      }
      DrawLabelText(x, y, texte, value->ValSelected);
      c->Font().SetOrientation(0);
      // The mouse area of a turned label is a square of two line heights around the anchor, not
      // the outline of the text.
      value->ValRect = TRect{ancre.X - eg.cy, ancre.Y - eg.cy, ancre.X + eg.cy, ancre.Y + eg.cy};
    } else {
      // True when the anchor is more than a line height to the side of the centre. The label then
      // stands beside the anchor; nearer the vertical axis it is centred above or below it.
      const bool loin = e.cy < std::abs(ancre.X - FCenter.X);
      const int w = e.cx, h = e.cy;
      // The label's rectangle for an anchor.
      auto rectangle = [&](TPoint p) {
        int x, y;
        if (!loin) {
          x = p.X - w / 2;
          y = p.Y < FCenter.Y ? p.Y - h : p.Y;
        } else {
          x = gauche ? p.X - w : p.X;
          y = p.Y - h / 2;
        }
        // The one-pixel margin is taken off again where the text is drawn, at Left + 1 and Top +
        // 1.
        return Gonfle(TRect{x, y, x + w, y + h}, 1);
      };
      // Above the centre line, by the side's rule.
      const bool dessus = gauche ? m1.Y < FCenter.Y - FTextHeight : m1.Y <= FCenter.Y;
      // Only the labels placed before this one count.
      int limite = FSerie->Count();
      for (int i = 0; i < FSerie->Count(); ++i)
        if (FSerie->Items(i) == value) limite = i;
      auto gene = [&](const TRect& r, TPoint p) {
        const double dx = p.X - FCenter.X, dy = p.Y - FCenter.Y;
        // The anchor itself may not enter the pie, which stops the inward slide at the rim.
        if (std::sqrt(dx * dx + dy * dy) < FRadius) return true;
        for (int i = 0; i < FSerie->Count() && i < limite; ++i) {
          TGraphValue* autre = FSerie->Items(i);
          if (autre == value || autre->ValPieInfo.ValGrouped) continue;
          if (SeCoupent(r, autre->ValRect)) return true;
        }
        return false;
      };
      // Moves the anchor diagonally, one pixel on each axis per step, until its rectangle is free,
      // and returns its distance from the rim point. The cap of 4000 steps ends the search when no
      // place is found; the label then stays where it got to.
      auto glisser = [&](TPoint& p, bool versLExterieur) {
        const int pasX = gauche ? -1 : 1;
        const int pasY = versLExterieur ? (dessus ? -1 : 1) : (dessus ? 1 : -1);
        for (int n = 0; n < 4000 && gene(rectangle(p), p); ++n) {
          p.X += pasX;
          p.Y += pasY;
        }
        const double dx = p.X - m1.X, dy = p.Y - m1.Y;
        return std::sqrt(dx * dx + dy * dy);
      };
      const TPoint premiere = ancre;
      if (!loin) {
        glisser(ancre, true);
      } else {
        // The distance is taken from the rim, not from the first anchor, so the inward slide is
        // usually tried even if the first place was free. It then stops at once with the same
        // distance and nothing moves. Otherwise the shorter way wins, and a tie goes to the inward
        // one.
        const double dehors = glisser(ancre, true);
        if (dehors > 0) {
          ancre = premiere;
          const double dedans = glisser(ancre, false);
          if (dehors < dedans) {
            ancre = premiere;
            glisser(ancre, true);
          }
        }
      }
      value->ValRect = rectangle(ancre);
      DrawLabelText(value->ValRect.Left + 1, value->ValRect.Top + 1, texte, value->ValSelected);
    }
  }
  if (FDrawLines) {
    // A line in the background colour would not be seen, so grey takes its place.
    c->Pen().Color = GetLineColor() == Color() ? clGray : GetLineColor();
    c->Pen().Width = 1;
    TPoint bout = ancre;
    if (FTextStyle == tsNormal && !value->ValRect.IsEmpty()) {
      const TRect& r = value->ValRect;
      // Taking 2 off undoes the margin of the rectangle, which repeats the side-or-centre choice
      // made when the label was placed. The line thus ends at the middle of the edge facing the
      // pie.
      const bool loin = r.Height() - 2 < std::abs(info.ValM2.X - FCenter.X);
      if (!loin)
        bout = ancre.Y < FCenter.Y ? TPoint{(r.Left + r.Right) / 2, r.Bottom} : TPoint{(r.Left + r.Right) / 2, r.Top};
      else
        bout = gauche ? TPoint{r.Right, (r.Top + r.Bottom) / 2} : TPoint{r.Left, (r.Top + r.Bottom) / 2};
    }
    MoveTo(m1.X, m1.Y);
    LineTo(bout.X, bout.Y);
  }
}

void TNVPieGraph::DrawHighlight() {
  TCanvas* c = GetDrawCanvas();
  // The membership test comes before any read through FHotValue, which may point to a value that
  // has left the series.
  if (FHotValue && BelongsToSerie(FHotValue) && !FHotValue->ValPieInfo.ValGrouped && FTotal != 0) {
    // With a radius of 80, the hot slice is drawn 5 pixels smaller in a donut and 10 pixels larger
    // in a pie.
    const TRect r = DonutMode() ? Gonfle(FPieRect, -(FRadius / 16)) : Gonfle(FPieRect, FRadius / 8);
    PrepareValueBrush(FHotValue);
    c->Pen().Width = 2;
    const auto& info = FHotValue->ValPieInfo;
    if (Proches(info.ValANG1, info.ValANG2) &&
        (Magnitude(FHotValue) == FTotal || std::fabs(info.ValSweepAngle) > 350))
      Ellipse(r, FHotValue->ValBrushAlpha, HachureDe(FHotValue->ValBrushStyle));
    else
      Wedge(r, FHotValue, info.ValStartAngle, info.ValSweepAngle);
    c->Pen().Width = 1;
  }
  if (!DonutMode()) return;
  // The hole shows the hot value, or else the selected one if exactly one value of the series is
  // selected. With two or more it stays as it is.
  TGraphValue* montree = FHotValue;
  if (!montree) {
    int selectionnees = 0;
    for (int i = 0; i < FSerie->Count(); ++i)
      if (FSerie->Items(i)->ValSelected) {
        ++selectionnees;
        montree = FSerie->Items(i);
      }
    if (selectionnees != 1) montree = nullptr;
  }
  if (!montree) return;
  // The same rectangle DrawPie gives to the inner chart, so the text covers that chart while a
  // value is shown.
  const TRect trou = Gonfle(FHoleRect, -(FRadius / 16));
  c->Brush().Color = Color();
  c->Brush().Style = bsSolid;
  c->Pen().Style = psClear;
  Ellipse(trou, 0, kSolidHatch);
  c->Pen().Style = psSolid;
  c->Pen().Color = GetLineColor() == Color() ? clGray : GetLineColor();
  c->Pen().Width = 2;
  const auto& info = montree->ValPieInfo;
  const TRect arc = Gonfle(trou, -Scale(3));
  Arc(arc, info.ValANG1, info.ValANG2, info.ValStartAngle, info.ValSweepAngle);
  c->Pen().Width = 1;
  String valeur = Format(u"%.1f", montree->ValDoubleNoNan());
  String description = LabelText(montree);
  // A handler that returns false suppresses the text, but the hole is already cleared and the arc
  // drawn.
  if (OnValueDonut && !OnValueDonut(this, montree, valeur, description)) return;
  PoliceGardee garde(c);
  c->Brush().Style = bsClear;
  c->Font().SetStyle({fsBold});
  c->Font().SetSize(24);
  const TColor couleur = montree->ValColor == clNone ? CouleurTexte(true) : montree->ValColor;
  const TSize ev = c->TextExtent(valeur);
  c->Font().SetStyle({});
  c->Font().SetSize(12);
  const TSize ed = c->TextExtent(description);
  // Both texts are measured before either is drawn, to centre them as one block: heights of 30 and
  // 16 put the top 23 pixels above the centre. That is why the large bold font is set twice.
  const int haut = FCenter.Y - (ev.cy + ed.cy) / 2;
  c->TextOut(FCenter.X - ed.cx / 2, haut + ev.cy, description);
  c->Font().SetStyle({fsBold});
  c->Font().SetSize(24);
  if (ContrastTextColor(ColorToRGB(couleur)) == clBlack)  // a light colour: outlined to be read
    TextOutOutlined(*c, FCenter.X - ev.cx / 2, haut, valeur, couleur, DarkenColor(ColorToRGB(couleur), 80));
  else {
    c->Font().SetColor(couleur);
    c->TextOut(FCenter.X - ev.cx / 2, haut, valeur);
  }
  c->Brush().Style = bsSolid;
}

void TNVPieGraph::DrawModeIcons() {
  if (!IsStandalone()) return;
  TCanvas* c = GetDrawCanvas();
  const int cote = Scale(16), marge = Scale(4);
  const int droite = FBufferRect.Left + FBufferRect.Width() - marge, haut = FBufferRect.Top + marge;
  // Kept for the mouse and the hints. At 96 PPI and a width of 400, the donut icon spans x 380 to
  // 396 and the pie icon 360 to 376.
  FDonutIconRect = TRect{droite - cote, haut, droite, haut + cote};
  FPieIconRect = TRect{FDonutIconRect.Left - cote - marge, haut, FDonutIconRect.Left - marge, haut + cote};
  auto icone = [&](const TRect& r, bool actif, bool beignet) {
    const TColor couleur = actif ? clHighlight : TColor(0xC0C0C0);
    c->Pen().Color = couleur;
    c->Pen().Width = 1;
    c->Brush().Style = bsClear;
    Ellipse(r, 0, kSolidHatch);
    c->Brush().Style = bsSolid;
    c->Brush().Color = couleur;
    // A throwaway value that only gives Wedge its brush style and opacity; the colour is already
    // on the canvas.
    TGraphValue part;
    part.ValBrushStyle = bsSolid;
    Wedge(r, &part, 135, 70);
    if (beignet) {
      c->Brush().Color = Color();
      c->Pen().Color = couleur;
      Ellipse(Gonfle(r, -2 * Scale(2)), 0, kSolidHatch);
    }
    if (actif) FrameRectColor(Gonfle(r, Scale(2)), clHighlight);
  };
  icone(FPieIconRect, !DonutMode(), false);
  icone(FDonutIconRect, DonutMode(), true);
}

// ---- Hit-testing

TGraphValue* TNVPieGraph::ValueAtAngle(double angle) {
  if (FTotal == 0) return nullptr;
  // Adds up the slices in the order DrawPie lays them out, grouped values skipped and "others"
  // last, and returns the first one the test accepts. The two orders must stay the same, or the
  // mouse would find the wrong slice.
  auto suivantes = [&](auto&& atteint) -> TGraphValue* {
    double somme = 0;
    for (int i = 0; i < FSerie->Count(); ++i) {
      TGraphValue* v = FSerie->Items(i);
      if (v->ValPieInfo.ValGrouped) continue;
      somme += Magnitude(v) * 360 / FTotal;
      if (atteint(somme)) return v;
    }
    if (FOthers->ValDouble > 0) {
      somme += FOthers->ValDouble * 360 / FTotal;
      if (atteint(somme)) return FOthers.get();
    }
    return nullptr;
  };
  if (FOrientation == ClockWise) {
    // fmod keeps the sign, so the angle is first brought into 0 to 360 and then measured from the
    // start. With a start of 90, a mouse angle of 45 gives -45, then 315. For values 75 and 25 the
    // sums are 270 and 360, so the second one is hit.
    double theta = std::fmod(angle, 360.0);
    if (theta < 0) theta += 360;
    theta -= FStartAtAngle;
    if (theta < 0) theta += 360;
    return suivantes([&](double somme) { return somme >= theta; });
  }
  // The same in the mirrored range -360 to 0, because these slices run from -FStartAtAngle
  // downwards. With a start of 90, an angle of -135 gives -45, which lies 45 degrees into the
  // turn.
  double theta = std::fmod(angle, 360.0);
  if (theta > 0) theta -= 360;
  theta += FStartAtAngle;
  if (theta > 0) theta -= 360;
  return suivantes([&](double somme) { return -somme <= theta; });
}

TGraphValue* TNVPieGraph::ValueAt(int x, int y) {
  const double dx = x - FCenter.X, dy = y - FCenter.Y;
  const double distance = std::sqrt(dx * dx + dy * dy);
  // Points in the hole belong to the inner chart, whose geometry uses the same coordinates.
  // Without one the hole holds no value.
  if (DonutMode() && !FHoleRect.IsEmpty() && distance <= FHoleRect.Width() / 2.0)
    return FInnerGraph ? FInnerGraph->ValueAt(x, y) : nullptr;
  if (dx == 0 && dy == 0) return nullptr;
  double angle;
  if (dx == 0)
    angle = dy < 0 ? 270 : 90;
  else
    angle = std::atan2(dy, dx) / kDegre;
  // Inside the radius the angle decides; outside it only the label rectangles count, so the part
  // of a highlighted slice that sticks out is not hit.
  if (distance <= FRadius) return ValueAtAngle(angle);
  for (int i = 0; i < FSerie->Count(); ++i) {
    TGraphValue* v = FSerie->Items(i);
    if (!v->ValPieInfo.ValGrouped && Contient(v->ValRect, x, y)) return v;
  }
  if (FOthers->ValDouble > 0 && Contient(FOthers->ValRect, x, y)) return FOthers.get();
  return nullptr;
}

// ---- Messages

void TNVPieGraph::KeyDown(uint16_t& key, TShiftState shift) {
  if (key == VK_LEFT) {
    key = 0;
    SelectNext();
    return;
  }
  if (key == VK_RIGHT) {
    key = 0;
    SelectPrevious();
    return;
  }
  TNVDoubleBufferedCtrl::KeyDown(key, shift);
}

void TNVPieGraph::MouseMove(TShiftState shift, int x, int y) {
  TNVDoubleBufferedCtrl::MouseMove(shift, x, y);
  if (ComponentState() & csDesigning) return;
  // Returning here leaves the hot value as it was while the mouse is over an icon.
  if (IsStandalone() && (Contient(FPieIconRect, x, y) || Contient(FDonutIconRect, x, y))) {
    SetCursor(crHandPoint);
    return;
  }
  SetCursor(crDefault);
  SetHotValue(ValueAt(x, y));
}

void TNVPieGraph::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TNVDoubleBufferedCtrl::MouseDown(button, shift, x, y);
  if (button != mbLeft || (ComponentState() & csDesigning)) return;
  // MouseUp builds its double-click area around the press, not the release.
  FMouseDownPos = TPoint{x, y};
  try {
    TrySetFocus(this);
  } catch (const Exception&) {
    // A chart that cannot take the focus still answers the mouse.
  }
  if (IsStandalone() && Contient(FPieIconRect, x, y)) SetDonutMode(false);
  else if (IsStandalone() && Contient(FDonutIconRect, x, y)) SetDonutMode(true);
}

void TNVPieGraph::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TNVDoubleBufferedCtrl::MouseUp(button, shift, x, y);
  if (button != mbLeft || (ComponentState() & csDesigning)) return;
  if (!OnValueClick && !OnValueDblClick) return;
  TGraphValue* v = ValueAt(x, y);
  if (!v) return;
  // With no double-click handler there is nothing to tell apart, so each release on a value is a
  // click.
  if (!OnValueDblClick) {
    if (OnValueClick) OnValueClick(this, v, x, y);
    return;
  }
  const uint64_t maintenant = MainThreadMessageQueue().Now();
  const int dx = GetSystemMetrics(SM_CXDOUBLECLK), dy = GetSystemMetrics(SM_CYDOUBLECLK);
  // The rectangle around the press of the first click: a second click far from it is a click of its own.
  const TRect zone{FLastClickPos.X - dx / 2, FLastClickPos.Y - dy / 2, FLastClickPos.X + dx / 2 + 1,
                   FLastClickPos.Y + dy / 2 + 1};
  if (FHasLastClick && maintenant - FLastClickTime <= GetDoubleClickTime() && Contient(zone, x, y)) {
    // Forgetting the first click makes a third one start a new pair. The first click of a pair has
    // already fired OnValueClick; the second fires only the double click.
    FHasLastClick = false;
    OnValueDblClick(this, v, x, y);
    return;
  }
  FHasLastClick = true;
  FLastClickTime = maintenant;
  FLastClickPos = FMouseDownPos;
  if (OnValueClick) OnValueClick(this, v, x, y);
}

// Turns the chart, and its inner chart by the same step, then finds the value now under a mouse
// that has not moved.
void TNVPieGraph::Turn(double step, TPoint mousePos) {
  auto tourner = [step](TNVPieGraph* g) {
    double a = g->FStartAtAngle + step;
    if (step < 0 && g->FStartAtAngle <= 0) a = 360 + step;
    // Without this case a chart at 360 would stay there, as AngleDeDepart clamps 366 back to 360.
    // From 358 a step of 6 stops at 360, and the next one gives 6.
    if (step > 0 && g->FStartAtAngle >= 360) a = step;
    // Below 0 the angle goes round through the property's own range (3 - 6 gives 357).
    g->FStartAtAngle = AngleDeDepart(a);
  };
  tourner(this);
  if (FInnerGraph) tourner(FInnerGraph);
  Repaint();
  // Without a window there are no client coordinates to convert the mouse position to.
  if (HandleAllocated()) {
    // The geometry at the new angle first, then the value under the mouse.
    if (Dirty() && Ready()) DrawBuffer(Width(), Height());
    const TPoint p = ScreenToClient(mousePos);
    SetHotValue(ValueAt(p.X, p.Y));
  }
}

// The inherited handler has first call on the wheel. Otherwise one call turns the chart by 6
// degrees, 60 calls to a full turn, and the result reports the wheel as used.
bool TNVPieGraph::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
  if (TNVDoubleBufferedCtrl::DoMouseWheelDown(shift, mousePos)) return true;
  Turn(-6, mousePos);
  return true;
}

bool TNVPieGraph::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
  if (TNVDoubleBufferedCtrl::DoMouseWheelUp(shift, mousePos)) return true;
  Turn(6, mousePos);
  return true;
}

void TNVPieGraph::FillHint(THintInfo& info) {
  info.HintMaxWidth = 600;
  info.HideTimeout = 1000;
  const TPoint p = info.CursorPos;
  String texte;
  if (IsStandalone() && Contient(FPieIconRect, p.X, p.Y))
    texte = LoadResString(SNVPieModeCamembert);
  else if (IsStandalone() && Contient(FDonutIconRect, p.X, p.Y))
    texte = LoadResString(SNVPieModeBeignet);
  else if (TGraphValue* v = ValueAt(p.X, p.Y))
    texte = FInnerGraph && FInnerGraph->BelongsToSerie(v) ? FInnerGraph->BuildHint(v) : BuildHint(v);
  info.HintStr = texte;
  info.ReshowTimeout = texte.empty() ? 0 : 100;
  // A rectangle of one pixel makes the hint be asked for again as soon as the mouse moves, since
  // the next point may lie on another value.
  info.CursorRect = TRect{p.X, p.Y, p.X + 1, p.Y + 1};
}

void TNVPieGraph::WndProc(TMessage& m) {
  if (!(ComponentState() & csDesigning)) {
    switch (m.Msg) {
      // Without this answer a dialog would keep the arrow keys to move the focus, and KeyDown
      // would not see them.
      case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS; return;
      case CM_MOUSELEAVE:
        TNVDoubleBufferedCtrl::WndProc(m);
        SetHotValue(nullptr);
        return;
      case CM_HINTSHOW:
        // The inherited handling runs first, so that the text and the result set afterwards are
        // the ones that stand.
        TNVDoubleBufferedCtrl::WndProc(m);
        FillHint(*reinterpret_cast<THintInfo*>(m.LParam));
        m.Result = 0;
        return;
      default: break;
    }
  }
  TNVDoubleBufferedCtrl::WndProc(m);
}

// ===========================================================================
// TNVPieLegend

TNVPieLegend::TNVPieLegend(TComponent* owner) : TNVDoubleBufferedCtrl(owner) {
  SetColor(TNVPieGraph::kCouleurFond);
  SetBounds(Left(), Top(), 200, 200);
}

TNVPieLegend::~TNVPieLegend() {
  // The chart may have been given another legend since, and that link must not be cut.
  if (FGraph && FGraph->FLegend == this) {
    FGraph->FLegend = nullptr;
    FGraph->RemoveFreeNotification(this);
  }
  FGraph = nullptr;
}

void TNVPieLegend::SetEdges(TPieEdges value) {
  FEdges = value;
  Repaint();
}
void TNVPieLegend::SetEdgeClr(TColor value) {
  FEdgeClr = value;
  Repaint();
}
void TNVPieLegend::SetColumns(TPieColumns value) {
  FColumns = value;
  Repaint();
}

void TNVPieLegend::Assign(const TNVPieLegend& source) {
  Font().Assign(const_cast<TNVPieLegend&>(source).Font());
  SetBounds(source.Left(), source.Top(), source.Width(), source.Height());
  SetCaption(source.Caption());
  SetColor(source.Color());
  SetShowHint(source.ShowHint());
  FEdges = source.FEdges;
  FEdgeClr = source.FEdgeClr;
  // A chart holds one legend, so this call takes the link away from the source, which is left
  // without a chart.
  if (source.FGraph) source.FGraph->SetLegend(this);
  FColumns = source.FColumns;
  Repaint();
}

// Reads the row rectangles DrawRow stored last. Rows left out of the list have an empty rectangle
// and cannot be hit.
TGraphValue* TNVPieLegend::ValueAt(int x, int y) {
  if (!FGraph) return nullptr;
  for (int i = 0; i < FGraph->FSerie->Count(); ++i) {
    TGraphValue* v = FGraph->FSerie->Items(i);
    if (Contient(v->ValPieInfo.ValLgdRect, x, y)) return v;
  }
  if (Contient(FGraph->FOthers->ValPieInfo.ValLgdRect, x, y)) return FGraph->FOthers.get();
  return nullptr;
}

// Goes through the same event as the chart's labels, with the chart as sender, so one handler
// serves both.
String TNVPieLegend::NameText(TGraphValue* value) {
  String texte = value->ValName;
  if (FGraph && FGraph->OnValueDrawTxtEvent) FGraph->OnValueDrawTxtEvent(FGraph, value, texte);
  return texte;
}

// 12 gives "12" and 12.5 gives "12.50". Percentages and the total are passed with a null value,
// which keeps the format handler out.
String TNVPieLegend::ValueText(TGraphValue* value, double number) {
  const double entier = std::trunc(number);
  String texte = number - entier > 0 ? Format(u"%.2f", number) : Format(u"%d", static_cast<int64_t>(entier));
  if (value && FGraph && FGraph->OnFormatColValEvent) FGraph->OnFormatColValEvent(FGraph, value, texte);
  return texte;
}

// Draws one row and returns the y of the next. When measuring it paints nothing, but it still
// moves y on by the same amount, so the measured height fits the drawn one.
int TNVPieLegend::DrawRow(TGraphValue* value, int y, bool box, bool columns, bool bold, bool cross,
                          const Colonnes& largeurs) {
  TCanvas* c = GetDrawCanvas();
  const int m = Scale(2), boite = Scale(14), th = c->TextHeight(u"0");
  c->Font().SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
  if (!FMeasuring) {
    if (box) {
      c->Pen().Color = clGray;
      c->Pen().Width = 1;
      if (value->ValColor == clNone) c->Brush().Style = bsClear;
      else {
        c->Brush().Style = bsSolid;
        c->Brush().Color = value->ValColor;
      }
      const TRect r{m, y, m + th, y + th};
      c->Rectangle(r);
      if (cross) {
        c->MoveTo(r.Left, r.Top);
        c->LineTo(r.Right, r.Bottom);
        // LineTo leaves out its last pixel, so this diagonal starts one pixel inside and aims one
        // pixel past the corner.
        c->MoveTo(r.Right - 1, r.Top);
        c->LineTo(r.Left - 1, r.Bottom);
      }
    }
    c->Brush().Style = bsClear;
    c->Font().SetColor(Font().Color());
    const int xNom = m + th + m;
    c->TextOut(xNom, y, NameText(value));
    if (columns && FColumns.Contains(colVal)) {
      c->Font().SetStyle({fsBold});
      const String v = ValueText(value, value->ValDoubleNoNan());
      // Numbers are aligned on their right edge. With m 2, boite 14, a text height of 16, a name
      // column of 60 and a value column of 30, names start at 20 and values end at 20 + 60 + 14 +
      // 30 = 124.
      const int finValeur = xNom + largeurs.nom + boite + largeurs.valeur;
      c->TextOut(finValeur - c->TextWidth(v), y, v);
      c->Font().SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
    }
    if (columns && FColumns.Contains(colPercent)) {
      c->Font().SetStyle({});
      String p = ValueText(nullptr, value->ValPerCent) + u"%";
      const int finPourcent = xNom + largeurs.nom + boite + (FColumns.Contains(colVal) ? largeurs.valeur + m : 0) +
                              largeurs.pourcent + m;
      c->TextOut(finPourcent - c->TextWidth(p), y, p);
    }
    c->Brush().Style = bsSolid;
  }
  // The whole width of the row answers the mouse, not just its text.
  value->ValPieInfo.ValLgdRect = TRect{0, y, std::max(Width(), FSizes.cx), y + th};
  return y + th + m;
}

void TNVPieLegend::DrawContent(int width, int height) {
  TCanvas* c = GetDrawCanvas();
  // Measuring skips the inherited call, so the buffer is neither resized nor cleared. The font has
  // to be set here for the widths to be right.
  if (FMeasuring) {
    FSizes = TSize{0, 0};
    c->Font() = Font();
  } else {
    TNVDoubleBufferedCtrl::DrawContent(width, height);
  }
  PoliceGardee garde(c);
  const int m = Scale(2), boite = Scale(14);
  const int th = c->TextHeight(u"0");
  int y = m;
  if (FGraph) {
    TNVPieGraph& g = *FGraph;
    TSerie& serie = *g.FSerie;
    Colonnes larg;
    c->Font().SetStyle({});
    larg.nom = c->TextWidth(LoadResString(SNVPieTotal));
    larg.valeur = 0;
    larg.pourcent = c->TextWidth(u"0");
    // Widens the columns to fit one value. Values are measured in bold because DrawRow draws them
    // in bold.
    auto mesurer = [&](TGraphValue* v) {
      c->Font().SetStyle({});
      larg.nom = std::max(larg.nom, c->TextWidth(NameText(v)));
      larg.pourcent = std::max(larg.pourcent, c->TextWidth(ValueText(nullptr, v->ValPerCent) + u"%"));
      c->Font().SetStyle({fsBold});
      larg.valeur = std::max(larg.valeur, c->TextWidth(ValueText(v, v->ValDoubleNoNan())));
    };
    c->Font().SetStyle({fsBold});
    // The value column must also hold the total, usually its widest number.
    larg.valeur = std::max(c->TextWidth(u"0"), c->TextWidth(ValueText(nullptr, g.FTotal)));
    for (int i = 0; i < serie.Count(); ++i) mesurer(serie.Items(i));
    if (g.FOthers->ValDouble != 0) mesurer(g.FOthers.get());

    int largeurTitre = 0;
    if (!Caption().empty()) {
      c->Font().SetStyle({fsBold});
      largeurTitre = 2 * boite + c->TextWidth(Caption());
      if (!FMeasuring) {
        const int x = (std::max(width, largeurTitre) - largeurTitre) / 2;
        c->Brush().Color = g.FTitleColor;
        c->Brush().Style = bsSolid;
        c->Pen().Color = g.FTitleColor;
        c->Rectangle(TRect{x, m, x + largeurTitre, m + th + m});
        c->Brush().Style = bsClear;
        c->Font().SetColor(g.FTitleFontColor);
        c->TextOut(x + boite, m + m / 2, Caption());
        c->Brush().Style = bsSolid;
      }
      // Rows start below the title in both modes, so measuring and painting agree.
      y = 2 * th;
    }
    if (FMeasuring) {
      FSizes.cx = std::max(largeurTitre, th + larg.nom + larg.valeur + 2 * boite + 4 * m);
      if (FColumns.Contains(colPercent)) FSizes.cx += larg.pourcent + m;
    }
    const int debutLignes = y;
    auto nulle = [](TGraphValue* v) { return v->ValDoubleNoNan() == 0; };
    for (int i = 0; i < serie.Count(); ++i) {
      TGraphValue* v = serie.Items(i);
      // Zero values and grouped ones are left out of the main list. Their old rectangles are
      // cleared so that ValueAt does not find a row that is gone.
      if (v->ValPieInfo.ValGrouped || nulle(v)) {
        v->ValPieInfo.ValLgdRect = TRect{};
        continue;
      }
      y = DrawRow(v, y, true, true, false, false, larg);
    }
    g.FOthers->ValPieInfo.ValLgdRect = TRect{};
    if (g.FOthers->ValDouble != 0 && !std::isnan(g.FOthers->ValDouble)) {
      y += boite / 2;
      y = DrawRow(g.FOthers.get(), y, true, true, true, false, larg);
      // The grouped values are listed under "others" without a colour box, since they have no
      // slice of their own.
      for (int i = 0; i < serie.Count(); ++i)
        if (serie.Items(i)->ValPieInfo.ValGrouped && !nulle(serie.Items(i)))
          y = DrawRow(serie.Items(i), y, false, true, false, false, larg);
    }
    bool avecNulles = false;
    for (int i = 0; i < serie.Count(); ++i) avecNulles = avecNulles || nulle(serie.Items(i));
    if (FDrawNullValues && avecNulles) {
      y += boite / 2;
      // A temporary value serves as the heading of the zero values: a crossed box in the
      // background colour, without figures. The rows below it show names only.
      TGraphValue entete;
      entete.ValName = LoadResString(SNVPieValeursNulles);
      entete.ValColor = Color();
      y = DrawRow(&entete, y, true, false, true, true, larg);
      for (int i = 0; i < serie.Count(); ++i)
        if (nulle(serie.Items(i))) y = DrawRow(serie.Items(i), y, true, false, false, false, larg);
    }
    if (FColumns.Contains(colVal)) {
      y += boite / 2;
      const int xNom = m + th + m;
      if (!FMeasuring) {
        if (g.FTotal > 0) {
          c->Pen().Color = clSilver;
          c->Pen().Width = 1;
          const int x1 = xNom + larg.nom + boite / 2;
          c->MoveTo(x1, debutLignes);
          // The column lines start below the title and run down through the total row.
          c->LineTo(x1, y + th);
          if (FColumns.Contains(colPercent)) {
            const int x2 = xNom + larg.nom + boite + larg.valeur + m / 2 + 1;
            c->MoveTo(x2, debutLignes);
            c->LineTo(x2, y + th);
          }
        }
        c->Brush().Style = bsClear;
        c->Font().SetColor(clBlack);
        c->Font().SetStyle({fsBold});
        const String total = LoadResString(SNVPieTotal);
        c->TextOut(xNom + larg.nom - c->TextWidth(total), y, total);
        const String valeur = ValueText(nullptr, g.FTotal);
        const int debutValeur = xNom + larg.nom + boite;
        c->TextOut(debutValeur + (larg.valeur - c->TextWidth(valeur)) / 2, y, valeur);
        c->Brush().Style = bsSolid;
      }
      y += th;
    }
    if (FMeasuring) FSizes.cy = y + m;
  } else if (FMeasuring) {
    // Without a chart nothing is listed, so Repaint shrinks a free dimension to one text height.
    FSizes = TSize{0, 0};
  }
  if (!FMeasuring && !FEdges.Empty()) {
    // The extra text height is the one Repaint adds to the measured size, so the edges follow the
    // border of an auto-sized legend.
    const TRect r{0, 0, std::min(width, FSizes.cx + th), std::min(height, FSizes.cy + th)};
    c->Pen().Color = FEdgeClr;
    c->Pen().Width = 1;
    if (FEdges.Contains(beLeft)) {
      c->MoveTo(r.Left, r.Top);
      c->LineTo(r.Left, r.Bottom);
    }
    if (FEdges.Contains(beTop)) {
      c->MoveTo(r.Left, r.Top);
      c->LineTo(r.Right, r.Top);
    }
    if (FEdges.Contains(beRight)) {
      // The right and bottom bounds lie just outside the frame, so these lines are drawn one pixel
      // inside.
      c->MoveTo(r.Right - 1, r.Top);
      c->LineTo(r.Right - 1, r.Bottom);
    }
    if (FEdges.Contains(beBottom)) {
      c->MoveTo(r.Left, r.Bottom - 1);
      c->LineTo(r.Right, r.Bottom - 1);
    }
  }
}

// An auto-sized legend first measures its content, then takes on the new size, and only then has
// its buffer redrawn. A legend that fills its parent skips the measuring.
void TNVPieLegend::Repaint() {
  if (FAutoSize && Align() != alClient) {
    FMeasuring = true;
    try {
      DrawContent(Width(), Height());
    } catch (...) {
      // If the flag stayed on after an exception, the next real drawing would paint nothing.
      FMeasuring = false;
      throw;
    }
    FMeasuring = false;
    const int th = GetDrawCanvas()->TextHeight(u"0");
    int w = Width(), h = Height();
    // The parent sets the width of a legend aligned to the top or bottom, and the height of one
    // aligned left or right, so only the free dimension is fitted.
    if (Align() != alTop && Align() != alBottom) w = th + FSizes.cx;
    if (Align() != alLeft && Align() != alRight) h = th + FSizes.cy;
    if (FGraph) SetShowHint(FGraph->ShowHint());
    // Bounds are set only on a real change, to avoid needless resize handling at each repaint.
    if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
  }
  TNVDoubleBufferedCtrl::Repaint();
}

void TNVPieLegend::MouseMove(TShiftState shift, int x, int y) {
  TNVDoubleBufferedCtrl::MouseMove(shift, x, y);
  // Pointing at a row highlights its slice in the chart. Between rows ValueAt gives null, which
  // removes the highlight.
  if (FGraph) FGraph->SetHotValue(ValueAt(x, y));
}

void TNVPieLegend::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CM_MOUSELEAVE:
      TNVDoubleBufferedCtrl::WndProc(m);
      if (FGraph) FGraph->SetHotValue(nullptr);
      return;
    case CM_HINTSHOW: {
      TNVDoubleBufferedCtrl::WndProc(m);
      auto& info = *reinterpret_cast<THintInfo*>(m.LParam);
      info.HintMaxWidth = 400;
      info.HideTimeout = 1000;
      info.ReshowTimeout = 1500;
      TGraphValue* v = ValueAt(info.CursorPos.X, info.CursorPos.Y);
      // The chart builds the text, so a row and its slice show the same hint and go through the
      // same handler.
      info.HintStr = v && FGraph ? FGraph->BuildHint(v) : String();
      m.Result = 0;
      return;
    }
    default: break;
  }
  TNVDoubleBufferedCtrl::WndProc(m);
}
