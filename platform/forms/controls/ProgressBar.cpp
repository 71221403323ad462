/*
 * Holds a range and a position, paints them as a partly filled track, and answers the PBM_
 * messages through the same methods that code calls. The range setters push each other's bound so
 * that min_ stays at or below max_, then pass the position through SetPosition again to bring it
 * back inside. In marquee style a window timer advances marqueeOffset_, and Paint turns that
 * offset into a moving block without looking at the position.
 */
#include "platform/forms/controls/ProgressBar.h"

#include "platform/forms/core/WinApi.h"

namespace forms {

namespace {
constexpr UINT_PTR kMarqueeTimer = 1;
}

TProgressBar::TProgressBar(TComponent* owner) : TCustomControl(owner) {
  controlStyle_ = TControlStyle{csOpaque};
  SetBounds(0, 0, 150, 16);
}

// The window goes while this class is still whole; from the base's destructor its overrides would
// no longer be reached.
TProgressBar::~TProgressBar() {
  Destroying();
  DestroyHandle();
}

void TProgressBar::SetMin(int v) {
  if (v == min_) return;
  min_ = v;
  if (max_ < min_) max_ = min_;
  // The clamp in SetPosition needs min_ <= max_, which the line above has just restored.
  SetPosition(position_);
  Invalidate();
}

void TProgressBar::SetMax(int v) {
  if (v == max_) return;
  max_ = v;
  if (min_ > max_) min_ = max_;
  SetPosition(position_);
  Invalidate();
}

void TProgressBar::SetPosition(int v) {
  v = std::clamp(v, min_, max_);
  if (v == position_) return;
  position_ = v;
  Invalidate();
}

void TProgressBar::StepIt() {
  // Past Max, the system's bar starts again from Min.
  int next = position_ + step_;
  // From 95 in 0 to 100, a step of 10 gives 105 and lands on 5. Reaching 100 exactly stays there
  // until the next step.
  if (next > max_) next = min_ + (next - max_) % std::max(1, max_ - min_);
  SetPosition(next);
}

void TProgressBar::StepBy(int delta) { SetPosition(position_ + delta); }

void TProgressBar::SetOrientation(TProgressBarOrientation v) {
  if (v == orientation_) return;
  orientation_ = v;
  Invalidate();
}

void TProgressBar::SetState(TProgressBarState v) {
  if (v == state_) return;
  state_ = v;
  Invalidate();
}

void TProgressBar::SetStyle(TProgressBarStyle v) {
  if (v == style_) return;
  style_ = v;
  // At offset 0 the block is still wholly outside the bar, so it slides in from the edge.
  marqueeOffset_ = 0;
  UpdateMarquee();
  Invalidate();
}

void TProgressBar::SetMarqueeInterval(int v) {
  marqueeInterval_ = std::max(1, v);
  UpdateMarquee();
}

void TProgressBar::CreateWnd() {
  TCustomControl::CreateWnd();
  UpdateMarquee();
}

// CreateWnd calls this too, since a style set before the window exists has no timer yet.
void TProgressBar::UpdateMarquee() {
  if (!HandleAllocated()) return;
  if (style_ == pbstMarquee)
    SetTimer(Handle(), kMarqueeTimer, static_cast<UINT>(marqueeInterval_));
  else
    KillTimer(Handle(), kMarqueeTimer);
}

void TProgressBar::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  ThemePainter().DrawProgressTrack(c, r);
  const TRect inner = r.Inflate(-1, -1);
  TRect bar = inner;
  const bool vertical = orientation_ == pbVertical;
  if (style_ == pbstMarquee) {
    // A block a quarter of the bar long runs along it.
    const int length = vertical ? inner.Height() : inner.Width();
    const int block = std::max(1, length / 4);
    // With a length of 148 the block is 37 and the offset wraps at 185, so start runs from -37 to
    // 147: in at one end, out at the other.
    const int start = marqueeOffset_ % (length + block) - block;
    if (vertical) {
      bar.Bottom = inner.Bottom - std::max(0, start);
      bar.Top = std::max(inner.Top, inner.Bottom - (start + block));
    } else {
      bar.Left = inner.Left + std::max(0, start);
      bar.Right = std::min(inner.Right, inner.Left + start + block);
    }
  } else {
    // At least 1, so an empty range does not divide by zero and draws no bar.
    const int span = std::max(1, max_ - min_);
    const int done = std::clamp(position_ - min_, 0, span);
    if (vertical)
      bar.Top = bar.Bottom - MulDiv(inner.Height(), done, span);
    else
      bar.Right = bar.Left + MulDiv(inner.Width(), done, span);
  }
  if (!bar.IsEmpty()) ThemePainter().DrawProgressBar(c, bar, state_);
}

void TProgressBar::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_TIMER:
      if (m.WParam == kMarqueeTimer) {
        // Two pixels a tick at 96 dpi, four at 192.
        marqueeOffset_ += MulDiv(2, CurrentPPI(), 96);
        Invalidate();
        return;
      }
      break;
    case PBM_SETRANGE:
      SetMin(LoWord(static_cast<uintptr_t>(m.LParam)));
      SetMax(HiWord(static_cast<uintptr_t>(m.LParam)));
      return;
    case PBM_SETPOS:
      // The old position is the answer, so it is read before the change.
      m.Result = position_;
      SetPosition(static_cast<int>(m.WParam));
      return;
    case PBM_DELTAPOS:
      m.Result = position_;
      StepBy(static_cast<int>(static_cast<intptr_t>(m.WParam)));
      return;
    case PBM_SETSTEP:
      m.Result = step_;
      step_ = static_cast<int>(m.WParam);
      return;
    case PBM_STEPIT:
      m.Result = position_;
      StepIt();
      return;
    case PBM_GETRANGE: m.Result = m.WParam ? min_ : max_; return;
    case PBM_GETPOS: m.Result = position_; return;
    case PBM_SETSTATE: {
      m.Result = state_ == pbsError ? PBST_ERROR : state_ == pbsPaused ? PBST_PAUSED : PBST_NORMAL;
      const int s = static_cast<int>(m.WParam);
      SetState(s == PBST_ERROR ? pbsError : s == PBST_PAUSED ? pbsPaused : pbsNormal);
      return;
    }
    case PBM_GETSTATE: m.Result = state_ == pbsError ? PBST_ERROR : state_ == pbsPaused ? PBST_PAUSED : PBST_NORMAL; return;
    case PBM_GETORIENTATION: m.Result = orientation_ == pbVertical ? 1 : 0; return;
    default: break;
  }
  TCustomControl::Dispatch(m);
}

}  // namespace forms
