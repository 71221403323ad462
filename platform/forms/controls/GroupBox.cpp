/*
 * Draws a captioned frame and keeps the controls inside it clear of the caption. AdjustClientRect
 * and Paint both take the height of "0" in the box's font as the caption's height, so layout and
 * drawing agree. Dispatch realigns the children when the text or font changes, and answers the
 * caption's hot key.
 */
#include "platform/forms/controls/GroupBox.h"

#include "platform/forms/controls/Menus.h"
#include "platform/forms/controls/Themes.h"

namespace forms {

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
  controlStyle_ = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                csReplicatable, csParentBackground};
  SetBounds(0, 0, 185, 105);
  SetParentColor(true);
}

void TCustomGroupBox::AdjustClientRect(TRect& rect) {
  TCustomControl::AdjustClientRect(rect);
  TCanvas& c = Canvas();
  c.Font() = Font();
  rect.Top += c.TextHeight(u"0");
  rect = rect.Inflate(-2, -2);
}

void TCustomGroupBox::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  c.Brush().Style = bsSolid;
  c.Brush().Color = StylePaints(this, seClient) ? clBtnFace : Color();
  c.FillRect(r);
  c.Font() = Font();
  const int h = c.TextHeight(u"0");
  TRect caption;
  if (!Caption().empty()) {
    TRect calc{0, 0, r.Width(), 0};
    c.DrawText(Caption(), calc, DT_CALCRECT | DT_SINGLELINE);
    const int left = MulDiv(8, CurrentPPI(), 96);
    caption = TRect::Bounds(left, 0, calc.Width() + 2, h);
  }
  // The frame's top edge runs through the middle of the caption line: with h = 16 it starts at y =
  // 8. Without a text, `caption` is still empty here.
  ThemePainter().DrawGroupFrame(c, TRect{r.Left, r.Top + h / 2, r.Right, r.Bottom}, caption);
  if (!caption.IsEmpty()) {
    c.Brush().Style = bsClear;
    c.Font().SetColor(Enabled() ? ControlColor(this, seFont, Font().Color(), scButtonText) : clGrayText);
    TRect text = caption.Offset(1, 0);
    c.DrawText(Caption(), text, DT_LEFT | DT_SINGLELINE);
  }
}

void TCustomGroupBox::Dispatch(TMessage& m) {
  // The key counts as handled even when the box holds no control to focus.
  if (m.Msg == CM_DIALOGCHAR && IsAccel(static_cast<char16_t>(m.WParam), Caption()) && CanFocus()) {
    // The first control of the box takes the focus.
    if (TWinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
    m.Result = 1;
    return;
  }
  if (m.Msg == CM_TEXTCHANGED || m.Msg == CM_FONTCHANGED) Realign();
  TCustomControl::Dispatch(m);
}

}  // namespace forms
