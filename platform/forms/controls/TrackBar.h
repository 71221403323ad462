// TTrackBar: a thumb slid along a channel between Min and Max, with tick
// marks every Frequency positions. Drawn by the layer with the active
// theme's painter. The user moves it with the mouse (a press on the thumb
// drags it, a press beside it moves a page towards the press) and with the
// keys (arrows a line, Page Up / Page Down a page, Home / End the ends);
// each move goes to the parent as WM_HSCROLL / WM_VSCROLL with its TB_*
// code, as the system's track bar does, and comes back as CN_HSCROLL /
// CN_VSCROLL. OnChange fires once for every change of Position, whether the
// user or code made it. Vertical bars grow downwards (Min at the top).
#pragma once

#include "platform/forms/core/WinControl.h"

namespace forms {

NV_ENUM(TTrackBarOrientation, trHorizontal, trVertical);
NV_ENUM(TTickMark, tmBottomRight, tmTopLeft, tmBoth);
NV_ENUM(TTickStyle, tsNone, tsAuto);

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
  // The position OnChange last reported.
  int reported_ = 0;
  bool dragging_ = false;
  bool paging_ = false;
  bool hot_ = false;
  int dragOffset_ = 0;
};

}  // namespace forms
