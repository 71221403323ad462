// The drag manager: in-program drag and drop between controls.
//
// TControl::BeginDrag starts a drag: the control's DoStartDrag (OnStartDrag)
// may give a drag object; without one the manager makes a
// TDragControlObjectEx, and targets then see the control itself as the
// source (otherwise the drag object). From then on the manager has the
// mouse and the keyboard:
// - a move finds the target under the pointer (CM_DRAG dmFindTarget to the
//   window there: a windowed control answers its child under the point);
//   when the target changes, the old one gets dsDragLeave and the new one
//   dsDragEnter; then the target gets dsDragMove, whose answer (accept)
//   chooses the drag cursor (GetDragCursor) and the drag image follows the
//   pointer (over targets with csDisplayDragImage, or always with
//   AlwaysShowDragImages);
// - releasing the button drops: the target gets dsDragLeave, then, when it
//   accepts, DragDrop; then the drag object's Finished runs: for a control's
//   drag object, DragCanceled when nothing took it, and DoEndDrag with the
//   target (none when not accepted);
// - Escape, or a drag released before the pointer passed the threshold,
//   cancels: the target (if any) gets dsDragLeave with Cancelling set, then
//   DragCanceled and DoEndDrag(nil).
// Drag objects of the "Ex" kinds, and those the manager made, are freed when
// the drag ends.
#pragma once

#include "platform/forms/core/Control.h"

namespace forms {

class TDragObject : public TObject {
 public:
  TDragObject();
  ~TDragObject() override;

  // The control under the pointer (none outside our windows), the pointer's
  // screen position, and the position in the target's client area.
  TControl* DragTarget() const { return target_.Get(); }
  void SetDragTarget(TControl* target) { target_ = target; }
  TPoint DragPos;
  TPoint DragTargetPos;
  // Set when the drag ends: released (Dropped) or not (Cancelling).
  bool Dropped = false;
  bool Cancelling = false;
  // The drag image shows over every target, not only csDisplayDragImage ones.
  bool AlwaysShowDragImages = false;

  virtual TDragImageList* GetDragImages() { return nullptr; }
  // The cursor over the target: crDrag when it accepts, else crNoDrop.
  virtual TCursor GetDragCursor(bool accepted, int x, int y);
  // The drag ended; `target` took it when `accepted`.
  virtual void Finished(TObject* target, int x, int y, bool accepted);
  void ShowDragImage();
  void HideDragImage();
  // Freed by the manager when the drag ends.
  virtual bool FreedAfterDrag() const { return false; }

 private:
  TComponentRef<TControl> target_;
};

class TDragObjectEx : public TDragObject {
 public:
  bool FreedAfterDrag() const override { return true; }
};

// A drag object bound to the control being dragged.
class TBaseDragControlObject : public TDragObject {
 public:
  explicit TBaseDragControlObject(TControl* control) : control_(control) {}
  TControl* Control() const { return control_.Get(); }
  // Not accepted: the control's DragCanceled, and DoEndDrag without a target.
  void Finished(TObject* target, int x, int y, bool accepted) override;

 protected:
  virtual void EndDrag(TObject* target, int x, int y);

 private:
  TComponentRef<TControl> control_;
};

class TDragControlObject : public TBaseDragControlObject {
 public:
  using TBaseDragControlObject::TBaseDragControlObject;
  // The control's images and its DragCursor.
  TDragImageList* GetDragImages() override;
  TCursor GetDragCursor(bool accepted, int x, int y) override;
};

class TDragControlObjectEx : public TDragControlObject {
 public:
  using TDragControlObject::TDragControlObject;
  bool FreedAfterDrag() const override { return true; }
};

// Starts a drag of `control` (TControl::BeginDrag): none while another goes on.
void StartDrag(TControl* control, bool immediate, int threshold);
// What targets see as the drag's source: the control of a drag object the
// manager made, else the drag object.
TObject* DragSourceOf(TDragObject* object);
// The drag going on (none), and the control it started from.
TDragObject* CurrentDragObject();
TControl* CurrentDragControl();
// The cursor the drag shows now (crDefault without a drag).
TCursor CurrentDragCursor();
// The control under a screen point that a drag would reach (graphic children included).
TControl* FindDragTarget(TPoint screen, bool allowDisabled);

// ---- The window system's side (the dispatcher): while a drag goes on, the
// manager takes the pointer's moves and releases and the keys.
bool DragManagerActive();
void DragMouseMoved(TPoint screen);
void DragMouseReleased(TPoint screen);
// A key while dragging: Escape cancels; Ctrl (down or up) asks the target again.
void DragKey(int vk, bool down);
// Ends the drag (dropped where the pointer is, or cancelled).
void EndCurrentDrag(bool drop);

}  // namespace forms
