// TNVPieGraph: one series of values as a pie or a doughnut, with labels,
// leader lines, percentages, a title, the slice under the mouse enlarged, a
// selected slice, small values grouped into "Autres", rotation with the wheel,
// selection with the arrow keys, clickable mode icons, hints, and an optional
// chart drawn inside the doughnut's hole. TNVPieLegend lists the same values
// with colour boxes, values and percentages. Both draw into the
// double-buffered control's buffer.
//
// The share of a value is its magnitude over the sum of the magnitudes: a
// negative value takes the slice of its absolute value (its percentage keeps
// the sign), so the slices always make one turn.
#pragma once

#include <memory>

#include "controls/charts/NVDoubleBufferedCtrl.h"
#include "drawing/charts/NVGraphObjects.h"

namespace forms {
// A forward declaration is enough because FillHint takes the structure by reference; the full
// definition is needed only where its fields are read.
struct THintInfo;
}

NV_RESOURCESTRING(SNVPieAutres, u"Autres");
NV_RESOURCESTRING(SNVPieModeCamembert, u"Mode camembert");
NV_RESOURCESTRING(SNVPieModeBeignet, u"Mode beignet");
NV_RESOURCESTRING(SNVPieTotal, u"Total");
NV_RESOURCESTRING(SNVPieValeursNulles, u"Valeurs nulles");

// The graph and the legend hold pointers to each other, so one name has to be known before its
// class. Inline code in TNVPieGraph can pass a TNVPieLegend pointer along but cannot reach into
// it, as the type is still incomplete there.
class TNVPieLegend;

NV_ENUM(TPieOrientation, CounterClockWise, ClockWise);
NV_ENUM(TPieTextStyle, tsNormal, tsAngular);
NV_ENUM(TPieColumn, colVal, colPercent);
using TPieColumns = TSet<TPieColumn>;
NV_ENUM(TPieEdge, beLeft, beTop, beRight, beBottom);
using TPieEdges = TSet<TPieEdge>;

using TValueClickEvent = TDelegate<void(TObject* sender, TGraphValue* value, int x, int y)>;
using TValueHintEvent = TDelegate<void(TObject* sender, TGraphValue* value, bool& show, String& hint)>;
using TValueDrawTxtEvent = TDelegate<void(TObject* sender, TGraphValue* value, String& text)>;
using TValueDonutEvent = TDelegate<bool(TObject* sender, TGraphValue* value, String& valText, String& valDesc)>;

// The graph owns its series and the separate value for the grouped slice through unique_ptr. The
// legend, the inner chart, the outer chart, the hot value and the selected value are plain
// pointers that keep nothing alive, so each must be reset before its target is freed.
class TNVPieGraph : public TNVDoubleBufferedCtrl {
  NV_OBJET(TNVPieGraph, TNVDoubleBufferedCtrl);

 public:
  // The three bytes are equal, so this grey is the same whether red is held in the low or the high
  // byte.
  static constexpr forms::TColor kCouleurFond = 0xF8F8F8;

  explicit TNVPieGraph(TComponent* owner);
  ~TNVPieGraph() override;

