#include "platform/forms/core/ScrollingWinControl.h"

#include <algorithm>

namespace forms {

void TControlScrollBar::SetRange(int v) {
  range_ = std::max(0, v);
  SetPosition(position_);
}

int TControlScrollBar::ControlSize() const {
  const TRect c = control_->ClientRect();
  return kind_ == sbHorizontal ? c.Width() : c.Height();
}

bool TControlScrollBar::IsScrollBarVisible() const { return visible_ && range_ > ControlSize(); }

void TControlScrollBar::SetPosition(int v) {
  const int maxPos = std::max(0, range_ - ControlSize());
  v = std::clamp(v, 0, maxPos);
  if (v == position_) return;
  const int delta = position_ - v;
  position_ = v;
  if (kind_ == sbHorizontal)
    control_->ScrollBy(delta, 0);
  else
    control_->ScrollBy(0, delta);
}

void TControlScrollBar::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  if (!v) SetPosition(0);
}

TScrollingWinControl::TScrollingWinControl(TComponent* owner) : TWinControl(owner) {}

TRect TScrollingWinControl::ClientRect() const { return TWinControl::ClientRect(); }

void TScrollingWinControl::SetAutoScroll(bool v) {
  if (v == autoScroll_) return;
  autoScroll_ = v;
  if (v) CalcAutoRange();
}

void TScrollingWinControl::ScrollBy(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  DisableAlign();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->UpdateBoundsFromLayout(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
  }
  EnableAlign();
  Invalidate();
}

void TScrollingWinControl::ScrollInView(TControl* control) {
  if (!control || !ContainsControl(control) || control == this) return;
  // The control's rectangle in our client coordinates.
  const TPoint po = control->Parent()->ClientOrigin();
  const TPoint mine = ClientOrigin();
  TRect r = TRect::Bounds(po.X - mine.X + control->Left(), po.Y - mine.Y + control->Top(), control->Width(),
                          control->Height());
  r = r.Inflate(horz_.Margin(), vert_.Margin());
  const TRect c = ClientRect();
  if (r.Left < 0)
    horz_.SetPosition(horz_.Position() + r.Left);
  else if (r.Right > c.Width())
    horz_.SetPosition(horz_.Position() + std::min(r.Right - c.Width(), r.Left));
  if (r.Top < 0)
    vert_.SetPosition(vert_.Position() + r.Top);
  else if (r.Bottom > c.Height())
    vert_.SetPosition(vert_.Position() + std::min(r.Bottom - c.Height(), r.Top));
}

void TScrollingWinControl::CalcAutoRange() {
  if (!autoScroll_ || updatingRange_) return;
  updatingRange_ = true;
  int right = 0, bottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    if (c->Align() == alNone || c->Align() == alTop || c->Align() == alBottom)
      bottom = std::max(bottom, c->Top() + c->Height() + vert_.Position());
    if (c->Align() == alNone || c->Align() == alLeft || c->Align() == alRight)
      right = std::max(right, c->Left() + c->Width() + horz_.Position());
  }
  horz_.SetRange(right);
  vert_.SetRange(bottom);
  updatingRange_ = false;
}

void TScrollingWinControl::AlignControls(TControl* control, TRect& rect) {
  TWinControl::AlignControls(control, rect);
  CalcAutoRange();
}

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {
  SetBounds(0, 0, 185, 41);
  SetTabStop(false);
}

}  // namespace forms
