/*
 * Scrolls a control's children by moving them: each bar holds a range and a position, and a
 * changed position shifts every child by the difference. Scroll messages, ScrollInView and range
 * changes all end in TControlScrollBar::SetPosition, which clamps, moves the children and updates
 * the window's bar. With automatic scrolling on, each alignment recomputes the ranges from the
 * children's extents. UpdateScrollBars then decides which bars show, and two flags stop these
 * steps from re-entering themselves.
 */
#include "platform/forms/core/ScrollingWinControl.h"

#include <algorithm>

#include "platform/forms/core/WinApi.h"

namespace forms {

void TControlScrollBar::SetRange(int v) {
  range_ = std::max(0, v);
  control_->UpdateScrollBars();
  // Setting the old position again clamps it to the new range, after the bars have settled and
  // with them the client size.
  SetPosition(position_);
}

int TControlScrollBar::ControlSize() const {
  const TRect c = control_->ClientRect();
  return kind_ == sbHorizontal ? c.Width() : c.Height();
}

bool TControlScrollBar::IsScrollBarVisible() const {
  // Asks the window whether the bar is shown now; visible_ only permits it, and a range that fits
  // keeps it hidden.
  return control_->WindowScrollBarShown(kind_ == sbHorizontal ? SB_HORZ : SB_VERT);
}

void TControlScrollBar::SetPosition(int v) {
  // The last position brings the end of the range to the client's edge: range 500 with an extent
  // of 200 allows 0 to 300. A bar that is not visible allows only 0.
  const int maxPos = visible_ ? std::max(0, range_ - ControlSize()) : 0;
  v = std::clamp(v, 0, maxPos);
  if (v != position_) {
    const int delta = position_ - v;
    // Stored before the children move, so that a CalcAutoRange run by an alignment during the move
    // adds the offset that matches their places.
    position_ = v;
    if (kind_ == sbHorizontal)
      control_->ScrollBy(delta, 0);
    else
      control_->ScrollBy(0, delta);
  }
  // Sent even when the position is unchanged, so the window's thumb follows the clamped value, for
  // instance after a drag past the end.
  TScrollInfo info;
  info.fMask = SIF_POS;
  info.nPos = position_;
  control_->SetWindowScrollInfo(kind_ == sbHorizontal ? SB_HORZ : SB_VERT, info, true);
}

void TControlScrollBar::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  // visible_ is already false, so this scrolls the children back to their unscrolled places;
  // without a bar the user could not do it.
  if (!v) SetPosition(0);
  control_->UpdateScrollBars();
}

void TControlScrollBar::ScrollMessage(WPARAM wParam) {
  const int code = LoWord(wParam);
  const int bar = kind_ == sbHorizontal ? SB_HORZ : SB_VERT;
  // The thumb's position is the message's (a handler that ran before may have
  // changed it); only a range beyond 16 bits reads the window's own.
  auto positionPouce = [&] {
    return range_ > 32767 ? control_->WindowScrollInfo(bar).nTrackPos : static_cast<int>(HiWord(wParam));
  };
  switch (code) {
    case SB_LINEUP: SetPosition(position_ - increment_); break;
    case SB_LINEDOWN: SetPosition(position_ + increment_); break;
    case SB_PAGEUP: SetPosition(position_ - ControlSize()); break;
    case SB_PAGEDOWN: SetPosition(position_ + ControlSize()); break;
    case SB_THUMBPOSITION: SetPosition(positionPouce()); break;
    case SB_THUMBTRACK:
      // Without tracking_ the contents stay put during the drag and move on SB_THUMBPOSITION.
      if (tracking_) SetPosition(positionPouce());
      break;
    case SB_TOP: SetPosition(0); break;
    // Goes past the last position on purpose; SetPosition clamps it to range less extent.
    case SB_BOTTOM: SetPosition(range_); break;
    default: break;
  }
}

TScrollingWinControl::TScrollingWinControl(TComponent* owner) : TWinControl(owner) {}

void TScrollingWinControl::SetAutoScroll(bool v) {
  if (v == autoScroll_) return;
  autoScroll_ = v;
  // Turning it off leaves the ranges as last computed.
  if (v) CalcAutoRange();
}

