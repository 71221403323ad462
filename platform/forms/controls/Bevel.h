// TBevel: lines or a box drawn in relief (raised or lowered) on the parent.
#pragma once

#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Canvas.h"

namespace forms {

NV_ENUM(TBevelShape, bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer);
NV_ENUM(TBevelStyle, bsLowered, bsRaised);

class TBevel : public TGraphicControl {
  NV_OBJET(TBevel, TGraphicControl);

 public:
  explicit TBevel(TComponent* owner);
  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape v);
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle v);

 protected:
  void Paint() override;

 private:
  TBevelShape shape_ = bsBox;
  TBevelStyle style_ = bsLowered;
};

}  // namespace forms
