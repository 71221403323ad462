// TControlCanvas: the canvas of a control's window. In a paint it draws
// through the paint's device context; outside one it makes its own context
// on the window's surface (a graphic control: on its parent's, moved to the
// control and clipped to it), so that what it draws shows at once, without
// WM_PAINT, until the window paints those pixels again. A control without a
// window draws nothing.
#pragma once

#include "platform/forms/graphics/Canvas.h"

namespace forms {

class TControl;

class TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TControl* control = nullptr) : control_(control) {}
  TControl* Control() const { return control_; }
  void SetControl(TControl* control);
  // Lets the own context go (the control moved, its window changed).
  void FreeHandle();

 protected:
  void CreateHandle() override;

 private:
  TControl* control_;
};

}  // namespace forms
