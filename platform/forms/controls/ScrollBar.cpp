/*
 * Carries a user's action on a Qt scroll bar to a stored position by way of scroll messages. The
 * relay calls Notify, which sends the action through the parent; it comes back to Dispatch,
 * DoScroll works out a proposed position and shows it to OnScroll, and SetParams stores the
 * result. SetParams is the one place that writes the position and the range, so the clamping and
 * OnChange sit there. Sync copies the fields to the Qt bar, which exists only between
 * CreateInnerWidgets and DestroyInnerWidgets; outside that time the fields alone hold the state.
 */
#include "platform/forms/controls/ScrollBar.h"

#include <QScrollBar>

#include "platform/forms/core/WinApi.h"
#include "platform/forms/qt/ScrollBarRelay.h"
#include "platform/forms/qt/WindowWidget.h"

namespace forms {

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) {
  controlStyle_ = TControlStyle{csFramed, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
  SetTabStop(true);
}

TScrollBar::~TScrollBar() {
  // Done here and not left to the base destructor: virtual calls reach this class's overrides,
  // such as DestroyInnerWidgets, only while this destructor runs.
  Destroying();
  DestroyHandle();
}

void TScrollBar::SetKind(TScrollBarKind v) {
  if (v == kind_) return;
  kind_ = v;
  // The bar turns: width and height swap.
  SetBounds(Left(), Top(), Height(), Width());
  // The Qt bar gets its orientation when it is built, so the window is made again once kind_ holds
  // the new value.
  RecreateWnd();
}

// With a range of 0 to 100 and a page of 10 the last position is 91, where the page covers 91 to
// 100.
int TScrollBar::MaxPosition() const { return pageSize_ > 0 ? max_ - pageSize_ + 1 : max_; }

void TScrollBar::SetPageSize(int v) {
  if (v == pageSize_) return;
  if (v < 0 || v > max_ - min_ + 1) throw EInvalidOperation(SScrollBarRange);
  pageSize_ = v;
  // A larger page lowers the last position: at 100, going from no page to a page of 10 moves the
  // bar to 91 and fires OnChange.
  SetParams(position_, min_, max_);
}

void TScrollBar::SetParams(int position, int min, int max) {
  // Checked before any field is written, so a refused call leaves the bar as it was.
  if (max < min || (pageSize_ > 0 && pageSize_ > max - min + 1)) throw EInvalidOperation(SScrollBarRange);
  min_ = min;
  max_ = max;
  // MaxPosition reads max_, so the new range is stored first. A position outside the range is
  // clamped, not refused.
  position = std::clamp(position, min_, std::max(min_, MaxPosition()));
  const bool changed = position != position_;
  position_ = position;
  // The Qt bar is updated before OnChange runs; a change of range that leaves the position alone
  // fires no event.
  Sync();
  if (changed) Change();
}

void TScrollBar::Sync() {
  if (!relay_) return;
  TScrollInfo info;
  info.fMask = SIF_ALL;
  info.nMin = min_;
  info.nMax = max_;
  info.nPage = static_cast<UINT>(pageSize_);
  info.nPos = position_;
  relay_->SetState(info, Enabled());
}

void TScrollBar::Change() {
  if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode code, int& position) {
  if (OnScroll) OnScroll(this, code, position);
}

void TScrollBar::Notify(int code, int position) {
  // As the system's scroll bar does: WM_HSCROLL / WM_VSCROLL to the parent,
  // which sends it back to us; without a parent, to us directly.
  trackPos_ = position;
  SendScrollNotification(this, kind_ != sbHorizontal, static_cast<WPARAM>(code), position);
}

void SendScrollNotification(TWinControl* control, bool vertical, WPARAM code, int position) {
  const UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  // Each half is cut to 16 bits, so 70000 travels as 4464 and a negative position cannot spill
  // over its half. This is why Notify keeps the whole value in trackPos_.
  const WPARAM w = static_cast<uint16_t>(code) | (static_cast<WPARAM>(static_cast<uint16_t>(position)) << 16);
  if (control->Parent() && control->HandleAllocated()) {
    TMessage m{msg, w, static_cast<LPARAM>(control->Handle()), 0};
    control->Parent()->MainWndProc(m);
  } else {
    // The same message the parent would have sent back, so Dispatch has one path for both cases.
    TMessage m{static_cast<UINT>(CN_BASE + msg), w, 0, 0};
    control->MainWndProc(m);
  }
}

void TScrollBar::DoScroll(int code, int trackPos) {
  int pos = position_;
  switch (code) {
    case SB_LINEUP: pos -= smallChange_; break;
    case SB_LINEDOWN: pos += smallChange_; break;
    case SB_PAGEUP: pos -= largeChange_; break;
    case SB_PAGEDOWN: pos += largeChange_; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = trackPos; break;
    case SB_TOP: pos = min_; break;
    case SB_BOTTOM: pos = max_; break;
    default: break;
  }
  // SB_BOTTOM proposes max_, which this brings down to the last position (100 becomes 91 with a
  // page of 10). OnScroll thus sees a reachable value, and SetParams clamps again whatever the
  // handler puts there.
  pos = std::clamp(pos, min_, std::max(min_, MaxPosition()));
  // The OnScroll handler may destroy the bar, so the position is set only if the reference still
  // holds.
  TComponentRef<TScrollBar> alive(this);
  // The cast relies on TScrollCode listing its values in the order of the SB_ codes.
  Scroll(static_cast<TScrollCode>(code), pos);
  if (alive) SetPosition(pos);
}

void TScrollBar::CreateInnerWidgets() {
  auto* bar = new QScrollBar(kind_ == sbHorizontal ? Qt::Horizontal : Qt::Vertical, Widget());
  relay_ = new qt::ScrollBarRelay(bar, [this](int code, int position) { Notify(code, position); });
  relay_->setParent(bar);
  // Brings over whatever was set while there was no bar.
  Sync();
  bar->show();
}

void TScrollBar::DestroyInnerWidgets() {
  relay_ = nullptr;  // goes with its bar, with the window
}

void TScrollBar::AlignInnerWidgets() {
  if (!relay_) return;
  const TRect nc = NonClientMargins();
  relay_->Bar()->setGeometry(nc.Left, nc.Top, ClientWidth(), ClientHeight());
}

void TScrollBar::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CN_HSCROLL:
    case CN_VSCROLL: {
      const int code = LoWord(m.WParam);
      // Positions past 16 bits come from the thumb's own record.
      DoScroll(code, code == SB_THUMBTRACK || code == SB_THUMBPOSITION ? trackPos_ : position_);
      return;
    }
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS; return;
    case WM_KEYDOWN: {
      // The keys a focused scroll bar takes, each with its end of scroll.
      int code = -1;
      const bool horizontal = kind_ == sbHorizontal;
      switch (m.WParam) {
        case VK_UP: code = horizontal ? -1 : static_cast<int>(SB_LINEUP); break;
        case VK_DOWN: code = horizontal ? -1 : static_cast<int>(SB_LINEDOWN); break;
        case VK_LEFT: code = horizontal ? static_cast<int>(SB_LINEUP) : -1; break;
        case VK_RIGHT: code = horizontal ? static_cast<int>(SB_LINEDOWN) : -1; break;
        case VK_PRIOR: code = static_cast<int>(SB_PAGEUP); break;
        case VK_NEXT: code = static_cast<int>(SB_PAGEDOWN); break;
        case VK_HOME: code = static_cast<int>(SB_TOP); break;
        case VK_END: code = static_cast<int>(SB_BOTTOM); break;
        default: break;
      }
      if (code >= 0) {
        // The base class sees the key first; if it comes back as zero, the key has been used up
        // and nothing scrolls.
        TWinControl::Dispatch(m);
        if (m.WParam == 0) return;
        Notify(code, position_);
        // position_ is read again, as the first notification may have moved it.
        Notify(static_cast<int>(SB_ENDSCROLL), position_);
        m.Result = 1;
        return;
      }
      break;
    }
    case SBM_GETPOS: m.Result = position_; return;
    case SBM_SETPOS: SetPosition(static_cast<int>(m.WParam)); m.Result = position_; return;
    case SBM_GETSCROLLINFO: {
      auto* info = reinterpret_cast<TScrollInfo*>(m.LParam);
      if (!info) return;
      if (info->fMask & SIF_RANGE) {
        info->nMin = min_;
        info->nMax = max_;
      }
      if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(pageSize_);
      if (info->fMask & SIF_POS) info->nPos = position_;
      if (info->fMask & SIF_TRACKPOS) info->nTrackPos = trackPos_;
      m.Result = 1;
      return;
    }
    case SBM_SETSCROLLINFO: {
      auto* info = reinterpret_cast<const TScrollInfo*>(m.LParam);
      if (!info) return;
      int mn = min_, mx = max_, pos = position_;
      if (info->fMask & SIF_RANGE) {
        mn = info->nMin;
        mx = std::max(info->nMin, info->nMax);
      }
      // The page is fitted to the new range before SetParams checks the two together: with 0 to
      // 100, a page of 500 becomes 101.
      if (info->fMask & SIF_PAGE) pageSize_ = std::clamp<int>(static_cast<int>(info->nPage), 0, mx - mn + 1);
      if (info->fMask & SIF_POS) pos = info->nPos;
      SetParams(pos, mn, mx);
      m.Result = position_;
      return;
    }
    case CM_ENABLEDCHANGED: Sync(); break;
    default: break;
  }
  TWinControl::Dispatch(m);
}

}  // namespace forms