  // ---- Properties
  TNVPieLegend* Legend() const { return FLegend; }
  void SetLegend(TNVPieLegend* legend);
  // The answer can differ from what SetDonutMode stored: with labels and values both off the chart
  // counts as a doughnut even if FDonutMode is false. For example, FDonutMode false, FDrawLabels
  // false and FDrawValues true gives false; turning FDrawValues off as well gives true. Code that
  // needs the effective shape should call this rather than read the field.
  bool DonutMode() const { return FDonutMode || (!FDrawLabels && !FDrawValues); }
  void SetDonutMode(bool value);
  TPieOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TPieOrientation value);
  bool DrawLabels() const { return FDrawLabels; }
  void SetDrawLabels(bool value);
  bool DrawLines() const { return FDrawLines; }
  void SetDrawLines(bool value);
  bool DrawValues() const { return FDrawValues; }
  void SetDrawValues(bool value);
  bool ContrastedText() const { return FContrastedText; }
  void SetContrastedText(bool value);
  TPieTextStyle TextStyle() const { return FTextStyle; }
  void SetTextStyle(TPieTextStyle value);
  int ValuesSpacePerCent() const { return FValuesSpacePerCent; }
  void SetValuesSpacePerCent(int value);
  double RegroupAngleLessThan() const { return FRegroupAngleLessThan; }
  void SetRegroupAngleLessThan(double value);
  double StartAtAngle() const { return FStartAtAngle; }
  // Kept within -360 .. 360, a negative angle taken as its positive equal.
  void SetStartAtAngle(double value);
  int TitleFontSize() const { return FTitleFontSize; }
  void SetTitleFontSize(int value);
  // clNone means "use the control's own Color()". The fallback is worked out at each call, so a
  // line colour left at clNone follows later changes of that colour.
  forms::TColor GetLineColor() const { return FLineColor == forms::clNone ? Color() : FLineColor; }
  // Only stores the colour and asks for no redraw, so the change shows the next time the chart is
  // drawn.
  void SetLineColor(forms::TColor value) { FLineColor = value; }
  forms::TColor OthersColor() const { return FOthersColor; }
  forms::TColor TitleColor() const { return FTitleColor; }
  forms::TColor TitleFontColor() const { return FTitleFontColor; }
  void SetShowFrame(bool value);
  // Only stores the value, with no range check and no redraw here; the caller has to pass a
  // sensible radius and trigger the drawing.
  void SetHoleRadius(int value) { FHoleRadius = value; }
  // A chart drawn in this one's hole (not owned).
  void SetInnerGraph(TNVPieGraph* graph);
  TNVPieGraph* InnerGraph() const { return FInnerGraph; }

  // Gives the live series, not a copy. It must not be used after the graph is destroyed, since the
  // graph owns it.
  TSerie& Serie() { return *FSerie; }
  TGraphValue& Others() { return *FOthers; }
  // Returns the stored sum instead of adding the values up, so it is only as recent as the last
  // calculation that wrote FTotal.
  double Total() const { return FTotal; }
  TGraphValue* HotValue() const { return FHotValue; }
  TGraphValue* SelectedValue() const { return FSelectedValue; }
  forms::TPoint Center() const { return FCenter; }
  int Radius() const { return FRadius; }
  // Returned by reference, so a caller that keeps the reference sees later layouts; take a copy to
  // compare the rectangle before and after a change.
  const forms::TRect& PieRect() const { return FPieRect; }
  const forms::TRect& HoleRect() const { return FHoleRect; }
  forms::TRect PieIconRect() const { return FPieIconRect; }
  forms::TRect DonutIconRect() const { return FDonutIconRect; }
  int TextHeight() const { return FTextHeight; }

  TValueClickEvent OnValueClick;
  TValueClickEvent OnValueDblClick;
  // Both show and hint are passed by reference, so a handler can suppress the hint or replace its
  // text.
  TValueHintEvent OnValueHint;
  TValueDrawTxtEvent OnValueDrawTxtEvent;
  TValueDrawTxtEvent OnFormatColValEvent;
  // Unlike the other value events this one returns a bool, and it hands back two texts through its
  // reference parameters.
  TValueDonutEvent OnValueDonut;

  // ---- Operations
  void Assign(const TNVPieGraph& source);
  void SelectValue(TGraphValue* value, bool fireClick);
  void ClearSelection();
  void SelectPrevious();
  void SelectNext();
  TGraphValue* ValueAt(int x, int y);
  TGraphValue* ValueAtAngle(double angle);
  void SetHotValue(TGraphValue* value);
  // True only when the chart neither holds an inner chart nor sits inside another one; either link
  // alone makes it false.
  bool IsStandalone() const { return !FInnerGraph && !FOuterGraph; }
  // Draws this chart into the host's buffer, in `rect`.
  void DrawInto(TNVPieGraph* host, const forms::TRect& rect);
  // The point on the circle at a running sum of magnitudes, `factor` times the radius out.
  forms::TPoint PointAtPosition(double position, double factor) const;
  void ComputePercents();
  // The value's hint: "name\r\nvalue/total (percentage%)", as OnValueHint leaves it.
  String BuildHint(TGraphValue* value);
  String LabelText(TGraphValue* value);

  void DrawContent(int width, int height) override;
  void Loaded() override;
  void WndProc(forms::TMessage& message) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void KeyDown(uint16_t& key, forms::TShiftState shift) override;
  void MouseDown(forms::TMouseButton button, forms::TShiftState shift, int x, int y) override;
  void MouseMove(forms::TShiftState shift, int x, int y) override;
  void MouseUp(forms::TMouseButton button, forms::TShiftState shift, int x, int y) override;
  bool DoMouseWheelDown(forms::TShiftState shift, forms::TPoint mousePos) override;
  bool DoMouseWheelUp(forms::TShiftState shift, forms::TPoint mousePos) override;

 private:
  // Gives the legend direct access to the private state, so renaming or changing the meaning of a
  // private member here can affect TNVPieLegend too.
  friend class TNVPieLegend;
  void DrawPie();
  // Both position and previous are carried from one call to the next, so values have to be laid
  // out in slice order, starting from fresh variables. With magnitudes 30, 10 and 60 the running
  // sum goes 0, 30, 40, 100, which makes slices of 108, 36 and 216 degrees.
  void LayoutValue(TGraphValue* value, double& position, forms::TPoint& previous);
  void DrawSlice(TGraphValue* value);
  void PrepareValueBrush(TGraphValue* value);
  void DrawLabel(TGraphValue* value);
  void DrawLabelText(int x, int y, StringView text, bool selected);
  void DrawHighlight();
  void DrawModeIcons();
  void Wedge(const forms::TRect& rect, TGraphValue* value, double start, double sweep);
  void Turn(double step, forms::TPoint mousePos);
  void FillHint(forms::THintInfo& info);
  // Shares rest on this absolute value: for 30, -10 and 60 the total is 100, not 80, and the
  // second value takes a tenth of the turn while its percentage stays -10.
  double Magnitude(const TGraphValue* value) const;
  bool BelongsToSerie(const TGraphValue* value) const;

  forms::TColor FLineColor = 0x808080;
  forms::TColor FOthersColor = 0x808080;
  forms::TColor FSelectionColor = forms::clHighlight;
  forms::TColor FFrameColor = forms::clHighlight;
  forms::TColor FTitleColor;
  forms::TColor FTitleFontColor;
  forms::TRect FPieIconRect, FDonutIconRect;
  bool FDrawLabels = true, FDrawLines = true, FDrawValues = true, FContrastedText = false, FDonutMode = false;
  TPieOrientation FOrientation = CounterClockWise;
  TPieTextStyle FTextStyle = tsNormal;
  int FValuesSpacePerCent = 10;
  // No slice has an angle below 0, so the default leaves no value under the threshold.
  double FRegroupAngleLessThan = 0;
  double FStartAtAngle = 0;
  int FTitleFontSize = 8;
  int FTextHeight = 0;
  // This value lives outside FSerie, so a TGraphValue pointer held by the chart is not necessarily
  // an element of the series. Others() dereferences it unchecked, so it must stay set for as long
  // as the graph is in use.
  std::unique_ptr<TGraphValue> FOthers;
  // Borrowed pointer, null when there is none. Removing the value it points to without clearing it
  // first would leave it dangling; the same holds for FSelectedValue.
  TGraphValue* FHotValue = nullptr;
  TGraphValue* FSelectedValue = nullptr;
  forms::TPoint FCenter;
  int FDiameter = 0, FRadius = 0;
  forms::TRect FPieRect, FHoleRect;
  double FTotal = 0;
  bool FShowFrame = false;
  int FHoleRadius = 0;
  TNVPieGraph* FInnerGraph = nullptr;
  TNVPieGraph* FOuterGraph = nullptr;
  forms::TPoint FMouseDownPos, FLastClickPos;
  uint64_t FLastClickTime = 0;
  // Tells whether FLastClickPos and FLastClickTime hold a real click, because their zero starting
  // values could not be told apart from genuine ones.
  bool FHasLastClick = false;
  std::unique_ptr<TSerie> FSerie;
  TNVPieLegend* FLegend = nullptr;
};

