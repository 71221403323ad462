/*
 * Shows a hint's text in a popup window of its own. CalcHintRect measures with the same font,
 * margins, one-pixel border and word wrapping that Paint draws with, so a change to one needs the
 * same change in the other. ActivateHint places and shows the window; ReleaseHandle hides it and
 * destroys the handle, which the next ActivateHint creates again.
 */
#include "platform/forms/controls/HintWindow.h"

#include "platform/forms/controls/Themes.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/qt/Backend.h"

namespace forms {

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
  controlStyle_ = TControlStyle{csOpaque};
  InitVisible(false);
  SetColor(clInfoBk);
  SetParentFont(false);
  Font() = Screen()->HintFont();
}

THintWindow::~THintWindow() {
  // The handle goes while this class's overrides still apply; in the base destructor they no
  // longer would.
  Destroying();
  DestroyHandle();
}

void THintWindow::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // Replaces the base's style outright, whereas the extended style is only added to.
  params.Style = WS_POPUP;
  params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
}

bool THintWindow::Showing() const { return active_ && HandleAllocated(); }

TRect THintWindow::TextMargins() const {
  const int h = MulDiv(4, CurrentPPI(), 96), v = MulDiv(2, CurrentPPI(), 96);
  return TRect{h, v, h, v};
}

TRect THintWindow::CalcHintRect(int maxWidth, StringView hint, void*) {
  TCanvas& c = Canvas();
  c.Font() = Font();
  const TRect m = TextMargins();
  // At 96 PPI a maxWidth of 200 leaves 200 - 4 - 4 - 2 = 190 for the text; a maxWidth below the
  // margins still gives a width of 1.
  TRect r{0, 0, std::max(1, maxWidth - m.Left - m.Right - 2), 0};
  c.DrawText(hint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  // The text, its margins and a one-pixel border.
  return TRect{0, 0, r.Width() + m.Left + m.Right + 2, r.Height() + m.Top + m.Bottom + 2};
}

void THintWindow::ActivateHint(const TRect& rect, StringView hint) {
  TRect r = rect;
  // Kept on the screen the pointer is on.
  const TRect work = Screen()->MonitorFromPoint(rect.TopLeft())->WorkareaRect();
  // Right is corrected before left, and bottom before top, so a hint larger than the work area
  // keeps its top-left corner visible.
  if (r.Right > work.Right) r = r.Offset(work.Right - r.Right, 0);
  if (r.Left < work.Left) r = r.Offset(work.Left - r.Left, 0);
  if (r.Bottom > work.Bottom) r = r.Offset(0, work.Bottom - r.Bottom);
  if (r.Top < work.Top) r = r.Offset(0, work.Top - r.Top);
  SetCaption(hint);
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  // The handle must exist before the widget is shown below.
  HandleNeeded();
  active_ = true;
  InitVisible(true);
  qt::SetWidgetVisible(Widget(), true);
  Invalidate();
  Update();
}

void THintWindow::ActivateHintData(const TRect& rect, StringView hint, void*) { ActivateHint(rect, hint); }

void THintWindow::ReleaseHandle() {
  active_ = false;
  InitVisible(false);
  if (Widget()) qt::SetWidgetVisible(Widget(), false);
  DestroyHandle();
}

bool THintWindow::ShouldHideHint() { return true; }

void THintWindow::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  ThemePainter().DrawHint(c, r);
  // A colour of the hint's own fills only the inside, leaving the border DrawHint drew.
  if (Color() != clInfoBk && !StylePaints(this, seClient)) {
    c.Brush().Color = Color();
    c.FillRect(r.Inflate(-1, -1));
  }
  const TRect m = TextMargins();
  TRect text{r.Left + 1 + m.Left, r.Top + 1 + m.Top, r.Right - 1 - m.Right, r.Bottom - 1 - m.Bottom};
  c.Brush().Style = bsClear;
  c.Font() = Font();
  c.Font().SetColor(ControlColor(this, seFont, Font().Color(), scHintText));
  c.DrawText(Caption(), text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

void THintWindow::Dispatch(TMessage& m) {
  // Hit tests pass through, so the mouse reaches what lies under the hint.
  if (m.Msg == WM_NCHITTEST) {
    m.Result = HTTRANSPARENT;
    return;
  }
  TCustomControl::Dispatch(m);
}

}  // namespace forms
