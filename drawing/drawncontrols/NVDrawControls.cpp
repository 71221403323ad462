/*
 * Gives windowless controls their shared painting, mouse and sizing logic. Setters and mouse
 * handlers lead to Repaint, which fills the background and then calls SetHot, and SetHot records
 * the hot state and calls the subclass's Paint. The flags decide where drawing goes: hot or direct
 * controls use the window canvas, others the ordinary one. A click needs a preceding MouseDown,
 * since Click does nothing without the pressed state and ends by releasing it through MouseUp.
 */
#include "drawing/drawncontrols/NVDrawControls.h"

#include "drawing/colours/NVCouleursHLS.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDpiScaling.h"

using namespace forms;

TDrawControl::TDrawControl(TWinControl* owner, TCanvas* canvas, TCanvas* windowCanvas, bool direct, TCursor cursor)
    : TAvecInterfaces(false), FCanvas(canvas), FWindowCanvas(windowCanvas), FOwner(owner), FCursor(cursor) {
  FFlags = direct ? kDirect : 0;
  MeasureCharSize();
}

TDrawControl::~TDrawControl() = default;

// InitControl runs here because a virtual call made in the constructor would not reach the
// subclass's override.
void TDrawControl::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  InitControl();
}

void TDrawControl::AvantDestruction() {
  TAvecInterfaces::AvantDestruction();
  // The owner is notified before DoneControl, so its handler still sees the control's resources in
  // place.
  if (FOnDestroy) FOnDestroy(this);
  DoneControl();
}

void TDrawControl::MeasureCharSize() {
  TCanvas* c = FCanvas ? FCanvas : FWindowCanvas;
  FCharSize = c ? c->TextExtent(u"0") : TSize{};
}

TCursor TDrawControl::GetCursor() { return FEnabled ? FCursor : crDefault; }

TColor TDrawControl::GetCanvasColor() {
  TCanvas* c = GetDrawCanvas();
  if (!c || c->Brush().Style == bsClear) return clNone;
  return c->Brush().Color;
}

void TDrawControl::PaintBackground() {
  TCanvas* c = GetDrawCanvas();
  if (!c) return;
  c->Brush().Color = FColors.FClientColor != clNone ? FColors.FClientColor : CouleurFondControle();
  c->Brush().Style = bsSolid;
  c->FillRect(GetBoundsRect());
}

TRect TDrawControl::GetBoundsRect() {
  const TPoint p = FPosition;
  return TRect::Bounds(p.X, p.Y, GetActualWidth(), GetActualHeight());
}

// A refused move leaves everything unchanged. Unless SetColors fixed a background, the colour is
// sampled again from the canvas brush, and clNone results when that brush is clear. Hot or direct
// controls are not repainted here.
void TDrawControl::SetPosition(TPoint p) {
  if (OnCanMove && !OnCanMove(this)) return;
  FPosition = p;
  if (!FBackgroundFixed) FColors.FClientColor = GetCanvasColor();
  if (FFlags == 0) Repaint();
}

void TDrawControl::SetCaption(StringView caption) {
  if (caption == FCaption) return;
  FCaption = String(caption);
  Repaint();
}

void TDrawControl::SetEnabled(bool value) {
  FEnabled = value;
  Repaint();
}

void TDrawControl::SetVisible(bool value) {
  FFlags &= static_cast<uint8_t>(~kHot);
  FVisible = value;
}

// The background must come first, as Paint draws over it. The guard resets FFondRepeint even if
// Paint raises.
void TDrawControl::Repaint() {
  if (!GetVisible() || (OnCanPaint && !OnCanPaint(this))) return;
  PaintBackground();
  // The background just painted erased what a hot paint would draw over.
  FFondRepeint = true;
  struct Clear {
    bool& f;
    ~Clear() { f = false; }
  } clear{FFondRepeint};
  if (GetVisible()) SetHot(FMouseDown, FCharSize);
  if (OnAfterPaint) OnAfterPaint(this);
}

void TDrawControl::MouseDown(uint16_t, int x, int y) {
  if (!FEnabled) {
    ResetMouse();
    return;
  }
  FMouseDown = true;
  FMouseDownPoint = {x, y};
  Repaint();
}

void TDrawControl::MouseMove(uint16_t, int, int) { FFlags |= kHot; }

bool TDrawControl::MouseUp(uint16_t, int, int) {
  const bool pressed = FMouseDown;
  if (pressed) {
    ResetMouse();
    Repaint();
  }
  return pressed;
}

String TDrawControl::GetHintAt(int, int) { return HintOrCaption(FHint, FCaption, FCaptionRect); }

void TDrawControl::Click(int, int) {
  if (!FEnabled || !FMouseDown) return;
  // The destructor releases the press and repaints even when the click handler raises.
  struct Release {
    TDrawControl* c;
    ~Release() { c->MouseUp(8, c->FMouseDownPoint.X, c->FMouseDownPoint.Y); }
  } release{this};
  if (FOnClick) FOnClick(this);
}

