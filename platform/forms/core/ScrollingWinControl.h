// TScrollingWinControl: a container whose content may be larger than its
// client area. Each scroll bar keeps a Range (the content's extent), a
// Position, a Margin and whether it shows; scrolling moves the children.
// With AutoScroll the ranges follow the children's extents after each
// realign.
#pragma once

#include "platform/forms/core/WinControl.h"

namespace forms {

class TScrollingWinControl;

NV_ENUM(TScrollBarKind, sbHorizontal, sbVertical);

class TControlScrollBar {
 public:
  TControlScrollBar(TScrollingWinControl* control, TScrollBarKind kind) : control_(control), kind_(kind) {}
  TScrollBarKind Kind() const { return kind_; }
  // The content's extent (pixels); the bar shows while it exceeds the client extent.
  int Range() const { return range_; }
  void SetRange(int v);
  int Position() const { return position_; }
  // Brought into 0 .. Range - client extent; moves the children.
  void SetPosition(int v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  int Margin() const { return margin_; }
  void SetMargin(int v) { margin_ = v; }
  // A click on an arrow scrolls by Increment; a click beside the thumb by a client extent.
  int Increment() const { return increment_; }
  void SetIncrement(int v) { increment_ = v; }
  // Whether dragging the thumb scrolls at once (else when it is released).
  bool Tracking() const { return tracking_; }
  void SetTracking(bool v) { tracking_ = v; }
  // Shown now (Visible and the range exceeds the client extent).
  bool IsScrollBarVisible() const;
  // The client extent along the bar.
  int ControlSize() const;
  // The window's WM_HSCROLL / WM_VSCROLL for this bar.
  void ScrollMessage(WPARAM wParam);

 private:
  friend class TScrollingWinControl;
  TScrollingWinControl* control_;
  TScrollBarKind kind_;
  int range_ = 0;
  int position_ = 0;
  bool visible_ = true;
  int margin_ = 0;
  int increment_ = 8;
  bool tracking_ = false;
};

class TScrollingWinControl : public TWinControl {
  NV_OBJET(TScrollingWinControl, TWinControl);

 public:
  explicit TScrollingWinControl(TComponent* owner);

  TControlScrollBar& HorzScrollBar() { return horz_; }
  TControlScrollBar& VertScrollBar() { return vert_; }
  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool v);
  // Moves every child by (dx, dy).
  void ScrollBy(int dx, int dy);
  // Scrolls so that the control (a child at any depth) shows whole, with the
  // bars' margins.
  void ScrollInView(TControl* control);
  void AlignControls(TControl* control, TRect& rect) override;
  void Dispatch(TMessage& message) override;
  // Shows or hides the window's bars for the ranges and the client size, and
  // gives them their range, page and position.
  void UpdateScrollBars();

 protected:
  // Answers the children's extent for AutoScroll.
  void CalcAutoRange();

 private:
  friend class TControlScrollBar;
  TControlScrollBar horz_{this, sbHorizontal};
  TControlScrollBar vert_{this, sbVertical};
  bool autoScroll_ = true;
  bool updatingRange_ = false;
  bool updatingBars_ = false;
};

class TScrollBox : public TScrollingWinControl {
  NV_OBJET(TScrollBox, TScrollingWinControl);

 public:
  explicit TScrollBox(TComponent* owner);
};

}  // namespace forms
