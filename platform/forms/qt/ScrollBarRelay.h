// A QScrollBar that speaks the system's scroll protocol: the user's actions
// become scroll codes (line, page, top, bottom, thumb tracking, then the
// thumb's position and the end of the scroll when the button is released;
// Qt tells neither of the last two), and only the owner's answer moves the
// bar (SetScrollInfo), except the thumb under a drag. Ranges follow the
// system's rule: positions run from nMin to nMax - nPage + 1. A bar disabled
// by its owner, or with a single position (its page covers its range), is
// painted without its thumb.
#pragma once

#include <QObject>
#include <functional>

#include "platform/forms/core/Messages.h"

class QScrollBar;

namespace forms::qt {

class ScrollBarRelay : public QObject {
 public:
  // `send(code, position)`: one scroll message to the owner.
  ScrollBarRelay(QScrollBar* bar, std::function<void(int code, int position)> send);
  ~ScrollBarRelay() override;

  QScrollBar* Bar() const { return bar_; }
  // The owner's state: range, page and position.
  void SetState(const TScrollInfo& info, bool enabled);
  const TScrollInfo& State() const { return info_; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Action(int action);
  void Track(int value);
  void Released();
  void Send(int code, int position);
  void PaintWithoutThumb();

  QScrollBar* bar_;
  std::function<void(int, int)> send_;
  TScrollInfo info_;
  int trackPos_ = 0;
  bool acted_ = false;
  bool syncing_ = false;
  // Whether the bar shows its thumb: enabled with more than one position.
  bool thumb_ = true;
};

}  // namespace forms::qt
