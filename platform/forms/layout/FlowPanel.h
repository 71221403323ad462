// TFlowPanel: a panel that places its visible children one after the other
// in the flow direction, wrapping to a new line (or column) when one does not
// fit (AutoWrap). A line is as thick as its thickest control; margins count
// for children that align with them.
#pragma once

#include "platform/forms/controls/Panel.h"

namespace forms {

NV_ENUM(TFlowStyle, fsLeftRightTopBottom, fsRightLeftTopBottom, fsLeftRightBottomTop, fsRightLeftBottomTop,
        fsTopBottomLeftRight, fsBottomTopLeftRight, fsTopBottomRightLeft, fsBottomTopRightLeft);

class TFlowPanel : public TCustomPanel {
  NV_OBJET(TFlowPanel, TCustomPanel);

 public:
  explicit TFlowPanel(TComponent* owner);
  TFlowStyle FlowStyle() const { return flowStyle_; }
  void SetFlowStyle(TFlowStyle v);
  bool AutoWrap() const { return autoWrap_; }
  void SetAutoWrap(bool v);
  void AlignControls(TControl* control, TRect& rect) override;

 private:
  TFlowStyle flowStyle_ = fsLeftRightTopBottom;
  bool autoWrap_ = true;
};

}  // namespace forms
