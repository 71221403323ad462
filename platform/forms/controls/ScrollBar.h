// TScrollBar: the window system's scroll bar, speaking the system's scroll
// protocol: each action of the user (line, page, thumb, top, bottom, and the
// end of the scroll when the button is released) comes to the control as
// CN_HSCROLL / CN_VSCROLL (through its parent's WM_HSCROLL / WM_VSCROLL),
// becomes a scroll code and a proposed position for OnScroll, which may
// change it, and then the Position (OnChange).
// Positions run from Min to Max - PageSize + 1 (Max with no page); a page
// larger than the range is refused.
#pragma once

#include "platform/forms/core/ScrollingWinControl.h"

namespace forms {

NV_RESOURCESTRING(SScrollBarRange, u"Valeur de propriété de barre de défilement hors limites");

NV_ENUM(TScrollCode, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll);
using TScrollEvent = TDelegate<void(TObject* sender, TScrollCode scrollCode, int& scrollPos)>;

namespace qt {
class ScrollBarRelay;
}

class TScrollBar : public TWinControl {
  NV_OBJET(TScrollBar, TWinControl);

 public:
  explicit TScrollBar(TComponent* owner);
  ~TScrollBar() override;

  TScrollBarKind Kind() const { return kind_; }
  void SetKind(TScrollBarKind v);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  int PageSize() const { return pageSize_; }
  void SetMin(int v) { SetParams(position_, v, max_); }
  void SetMax(int v) { SetParams(position_, min_, v); }
  void SetPosition(int v) { SetParams(v, min_, max_); }
  // EInvalidOperation when the page does not fit the range.
  void SetPageSize(int v);
  // EInvalidOperation when max < min or the page does not fit.
  void SetParams(int position, int min, int max);
  int SmallChange() const { return smallChange_; }
  void SetSmallChange(int v) { smallChange_ = v; }
  int LargeChange() const { return largeChange_; }
  void SetLargeChange(int v) { largeChange_ = v; }

  TScrollEvent OnScroll;
  TNotifyEvent OnChange;

  void Dispatch(TMessage& message) override;

 protected:
  virtual void Scroll(TScrollCode code, int& position);
  virtual void Change();
  void CreateInnerWidgets() override;
  void DestroyInnerWidgets() override;
  void AlignInnerWidgets() override;

 private:
  void DoScroll(int code, int trackPos);
  void Sync();
  int MaxPosition() const;
  void Notify(int code, int position);

  TScrollBarKind kind_ = sbHorizontal;
  int min_ = 0, max_ = 100, position_ = 0, pageSize_ = 0;
  int smallChange_ = 1, largeChange_ = 1;
  int trackPos_ = 0;
  qt::ScrollBarRelay* relay_ = nullptr;
};

// A scroll notification as the system's scroll and track bars send it:
// WM_HSCROLL / WM_VSCROLL (code, 16-bit position) to the parent, which
// reflects it back as CN_HSCROLL / CN_VSCROLL; without a parent, to the
// control itself.
void SendScrollNotification(TWinControl* control, bool vertical, WPARAM code, int position);

}  // namespace forms
