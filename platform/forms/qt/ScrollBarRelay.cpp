#include "platform/forms/qt/ScrollBarRelay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

#include "platform/forms/qt/QtLoop.h"
#include "platform/loop/Application.h"

namespace forms::qt {

ScrollBarRelay::ScrollBarRelay(QScrollBar* bar, std::function<void(int, int)> send)
    : bar_(bar), send_(std::move(send)) {
  bar_->setTracking(false);
  bar_->setFocusPolicy(Qt::NoFocus);
  bar_->installEventFilter(this);
  QObject::connect(bar_, &QAbstractSlider::actionTriggered, this, [this](int action) { Action(action); });
  QObject::connect(bar_, &QAbstractSlider::sliderReleased, this, [this] { Released(); });
  // Without tracking, Qt tells the thumb's moves only as sliderMoved.
  QObject::connect(bar_, &QAbstractSlider::sliderMoved, this, [this](int value) { Track(value); });
}

ScrollBarRelay::~ScrollBarRelay() {
  if (bar_) bar_->removeEventFilter(this);
}

void ScrollBarRelay::SetState(const TScrollInfo& info, bool enabled) {
  info_ = info;
  syncing_ = true;
  const int page = static_cast<int>(info.nPage);
  const int maxPos = std::max(info.nMin, info.nMax - std::max(page - 1, 0));
  bar_->setRange(info.nMin, maxPos);
  bar_->setPageStep(std::max(page, 1));
  bar_->setSingleStep(1);
  if (!bar_->isSliderDown()) {
    bar_->setValue(info.nPos);
    bar_->setSliderPosition(info.nPos);
  }
  bar_->setEnabled(enabled && info.nMax > info.nMin);
  const bool pouce = enabled && maxPos > info.nMin;
  if (pouce != thumb_) {
    thumb_ = pouce;
    bar_->update();
  }
  syncing_ = false;
}

void ScrollBarRelay::PaintWithoutThumb() {
  // The bar's own painting but the thumb: its grooves and arrows as the style
  // draws them, disabled or not.
  QStyleOptionSlider opt;
  opt.initFrom(bar_);
  opt.orientation = bar_->orientation();
  if (opt.orientation == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
  opt.minimum = bar_->minimum();
  opt.maximum = bar_->maximum();
  opt.sliderPosition = bar_->sliderPosition();
  opt.sliderValue = bar_->value();
  opt.singleStep = bar_->singleStep();
  opt.pageStep = bar_->pageStep();
  opt.upsideDown = bar_->invertedAppearance();
  opt.subControls = QStyle::SubControls(QStyle::SC_All) & ~QStyle::SubControls(QStyle::SC_ScrollBarSlider);
  opt.activeSubControls = QStyle::SC_None;
  QPainter p(bar_);
  bar_->style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, bar_);
}

void ScrollBarRelay::Send(int code, int position) {
  // Called from Qt: nothing may escape into it.
  QtLoopBackend::CallbackScope scope;
  try {
    if (send_) send_(code, position);
  } catch (...) {
    if (::TApplication* app = ::Application()) app->HandleCurrentException();
  }
}

void ScrollBarRelay::Action(int action) {
  if (syncing_) return;
  int code = -1;
  int position = info_.nPos;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = static_cast<int>(SB_LINEDOWN); break;
    case QAbstractSlider::SliderSingleStepSub: code = static_cast<int>(SB_LINEUP); break;
    case QAbstractSlider::SliderPageStepAdd: code = static_cast<int>(SB_PAGEDOWN); break;
    case QAbstractSlider::SliderPageStepSub: code = static_cast<int>(SB_PAGEUP); break;
    case QAbstractSlider::SliderToMinimum: code = static_cast<int>(SB_TOP); break;
    case QAbstractSlider::SliderToMaximum: code = static_cast<int>(SB_BOTTOM); break;
    default: return;  // the thumb's moves come through Track
  }
  // Only the owner's answer moves the bar (but the dragged thumb).
  bar_->setSliderPosition(info_.nPos);
  acted_ = true;
  Send(code, position);
  bar_->setSliderPosition(info_.nPos);
}

void ScrollBarRelay::Track(int value) {
  if (syncing_ || !bar_->isSliderDown()) return;
  acted_ = true;
  trackPos_ = value;
  Send(static_cast<int>(SB_THUMBTRACK), value);
}

void ScrollBarRelay::Released() {
  if (syncing_) return;
  acted_ = false;
  Send(static_cast<int>(SB_THUMBPOSITION), trackPos_);
  Send(static_cast<int>(SB_ENDSCROLL), info_.nPos);
}

bool ScrollBarRelay::eventFilter(QObject* watched, QEvent* event) {
  if (watched != bar_) return false;
  if (event->type() == QEvent::Paint && !thumb_) {
    // A disabled bar, or one whose page covers its range, has no thumb: the
    // style would draw one over the whole groove, or half of it.
    PaintWithoutThumb();
    return true;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    acted_ = false;
    trackPos_ = info_.nPos;
  } else if (event->type() == QEvent::MouseButtonRelease) {
    auto* e = static_cast<QMouseEvent*>(event);
    // A drag ends through sliderReleased; line and page clicks end here.
    if (e->button() == Qt::LeftButton && !bar_->isSliderDown() && acted_) {
      acted_ = false;
      Send(static_cast<int>(SB_ENDSCROLL), info_.nPos);
    }
  }
  return false;
}

}  // namespace forms::qt
