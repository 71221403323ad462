#include "platform/forms/core/ControlCanvas.h"

#include "platform/forms/core/WinControl.h"
#include "platform/forms/qt/Backend.h"

namespace forms {

void TControlCanvas::SetControl(TControl* control) {
  if (control == control_) return;
  FreeHandle();
  control_ = control;
}

void TControlCanvas::FreeHandle() {
  if (BoundDevice() && !OwnsDevice()) return;  // a paint's context: the paint lets it go
  FreeOwnDevice();
}

void TControlCanvas::CreateHandle() {
  if (!control_) return;
  TWinControl* window = control_->IsWindowed() ? static_cast<TWinControl*>(control_) : control_->Parent();
  if (!window || !window->HandleAllocated() || !window->Widget()) return;
  Device* dc = qt::NewWindowDevice(window->Widget(), false);
  if (!dc) return;
  AdoptDevice(dc);
  if (!control_->IsWindowed()) {
    // A graphic control: the parent's client area, moved to the control and clipped to it.
    MoveOrigin(control_->Left(), control_->Top());
    IntersectClipRect(TRect{0, 0, control_->Width(), control_->Height()});
  }
}

}  // namespace forms
