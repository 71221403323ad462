/*
 * Runs a single drag through one static state: StartDrag fills it, pointer moves go through
 * DragTo, and DragDone empties it and tells the source. Targets hear of the drag through CM_DRAG
 * messages sent with Perform, which can run program code that ends the drag, so DragTo compares
 * the object again after sending. The state and the drag objects hold controls through
 * TComponentRef, because a control may be freed in the middle of a drag.
 */
#include "platform/forms/core/DragDrop.h"

#include <cstdlib>

#include "platform/forms/core/Handles.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/DragImageList.h"
#include "platform/forms/qt/InputState.h"
#include "platform/forms/qt/QtAccess.h"

namespace forms {

// ---------------------------------------------------------------------------
// Drag objects

TDragObject::TDragObject() = default;
TDragObject::~TDragObject() = default;

TCursor TDragObject::GetDragCursor(bool accepted, int, int) { return accepted ? crDrag : crNoDrop; }

void TDragObject::Finished(TObject*, int, int, bool) {}

void TDragObject::ShowDragImage() {
  if (TDragImageList* images = GetDragImages()) images->ShowDragImage();
}

void TDragObject::HideDragImage() {
  if (TDragImageList* images = GetDragImages()) images->HideDragImage();
}

void TBaseDragControlObject::Finished(TObject* target, int x, int y, bool accepted) {
  if (!accepted) {
    // DragCanceled may free the control. The reference then reads null and DoEndDrag is not
    // called.
    TComponentRef<TControl> alive(Control());
    if (TControl* c = Control()) c->DragCanceled();
    if (!alive) return;
    target = nullptr;
  }
  EndDrag(target, x, y);
}

void TBaseDragControlObject::EndDrag(TObject* target, int x, int y) {
  if (TControl* c = Control()) c->DoEndDrag(target, x, y);
}

TDragImageList* TDragControlObject::GetDragImages() { return Control() ? Control()->GetDragImages() : nullptr; }

TCursor TDragControlObject::GetDragCursor(bool accepted, int, int) {
  return accepted && Control() ? Control()->DragCursor() : crNoDrop;
}

// ---------------------------------------------------------------------------
// The manager

namespace {

constexpr int kDragThreshold = 5;

struct DragState {
  TDragObject* object = nullptr;
  TComponentRef<TControl> control;
  bool internal = false;  // made by the manager: freed at the end, the control stands for it
  bool active = false;    // the pointer passed the threshold (or the drag was immediate)
  // Set while DragDone runs, so a target's handler that ends the drag again from inside it has no
  // effect.
  bool ending = false;
  TPoint start;
  int threshold = kDragThreshold;
  TComponentRef<TDragImageList> images;
  TCursor cursor = crDefault;
};

DragState& Drag() {
  static DragState state;
  return state;
}

// Sends one of CM_DRAG's messages to the target; answers its acceptance.
bool SendToTarget(TDragMessage msg) {
  TDragObject* object = Drag().object;
  if (!object) return false;
  TControl* target = object->DragTarget();
  if (!target) return false;
  TDragRec rec{object->DragPos, object, target, false};
  return target->Perform(CM_DRAG, static_cast<WPARAM>(msg), reinterpret_cast<LPARAM>(&rec)) != 0;
}

void ShowCursor(TCursor cursor) {
  Drag().cursor = cursor;
  qt::SetOverrideCursor(cursor);
}

void DragTo(TPoint pos) {
  DragState& d = Drag();
  if (!d.object) return;
  if (!d.active) {
    // The drag starts once either axis reaches the threshold: with 5, a travel of (4, 4) still
    // waits and (5, 0) starts.
    if (std::abs(pos.X - d.start.X) < d.threshold && std::abs(pos.Y - d.start.Y) < d.threshold) return;
    d.active = true;
  }
  TDragObject* object = d.object;
  TControl* target = FindDragTarget(pos, false);
  if (target != object->DragTarget()) {
    // The leave must go out while the object still names the old target, since SendToTarget takes
    // the receiver from it.
    SendToTarget(dmDragLeave);
    if (Drag().object != object) return;
    object->SetDragTarget(target);
    object->DragPos = pos;
    SendToTarget(dmDragEnter);
    if (Drag().object != object) return;
  }
  object->DragPos = pos;
  // Set before the move is sent, so the target's handler can read the position in its own client
  // area.
  if (TControl* t = object->DragTarget()) object->DragTargetPos = t->ScreenToClient(pos);
  const bool accepted = SendToTarget(dmDragMove);
  if (Drag().object != object) return;
  const TCursor cursor = object->GetDragCursor(accepted, pos.X, pos.Y);
  if (TDragImageList* images = d.images.Get()) {
    TControl* t = object->DragTarget();
    if (!t || t->ControlStyle().Contains(csDisplayDragImage) || object->AlwaysShowDragImages) {
      images->SetDragCursor(cursor);
      if (!images->Dragging())
        images->BeginDrag(0, pos.X, pos.Y);
      else
        images->DragMove(pos.X, pos.Y);
    } else {
      images->EndDrag();
    }
  }
  ShowCursor(cursor);
}

void DragDone(bool drop) {
  DragState& d = Drag();
  if (!d.object || d.ending) return;
  d.ending = true;
  TDragObject* object = d.object;
  const bool internal = d.internal;
  if (TDragImageList* images = d.images.Get()) images->EndDrag();
  object->Dropped = drop;
  object->Cancelling = !drop;
  // The target says a last time whether it takes the drop.
  bool accepted = false;
  // The leave is sent for a cancel too; its answer counts only for a drop. Without a drag under
  // way or a target, nothing is asked and the drop counts as not accepted.
  if (d.active && object->DragTarget()) accepted = SendToTarget(dmDragLeave) && drop;
  TControl* target = object->DragTarget();
  const TPoint at = target ? object->DragTargetPos : object->DragPos;
  if (accepted) SendToTarget(dmDragDrop);
  if (!accepted) object->SetDragTarget(nullptr);
  // The drag is over before the source hears of it (it may start another).
  d.object = nullptr;
  d.control = nullptr;
  d.images = nullptr;
  d.active = false;
  d.internal = false;
  d.ending = false;
  d.cursor = crDefault;
  qt::SetOverrideCursor(Screen()->Cursor());
  // Deletes the object when the function is left, after Finished has used it, even if Finished
  // throws.
  struct Free {
    TDragObject* object;
    bool free;
    ~Free() {
      if (free) delete object;
    }
  } freeAfter{object, internal || object->FreedAfterDrag()};
  object->Finished(accepted ? target : nullptr, at.X, at.Y, accepted);
}

}  // namespace

void StartDrag(TControl* control, bool immediate, int threshold) {
  DragState& d = Drag();
  if (d.object || !control) return;
  TComponentRef<TControl> alive(control);
  TDragObject* object = nullptr;
  control->DoStartDrag(object);
  // DoStartDrag may have freed the control. The drag is then given up, and the object it made is
  // deleted only if it is of a kind the manager frees.
  if (!alive) {
    if (object && object->FreedAfterDrag()) delete object;
    return;
  }
  bool internal = false;
  if (!object) {
    object = new TDragControlObjectEx(control);
    internal = true;
  }
  d.object = object;
  d.control = control;
  d.internal = internal;
  d.active = false;
  d.start = qt::LastCursorPos();
  // A negative threshold means the default; 0 lets the first move start the drag, since no
  // distance is below 0.
  d.threshold = threshold < 0 ? kDragThreshold : threshold;
  d.images = object->GetDragImages();
  object->DragPos = d.start;
  // The manager has the mouse: the control's capture and pending click end here.
  if (CaptureControl()) SetCaptureControl(nullptr);
  // Without this, the release that ends the drag could still count as a click of the control.
  TControlState state = control->ControlState();
  state.Exclude(csClicked);
  state.Exclude(csLButtonDown);
  control->SetControlState(state);
  if (immediate) {
    d.active = true;
    DragTo(d.start);
  }
}

TObject* DragSourceOf(TDragObject* object) {
  // An object supplied by the program stands for itself, even when it is bound to a control.
  if (object && object == Drag().object && Drag().internal)
    if (auto* control = dynamic_cast<TBaseDragControlObject*>(object)) return control->Control();
  return object;
}

TDragObject* CurrentDragObject() { return Drag().object; }
TControl* CurrentDragControl() { return Drag().object ? Drag().control.Get() : nullptr; }
TCursor CurrentDragCursor() { return Drag().object ? Drag().cursor : crDefault; }

TControl* FindDragTarget(TPoint screen, bool allowDisabled) {
  TWinControl* window = Screen()->FindVCLWindow(screen);
  if (!window) return nullptr;
  // The window answers with a control's address in the message result; zero means no child took
  // the point, and the window itself is the target.
  TDragRec rec{screen, Drag().object, nullptr, false};
  const LRESULT found = window->Perform(CM_DRAG, static_cast<WPARAM>(dmFindTarget), reinterpret_cast<LPARAM>(&rec));
  TControl* target = found ? reinterpret_cast<TControl*>(found) : window;
  if (!allowDisabled && !target->Enabled()) return nullptr;
  return target;
}

bool DragManagerActive() { return Drag().object != nullptr; }

void DragMouseMoved(TPoint screen) { DragTo(screen); }

void DragMouseReleased(TPoint screen) {
  // A last move brings the target up to date with the release point, so the drop goes to what is
  // there now.
  DragTo(screen);
  DragDone(true);
}

void DragKey(int vk, bool down) {
  if (!Drag().object) return;
  // Releasing Escape does nothing. Ctrl repeats the move at the same place, because a target's
  // answer may depend on whether the key is held.
  if (vk == VK_ESCAPE && down)
    DragDone(false);
  else if (vk == VK_CONTROL)
    DragTo(qt::LastCursorPos());
}

void EndCurrentDrag(bool drop) { DragDone(drop); }

}  // namespace forms
