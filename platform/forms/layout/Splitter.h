// TSplitter: a bar between an aligned control and the rest of its parent;
// dragging it resizes that control. The control resized is the visible
// sibling with the splitter's alignment whose edge touches the splitter.
// Neither the control nor the room left beside it goes below MinSize.
// rsUpdate resizes while dragging; the other styles when the mouse is released.
#pragma once

#include "platform/forms/core/WinControl.h"

namespace forms {

NV_ENUM(TResizeStyle, rsNone, rsLine, rsUpdate, rsPattern);

using TCanResizeSplitterEvent = TDelegate<void(TObject* sender, int& newSize, bool& accept)>;

class TSplitter : public TGraphicControl {
  NV_OBJET(TSplitter, TGraphicControl);

 public:
  // Aligned left, 3 pixels wide, MinSize 30, rsPattern.
  explicit TSplitter(TComponent* owner);
  int MinSize() const { return minSize_; }
  void SetMinSize(int v) { minSize_ = std::max(1, v); }
  TResizeStyle ResizeStyle() const { return resizeStyle_; }
  void SetResizeStyle(TResizeStyle v) { resizeStyle_ = v; }
  // The control the splitter resizes now, or none.
  TControl* FindControl() const;

  TNotifyEvent OnMoved;
  TCanResizeSplitterEvent OnCanResize;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 protected:
  void Paint() override;

 private:
  // The size the control would take with the mouse at (x, y) of the splitter.
  int NewSize(int x, int y) const;
  void Apply(int size);

  int minSize_ = 30;
  TResizeStyle resizeStyle_ = rsPattern;
  TControl* control_ = nullptr;  // during a drag
  TPoint down_;
  int startSize_ = 0;
  int maxSize_ = 0;
  int pending_ = -1;
};

}  // namespace forms
