// TDragImageList: the image list whose one chosen image follows the pointer
// while something is dragged, in a window of its own above every other one
// (it never takes the mouse), the pointer at the image's hot spot.
#pragma once

#include <memory>

#include "platform/forms/graphics/ImageList.h"

namespace forms {

class TDragImageList : public TImageList {
  NV_OBJET(TDragImageList, TImageList);

 public:
  explicit TDragImageList(TComponent* owner = nullptr);
  ~TDragImageList() override;

  // The image dragged and its hot spot (the pointer's place in it).
  bool SetDragImage(int index, int hotSpotX, int hotSpotY);
  int DragIndex() const { return dragIndex_; }
  TPoint GetHotSpot() const { return hotSpot_; }
  // Shows the image with the pointer at (x, y) (screen; `window` is kept for
  // the callers that pass one) and follows DragMove until EndDrag.
  bool BeginDrag(HWND window, int x, int y);
  bool DragMove(int x, int y);
  bool EndDrag();
  bool Dragging() const { return dragging_; }
  // Hides or shows the image during a drag (a target painting itself).
  void HideDragImage();
  void ShowDragImage();
  bool DragLock(HWND window, int x, int y);
  void DragUnlock();
  // The cursor shown with the image.
  TCursor DragCursor() const { return dragCursor_; }
  void SetDragCursor(TCursor v) { dragCursor_ = v; }
  // Where the image shows now (screen), empty when it does not.
  TRect DragImageRect() const;

 private:
  struct Window;
  void Place();
  int dragIndex_ = 0;
  TPoint hotSpot_;
  TPoint pos_;
  bool dragging_ = false;
  bool hidden_ = false;
  TCursor dragCursor_ = crDrag;
  std::unique_ptr<Window> window_;
};

}  // namespace forms