void TScrollingWinControl::UpdateScrollBars() {
  // Showing or hiding a bar changes the client size, and a WM_SIZE handled meanwhile would call
  // this again. The Reset object clears the flag on every way out.
  if (updatingBars_) return;
  updatingBars_ = true;
  struct Reset {
    bool& f;
    ~Reset() { f = false; }
  } reset{updatingBars_};
  const int sbw = GetSystemMetrics(SM_CXVSCROLL, CurrentPPI());
  const int sbh = GetSystemMetrics(SM_CYHSCROLL, CurrentPPI());
  // The client size without any bar.
  const TRect c = ClientRect();
  const int fullW = c.Width() + (WindowScrollBarShown(SB_VERT) ? sbw : 0);
  const int fullH = c.Height() + (WindowScrollBarShown(SB_HORZ) ? sbh : 0);
  bool v = vert_.visible_ && vert_.range_ > fullH;
  const bool h = horz_.visible_ && horz_.range_ > fullW - (v ? sbw : 0);
  // Each bar takes room from the other, so the vertical one is tested again once the horizontal
  // one shows. With a full client of 300 by 200, bars of 17 and ranges of 310 by 190, v is false
  // at first, h is true, and then 190 > 183 makes v true.
  if (h && !v) v = vert_.visible_ && vert_.range_ > fullH - sbh;
  ShowWindowScrollBar(SB_VERT, v);
  ShowWindowScrollBar(SB_HORZ, h);
  for (TControlScrollBar* b : {&horz_, &vert_}) {
    const int bar = b->kind_ == sbHorizontal ? SB_HORZ : SB_VERT;
    TScrollInfo info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    // As the library gives them: the range as maximum and one more than the
    // client extent as page, so that the last position is Range - extent.
    info.nMax = std::max(0, b->range_);
    // The window's last position is nMax - nPage + 1: for range 500 and extent 200 that is 500 -
    // 201 + 1 = 300, the same limit as in SetPosition.
    info.nPage = static_cast<UINT>(std::max(0, b->ControlSize() + 1));
    info.nPos = b->position_;
    SetWindowScrollInfo(bar, info, true);
  }
}

void TScrollingWinControl::ScrollBy(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  // Alignment is held until all children have moved, so none is laid out against half-shifted
  // neighbours.
  DisableAlign();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->UpdateBoundsFromLayout(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
  }
  EnableAlign();
  Invalidate();
}

void TScrollingWinControl::ScrollInView(TControl* control) {
  // Any descendant will do, not just a direct child; its place is worked out through the screen
  // origins of its parent and of this control.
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
  // AlignControls calls this too, so an alignment set off by the scrolling below returns here at
  // once.
  if (!autoScroll_ || updatingRange_) return;
  updatingRange_ = true;
  struct Reset {
    bool& f;
    ~Reset() { f = false; }
  } reset{updatingRange_};
  int right = 0, bottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    // Top and bottom aligned children count only for the height, left and right aligned ones only
    // for the width. Adding the position undoes the scrolling: a child at Top = -50, 30 high, at
    // position 100 ends at 80.
    if (c->Align() == alNone || c->Align() == alTop || c->Align() == alBottom)
      bottom = std::max(bottom, c->Top() + c->Height() + vert_.Position());
    if (c->Align() == alNone || c->Align() == alLeft || c->Align() == alRight)
      right = std::max(right, c->Left() + c->Width() + horz_.Position());
  }
  // Both ranges are written directly, not through SetRange, so that the bars are worked out once
  // from the new pair; the SetPosition calls then clamp the old positions.
  horz_.range_ = right;
  vert_.range_ = bottom;
  UpdateScrollBars();
  horz_.SetPosition(horz_.position_);
  vert_.SetPosition(vert_.position_);
}

void TScrollingWinControl::AlignControls(TControl* control, TRect& rect) {
  TWinControl::AlignControls(control, rect);
  CalcAutoRange();
}

void TScrollingWinControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_HSCROLL:
      // LParam is 0 for the window's own bars; messages from a separate scroll bar control carry
      // its handle and go to the base class.
      if (m.LParam == 0) {
        horz_.ScrollMessage(m.WParam);
        return;
      }
      break;
    case WM_VSCROLL:
      if (m.LParam == 0) {
        vert_.ScrollMessage(m.WParam);
        return;
      }
      break;
    case WM_SIZE:
      TWinControl::Dispatch(m);
      // With automatic scrolling the bars are left to CalcAutoRange, which AlignControls runs.
      if (!autoScroll_) UpdateScrollBars();
      return;
    default: break;
  }
  TWinControl::Dispatch(m);
}

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {
  SetBounds(0, 0, 185, 41);
  SetTabStop(false);
}

}  // namespace forms
