/*
 * Draws a bevel as pairs of one-pixel lines, one dark and one light, whose order makes it look
 * sunken or raised. The setters store the shape or style and ask for a repaint only on a real
 * change; Paint then derives everything from those two fields and the client rectangle.
 */
#include "platform/forms/controls/Bevel.h"

#include "platform/forms/controls/Themes.h"

namespace forms {

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
  controlStyle_.Include(csReplicatable);
  SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape v) {
  if (v == shape_) return;
  shape_ = v;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle v) {
  if (v == style_) return;
  style_ = v;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  // Lowered: the shadow line first (above, to the left), the highlight after it.
  const TColor first = style_ == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor second = style_ == bsLowered ? clBtnHighlight : clBtnShadow;
  c.Brush().Style = bsSolid;
  auto line = [&](const TRect& l, TColor colour) {
    c.Brush().Color = colour;
    c.FillRect(l);
  };
  switch (shape_) {
    // The box leaves its colours to the theme painter; first and second serve the other shapes.
    case bsBox: ThemePainter().DrawBevel(c, r, style_ == bsRaised); break;
    case bsFrame: {
      // One pixel short on the right and bottom so that the second frame, shifted by (1, 1), still
      // fits: at 50 by 50 the frames span 0 to 49 and 1 to 50.
      const TRect outer{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
      c.Brush().Color = first;
      c.FrameRect(outer);
      c.Brush().Color = second;
      c.FrameRect(outer.Offset(1, 1));
      break;
    }
    case bsTopLine:
      line(TRect{r.Left, r.Top, r.Right, r.Top + 1}, first);
      line(TRect{r.Left, r.Top + 1, r.Right, r.Top + 2}, second);
      break;
    case bsBottomLine:
      line(TRect{r.Left, r.Bottom - 2, r.Right, r.Bottom - 1}, first);
      line(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, second);
      break;
    case bsLeftLine:
      line(TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, first);
      line(TRect{r.Left + 1, r.Top, r.Left + 2, r.Bottom}, second);
      break;
    case bsRightLine:
      line(TRect{r.Right - 2, r.Top, r.Right - 1, r.Bottom}, first);
      line(TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, second);
      break;
    // Takes up room in the layout but draws nothing.
    case bsSpacer: break;
  }
}

}  // namespace forms
