// TGroupBox: a frame with a caption around other controls. Its children are
// aligned inside the frame, below the caption; its hot key gives the focus
// to its first control.
#pragma once

#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Canvas.h"

namespace forms {

class TCustomGroupBox : public TCustomControl {
  NV_OBJET(TCustomGroupBox, TCustomControl);

 public:
  explicit TCustomGroupBox(TComponent* owner);
  void AdjustClientRect(TRect& rect) override;
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
};

class TGroupBox : public TCustomGroupBox {
  NV_OBJET(TGroupBox, TCustomGroupBox);

 public:
  using TCustomGroupBox::TCustomGroupBox;
};

}  // namespace forms
