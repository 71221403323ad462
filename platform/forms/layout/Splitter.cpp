/*
 * Lets the user drag a bar to resize the neighbouring control aligned to the same side. A press
 * finds that control and records the start point, the start size and the upper limit; moves turn
 * the mouse position into a clamped size; the release ends the drag. control_ is set only during a
 * drag, and while it is null moves and releases resize nothing.
 */
#include "platform/forms/layout/Splitter.h"

#include "platform/forms/controls/Themes.h"

#include <algorithm>

#include "platform/forms/graphics/Canvas.h"

namespace forms {

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
  SetAlign(alLeft);
  SetBounds(0, 0, 3, 100);
  SetCursor(crHSplit);
  SetColor(clBtnFace);
}

TControl* TSplitter::FindControl() const {
  TWinControl* p = Parent();
  if (!p || (Align() != alLeft && Align() != alRight && Align() != alTop && Align() != alBottom)) return nullptr;
  for (int i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    // Edges must match exactly: with alLeft, a control at 0 of width 100 is found by a splitter at
    // 100 but not at 101.
    if (c == this || !c->Visible() || c->Align() != Align()) continue;
    switch (Align()) {
      case alLeft:
        if (c->Left() + c->Width() == Left()) return c;
        break;
      case alRight:
        if (c->Left() == Left() + Width()) return c;
        break;
      case alTop:
        if (c->Top() + c->Height() == Top()) return c;
        break;
      default:
        if (c->Top() == Top() + Height()) return c;
        break;
    }
  }
  return nullptr;
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  control_ = FindControl();
  if (!control_) return;
  // In the parent's coordinates: the splitter itself moves while dragging.
  down_ = {x + Left(), y + Top()};
  const bool horizontal = Align() == alLeft || Align() == alRight;
  startSize_ = horizontal ? control_->Width() : control_->Height();
  // The room: the parent's client extent less every other aligned band of the
  // same orientation and the splitter, keeping MinSize for what is left.
  TWinControl* p = Parent();
  int others = 0;
  for (int i = 0; i < p->ControlCount(); ++i) {
    TControl* c = p->Controls(i);
    if (c == control_ || !c->Visible()) continue;
    // The splitter is one of these children, so its own thickness is counted too. With a client
    // width of 500, another left band of 100 and a 3-pixel splitter, others is 103 and MinSize 30
    // gives a maximum of 367.
    if (horizontal && (c->Align() == alLeft || c->Align() == alRight)) others += c->Width();
    if (!horizontal && (c->Align() == alTop || c->Align() == alBottom)) others += c->Height();
  }
  const int extent = horizontal ? p->ClientWidth() : p->ClientHeight();
  // In a narrow parent the outer max keeps the limit from falling under minSize_: std::clamp needs
  // ordered bounds.
  maxSize_ = std::max(minSize_, extent - others - minSize_);
  pending_ = -1;
}

int TSplitter::NewSize(int x, int y) const {
  x += Left();
  y += Top();
  int delta = 0;
  // Right and bottom controls grow as the mouse goes back towards the origin: pressed at 400, now
  // at 380, a right-aligned control of 100 becomes 120.
  switch (Align()) {
    case alLeft: delta = x - down_.X; break;
    case alRight: delta = down_.X - x; break;
    case alTop: delta = y - down_.Y; break;
    default: delta = down_.Y - y; break;
  }
  return std::clamp(startSize_ + delta, minSize_, maxSize_);
}

void TSplitter::Apply(int size) {
  if (!control_) return;
  bool accept = true;
  // The handler gets size by reference after the clamp, so the value it leaves is the one applied.
  if (OnCanResize) OnCanResize(this, size, accept);
  if (!accept) return;
  if (Align() == alLeft || Align() == alRight)
    control_->SetWidth(size);
  else
    control_->SetHeight(size);
  // The splitter stays against the control it resizes.
  if (Align() == alLeft) SetLeft(control_->Left() + control_->Width());
  if (Align() == alTop) SetTop(control_->Top() + control_->Height());
  if (Align() == alRight) SetLeft(control_->Left() - Width());
  if (Align() == alBottom) SetTop(control_->Top() - Height());
}

void TSplitter::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!control_ || !MouseCapture()) return;
  const int size = NewSize(x, y);
  if (resizeStyle_ == rsUpdate)
    Apply(size);
  else
    pending_ = size;
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (button != mbLeft || !control_) return;
  if (resizeStyle_ != rsUpdate) {
    // Without a recorded move pending_ is still -1, and the release point gives the size, except
    // under rsNone.
    const int size = pending_ >= 0 ? pending_ : NewSize(x, y);
    if (resizeStyle_ != rsNone || pending_ >= 0) Apply(size);
  }
  control_ = nullptr;
  if (OnMoved) OnMoved(this);
}

void TSplitter::Paint() {
  // The theme's bar, unless the splitter keeps its own colour.
  if (StylePaints(this, seClient)) {
    ThemePainter().DrawSplitter(Canvas(), TRect{0, 0, Width(), Height()});
    return;
  }
  Canvas().Brush().Color = Color();
  Canvas().FillRect(TRect{0, 0, Width(), Height()});
}

}  // namespace forms
