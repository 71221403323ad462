/*
 * Lays out visible children in sequence by replacing the AlignControls step of TWinControl's
 * alignment pass. Two running offsets, one along the flow and one across it, are turned into
 * coordinates according to the flow style. Children keep their size, and their Align and Anchors
 * are not consulted. Changing a property triggers a realign.
 */
#include "platform/forms/layout/FlowPanel.h"

#include <algorithm>

namespace forms {

TFlowPanel::TFlowPanel(TComponent* owner) : TCustomPanel(owner) {}

void TFlowPanel::SetFlowStyle(TFlowStyle v) {
  if (v == flowStyle_) return;
  flowStyle_ = v;
  Realign();
}

void TFlowPanel::SetAutoWrap(bool v) {
  if (v == autoWrap_) return;
  autoWrap_ = v;
  Realign();
}

void TFlowPanel::AlignControls(TControl*, TRect& rect) {
  // Work in a frame where the flow goes "along" then "across"; horizontal
  // styles flow along x, vertical ones along y; reversed directions mirror.
  const bool vertical = flowStyle_ >= fsTopBottomLeftRight;
  // These tests and the `vertical` one together cover the eight styles; `vertical` relies on the
  // four column styles coming last in TFlowStyle.
  const bool alongReversed = flowStyle_ == fsRightLeftTopBottom || flowStyle_ == fsRightLeftBottomTop ||
                             flowStyle_ == fsBottomTopLeftRight || flowStyle_ == fsBottomTopRightLeft;
  const bool acrossReversed = flowStyle_ == fsLeftRightBottomTop || flowStyle_ == fsRightLeftBottomTop ||
                              flowStyle_ == fsTopBottomRightLeft || flowStyle_ == fsBottomTopRightLeft;
  const int alongSize = vertical ? rect.Height() : rect.Width();
  int along = 0, across = 0, lineThickness = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible()) continue;
    int ml = 0, mt = 0, mr = 0, mb = 0;
    if (c->AlignWithMargins()) {
      ml = c->Margins().Left();
      mt = c->Margins().Top();
      mr = c->Margins().Right();
      mb = c->Margins().Bottom();
    }
    const int outerW = c->Width() + ml + mr, outerH = c->Height() + mt + mb;
    const int extentAlong = vertical ? outerH : outerW;
    const int extentAcross = vertical ? outerW : outerH;
    // A child longer than the whole line stays at its start, because along > 0 fails there. In a
    // width of 100, children of 60 and 50 need 110, so the second wraps.
    if (autoWrap_ && along > 0 && along + extentAlong > alongSize) {
      across += lineThickness;
      along = 0;
      lineThickness = 0;
    }
    int x, y;
    if (!vertical) {
      // Mirrored positions count back from the far edge: Right 200, along 50 and outer width 30
      // give x = 120.
      x = alongReversed ? rect.Right - along - outerW : rect.Left + along;
      y = acrossReversed ? rect.Bottom - across - outerH : rect.Top + across;
    } else {
      y = alongReversed ? rect.Bottom - along - outerH : rect.Top + along;
      x = acrossReversed ? rect.Right - across - outerW : rect.Left + across;
    }
    // The offsets cover the outer box, so the margin is added to reach the control itself.
    c->UpdateBoundsFromLayout(x + ml, y + mt, c->Width(), c->Height());
    along += extentAlong;
    lineThickness = std::max(lineThickness, extentAcross);
  }
}

}  // namespace forms
