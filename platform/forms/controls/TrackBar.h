// TTrackBar: a thumb slid along a channel between Min and Max, with tick
// marks every Frequency positions. Drawn by the layer with the active
// theme's painter. The user moves it with the mouse (a press on the thumb
// drags it, a press beside it moves a page towards the press) and with the
// keys (arrows a line, Page Up / Page Down a page, Home / End the ends);
// each move goes to the parent as WM_HSCROLL / WM_VSCROLL with its TB_*
// code, as the system's track bar does, and comes back as CN_HSCROLL /
// CN_VSCROLL. OnChange fires once for every change of Position, whether the
// user or code made it. Vertical bars grow downwards (Min at the top).
// The mouse wheel moves a line per notch (towards Min when turned away from
// the user, as the Up key). A selection range (SelStart to SelEnd) is shown
// in the channel, with a mark at each end beside the ticks; with the manual
// tick style only Min, Max and the ticks set by SetTick are marked.
#pragma once

#include <vector>

#include "platform/forms/core/WinControl.h"

namespace forms {

// The system track bar's messages for ticks and the selection (the others are with the window messages).
inline constexpr UINT TBM_SETTIC = 0x0404;
inline constexpr UINT TBM_CLEARTICS = 0x0409;
inline constexpr UINT TBM_SETSELSTART = 0x040B;
inline constexpr UINT TBM_SETSELEND = 0x040C;
inline constexpr UINT TBM_GETSELSTART = 0x0411;
inline constexpr UINT TBM_GETSELEND = 0x0412;
inline constexpr UINT TBM_CLEARSEL = 0x0413;

NV_ENUM(TTrackBarOrientation, trHorizontal, trVertical);
NV_ENUM(TTickMark, tmBottomRight, tmTopLeft, tmBoth);
NV_ENUM(TTickStyle, tsNone, tsAuto, tsManual);

class TTrackBar : public TCustomControl {
  NV_OBJET(TTrackBar, TCustomControl);

 public:
  explicit TTrackBar(TComponent* owner);
  ~TTrackBar() override;

  int Min() const { return min_; }
  void SetMin(int v);
  int Max() const { return max_; }
  void SetMax(int v);
  int Position() const { return position_; }
  void SetPosition(int v);
  // Every how many positions a tick is drawn (the ends always have theirs).
  int Frequency() const { return frequency_; }
  void SetFrequency(int v);
  int LineSize() const { return lineSize_; }
  void SetLineSize(int v) { lineSize_ = std::max(1, v); }
  int PageSize() const { return pageSize_; }
  void SetPageSize(int v) { pageSize_ = std::max(1, v); }
  // The thumb's length across the channel, in pixels at 96 PPI.
  int ThumbLength() const { return thumbLength_; }
  void SetThumbLength(int v);
  TTrackBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TTrackBarOrientation v);
  TTickMark TickMarks() const { return tickMarks_; }
  void SetTickMarks(TTickMark v);
  TTickStyle TickStyle() const { return tickStyle_; }
  void SetTickStyle(TTickStyle v);
  // A tick at `value` besides the automatic ones; false outside Min..Max.
  // Ticks set this way stay when the range changes (drawn while inside it).
  bool SetTick(int value);
  void ClearTicks();
  // The ticks set by SetTick, in increasing order.
  const std::vector<int>& Ticks() const { return ticks_; }

  // The selection range, kept as given and drawn clamped to Min..Max; an
  // empty or reversed range (SelEnd not above SelStart) shows nothing.
  int SelStart() const { return selStart_; }
  void SetSelStart(int v);
  int SelEnd() const { return selEnd_; }
  void SetSelEnd(int v);
  bool ShowSelRange() const { return showSelRange_; }
  void SetShowSelRange(bool v);
  // The channel's part the selection covers (empty when none is shown).
  TRect SelectionRect() const;

  // Client rectangles of the channel and of the thumb at the current position.
  TRect ChannelRect() const;
  TRect ThumbRect() const;
  // The position a point along the channel stands for (clamped to the range).
  int PositionFromPoint(TPoint p) const;
  // Where the thumb's centre stands for a position (client coordinates, along the channel).
  int PointFromPosition(int position) const;
  bool Dragging() const { return dragging_; }

  TNotifyEvent OnChange;

  void Dispatch(TMessage& message) override;

 protected:
  virtual void Changed();
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyUp(uint16_t& key, TShiftState shift) override;
  // OnMouseWheel and its Up/Down events first; unhandled, a line per notch.
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;

 private:
  struct Geometry;
  Geometry Measure() const;
  // Moves to `position` as the user did (code TB_*), then tells the parent.
  void UserMove(int position, WPARAM code);
  void Notify(WPARAM code);
  void FireChangeIfMoved();

  int min_ = 0, max_ = 10, position_ = 0;
  int frequency_ = 1, lineSize_ = 1, pageSize_ = 2, thumbLength_ = 20;
  TTrackBarOrientation orientation_ = trHorizontal;
  TTickMark tickMarks_ = tmBottomRight;
  TTickStyle tickStyle_ = tsAuto;
  std::vector<int> ticks_;
  int selStart_ = 0, selEnd_ = 0;
  bool showSelRange_ = true;
  // The wheel's turn not yet a whole notch (high-resolution wheels).
  int wheelRest_ = 0;
  // The position OnChange last reported.
  int reported_ = 0;
  bool dragging_ = false;
  bool paging_ = false;
  bool hot_ = false;
  int dragOffset_ = 0;
};

}  // namespace forms