// Has no series of its own: it reaches the values through FGraph, which is null until a graph is
// linked, so code here must allow for a legend without a graph.
class TNVPieLegend : public TNVDoubleBufferedCtrl {
  NV_OBJET(TNVPieLegend, TNVDoubleBufferedCtrl);

 public:
  explicit TNVPieLegend(TComponent* owner);
  ~TNVPieLegend() override;

  bool AutoSizeLegend() const { return FAutoSize; }
  // Only stores the flag; neither a new measurement nor a redraw is started here.
  // SetDrawNullValues works the same way.
  void SetAutoSizeLegend(bool value) { FAutoSize = value; }
  TPieEdges Edges() const { return FEdges; }
  void SetEdges(TPieEdges value);
  forms::TColor EdgeClr() const { return FEdgeClr; }
  void SetEdgeClr(forms::TColor value);
  TPieColumns Columns() const { return FColumns; }
  void SetColumns(TPieColumns value);
  bool DrawNullValues() const { return FDrawNullValues; }
  void SetDrawNullValues(bool value) { FDrawNullValues = value; }
  forms::TSize Sizes() const { return FSizes; }
  TNVPieGraph* Graph() const { return FGraph; }

  void Assign(const TNVPieLegend& source);
  TGraphValue* ValueAt(int x, int y);
  void Repaint() override;
  void DrawContent(int width, int height) override;
  void WndProc(forms::TMessage& message) override;

 protected:
  void MouseMove(forms::TShiftState shift, int x, int y) override;

 private:
  // FGraph has no public setter, and this friendship is what lets the graph write it, so both ends
  // of the link can be kept in step from one place.
  friend class TNVPieGraph;
  // Column widths handed to DrawRow as one constant set, so that rows drawn with the same set line
  // up. They start at 0 and have to be filled before use.
  struct Colonnes {
    int nom = 0, valeur = 0, pourcent = 0;
  };
  String NameText(TGraphValue* value);
  // The number is passed apart from the value, so the text can be made for a figure other than the
  // value's own.
  String ValueText(TGraphValue* value, double number);
  int DrawRow(TGraphValue* value, int y, bool box, bool columns, bool bold, bool cross, const Colonnes& widths);

  bool FAutoSize = true;
  TPieEdges FEdges;
  forms::TColor FEdgeClr = forms::clBlack;
  TPieColumns FColumns{colVal, colPercent};
  bool FDrawNullValues = true;
  forms::TSize FSizes;
  // Not owned. It mirrors the graph's FLegend, so when one side is cleared the other has to be
  // cleared too.
  TNVPieGraph* FGraph = nullptr;
  bool FMeasuring = false;
};