void TDrawControl::BeginPressLock() {
  FDown = true;
  SetHot(true, FCharSize);
}

void TDrawControl::EndPressLock() {
  FDown = false;
  SetHot(false, FCharSize);
}

TRect TDrawControl::GetScreenRect() {
  const TPoint o = GetScreenOrigin();
  return TRect::Bounds(o.X, o.Y, GetActualWidth(), GetActualHeight());
}

TPoint TDrawControl::GetDropDownPoint() {
  const TPoint o = GetScreenOrigin();
  return {o.X, o.Y + GetActualHeight()};
}

bool TDrawControl::PtInControl(TPoint p) { return GetVisible() && GetBoundsRect().Contains(p); }

void TDrawControl::SetHot(bool hot, const TSize& charSize) {
  FCharSize = charSize;
  if (!GetVisible()) return;
  if (hot)
    FFlags |= kHot;
  else
    FFlags &= static_cast<uint8_t>(~kHot);
  // Clears the previous caption area, so a Paint that places no caption leaves it empty for
  // HintOrCaption.
  FCaptionRect = TRect{};
  Paint();
}

// Writes FPosition directly to bypass the OnCanMove check and the repaint in SetPosition. The
// position is restored even if painting raises, but the hot state stays as passed.
void TDrawControl::PaintAt(TPoint p, bool hot) {
  const TPoint saved = FPosition;
  FPosition = p;
  struct Restore {
    TDrawControl* c;
    TPoint p;
    ~Restore() { c->FPosition = p; }
  } restore{this, saved};
  SetHot(hot, FCharSize);
}

int TDrawControl::GetWidth() {
  if (FFixedWidth < 1) return AutoWidth();
  return ScaleValue(ScaleByFontHeight(FFixedWidth));
}

// The cast drops the fraction: 25 at a scale of 1.25 gives 31.
int TDrawControl::ScaleValue(int value) {
  if (!OnGetScale) return value;
  return static_cast<int>(value * OnGetScale(this));
}

TColor TDrawControl::GetTextColor(bool enabled) {
  return FColors.FFontColor != clNone ? FColors.FFontColor : CouleurTexte(enabled);
}

void TDrawControl::SetColors(const TCtrlColors& colors) {
  FColors = colors;
  FBackgroundFixed = colors.FClientColor != clNone;
}

TCanvas* TDrawControl::GetDrawCanvas() { return (FFlags & (kHot | kDirect)) ? FWindowCanvas : FCanvas; }

// The font is set up first so that explicit colours override it. A background without a font
// colour gets a contrasting text colour. Texts are measured again only when the font size differs
// from the last one seen.
void TDrawControl::PrepareCanvas() {
  TCanvas* c = GetDrawCanvas();
  if (!c) return;
  if (OnGetFont)
    OnGetFont(this);
  else
    InitDefaultFont(&c->Font());
  if (FColors.FFontColor != clNone) c->Font().SetColor(FColors.FFontColor);
  if (FColors.FClientColor != clNone) {
    c->Brush().Color = FColors.FClientColor;
    if (FColors.FFontColor == clNone) c->Font().SetColor(ContrastTextColor(FColors.FClientColor));
  }
  if (FColors.FBorderColor != clNone) c->Pen().Color = FColors.FBorderColor;
  if (c->Font().Size() != FFontSize) {
    FFontSize = c->Font().Size();
    MeasureText();
  }
}

void TDrawControl::ResetMouse() {
  FMouseDown = false;
  FMouseDownPoint = {-1, -1};
  FFlags &= static_cast<uint8_t>(~kHot);
}

TPoint TDrawControl::GetScreenOrigin() {
  const TRect b = GetBoundsRect();
  return {FOffset.X + b.Left, FOffset.Y + b.Top};
}

void TDrawControl::SetCanvases(TCanvas* canvas, TCanvas* windowCanvas) {
  FCanvas = canvas;
  FWindowCanvas = windowCanvas;
  MeasureCharSize();
}

// The position goes last because it may repaint, which needs the new size. If OnCanMove refuses,
// the new size still stands.
void TDrawControl::SetBounds(int x, int y, int width, int height) {
  SetWidth(width);
  SetHeight(height);
  SetPosition({x, y});
}

// An explicit hint wins. Otherwise the caption is returned once it fills or exceeds its area: 80
// pixels of text in a 60-pixel area gives the caption, 50 gives an empty string.
String TDrawControl::HintOrCaption(const String& hint, const String& caption, const TRect& rect) {
  MeasureText();
  if (!hint.empty()) return hint;
  TCanvas* c = GetDrawCanvas();
  const int width = c ? c->TextWidth(caption) : 0;
  if (width < rect.Width()) return {};
  return caption;
}
