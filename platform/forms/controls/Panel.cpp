#include "platform/forms/controls/Panel.h"

namespace forms {

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
  controlStyle_ = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                csDoubleClicks, csReplicatable, csParentBackground};
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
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

void TCustomPanel::AdjustClientRect(TRect& rect) {
  TCustomControl::AdjustClientRect(rect);
  int bevel = 0;
  if (bevelOuter_ != bvNone) bevel += bevelWidth_;
  if (bevelInner_ != bvNone) bevel += bevelWidth_;
  rect = rect.Inflate(-bevel, -bevel);
}

void TCustomPanel::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  c.Brush().Style = bsSolid;
  c.Brush().Color = Color();
  c.FillRect(r);
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    const TColor topLeft = cut == bvLowered ? clBtnShadow : clBtnHighlight;
    const TColor bottomRight = cut == bvLowered ? clBtnHighlight : clBtnShadow;
    for (int i = 0; i < bevelWidth_; ++i) {
      if (cut != bvSpace) {
        c.Brush().Color = topLeft;
        c.FillRect(TRect{r.Left, r.Top, r.Right, r.Top + 1});
        c.FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom});
        c.Brush().Color = bottomRight;
        c.FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom});
        c.FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom});
      }
      r = r.Inflate(-1, -1);
    }
  };
  bevel(bevelOuter_);
  bevel(bevelInner_);
  if (showCaption_ && !Caption().empty()) {
    c.Brush().Style = bsClear;
    c.Font() = Font();
    c.TextRect(r.Inflate(-BorderWidth(), -BorderWidth()), Caption(), alignment_);
  }
}

}  // namespace forms
