/*
 * Draws a bevelled, captioned container and keeps its children inside the bevels. AdjustClientRect
 * and Paint read the same bevel fields: the first shrinks the rectangle left to the children, the
 * second draws rings of that same width, so the two have to change together. Setters that affect
 * the layout realign the children before they repaint, and those that affect only the look just
 * repaint.
 */
#include "platform/forms/controls/Panel.h"

#include "platform/forms/controls/Themes.h"

namespace forms {

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  controlStyle_ = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                csDoubleClicks, csReplicatable, csParentBackground};
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TCustomPanel::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  if (borderStyle_ == bsSingle) params.Style |= WS_BORDER;
}

void TCustomPanel::SetBorderStyle(TFormBorderStyle v) {
  // A panel's border is a line or nothing.
  if (v != bsSingle) v = bsNone;
  // Compared after the other styles have been folded to bsNone, so asking a borderless panel for
  // one of them does nothing.
  if (v == borderStyle_) return;
  borderStyle_ = v;
  FrameChanged();
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelOuter(TBevelCut v) {
  if (v == bevelOuter_) return;
  bevelOuter_ = v;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelInner(TBevelCut v) {
  if (v == bevelInner_) return;
  bevelInner_ = v;
  Realign();
  Invalidate();
}
void TCustomPanel::SetBevelWidth(int v) {
  if (v == bevelWidth_) return;
  bevelWidth_ = v;
  Realign();
  Invalidate();
}
void TCustomPanel::SetAlignment(TTextAlign v) {
  alignment_ = v;
  Invalidate();
}
void TCustomPanel::SetShowCaption(bool v) {
  showCaption_ = v;
  Invalidate();
}

void TCustomPanel::SetVerticalAlignment(TVerticalAlignment v) {
  verticalAlignment_ = v;
  Invalidate();
}

void TCustomPanel::SetParentBackground(bool v) {
  if (v)
    controlStyle_.Include(csParentBackground);
  else
    controlStyle_.Exclude(csParentBackground);
  Invalidate();
}

void TCustomPanel::AdjustClientRect(TRect& rect) {
  TCustomControl::AdjustClientRect(rect);
  // bvSpace takes room here just like a drawn bevel. With both bevels present and a width of 2,
  // the children lose 4 pixels on each side.
  int bevel = 0;
  if (bevelOuter_ != bvNone) bevel += bevelWidth_;
  if (bevelInner_ != bvNone) bevel += bevelWidth_;
  rect = rect.Inflate(-bevel, -bevel);
}

void TCustomPanel::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  c.Brush().Style = bsSolid;
  c.Brush().Color = StylePaints(this, seClient) ? clBtnFace : Color();
  c.FillRect(r);
  // Each pass shrinks r by a pixel, so the inner bevel starts where the outer one ended and the
  // caption gets what is left.
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    for (int i = 0; i < bevelWidth_; ++i) {
      if (cut != bvSpace) ThemePainter().DrawBevel(c, r, cut == bvRaised);
      r = r.Inflate(-1, -1);
    }
  };
  bevel(bevelOuter_);
  bevel(bevelInner_);
  if (showCaption_ && !Caption().empty()) {
    c.Brush().Style = bsClear;
    c.Font() = Font();
    c.Font().SetColor(Enabled() ? ControlColor(this, seFont, Font().Color(), scButtonText) : clGrayText);
    UINT format = DT_EXPANDTABS | DT_SINGLELINE;
    format |= alignment_ == taCenter ? DT_CENTER : alignment_ == taRightJustify ? DT_RIGHT : DT_LEFT;
    format |= verticalAlignment_ == taVerticalCenter ? DT_VCENTER : verticalAlignment_ == taAlignBottom ? DT_BOTTOM : DT_TOP;
    TRect text = r.Inflate(-BorderWidth(), -BorderWidth());
    c.DrawText(Caption(), text, format);
  }
}

}  // namespace forms
