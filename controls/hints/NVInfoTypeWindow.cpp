/*
 * Sizes, places and shows the small tip window that belongs to an edit. DisplayHint measures the
 * text, asks PointAffichage for a corner, then activates the window there.
 */
#include "controls/hints/NVInfoTypeWindow.h"

#include "drawing/painting/NVDpiScaling.h"

using namespace forms;

TInfoTipWindow::TInfoTipWindow(TCustomEdit* AControl) : TNVHintCommun(AControl), FControl(AControl) {
  SetColor(clWhite);
}

TPoint TInfoTipWindow::PointAffichage(TSize ATaille, const TRect& ABornes, TPoint APoint) const {
  TPoint p = APoint;
  // Only the height changes: above the point when it stays inside the bounds, else below.
  if (p.X + ATaille.cx > ABornes.Right) {
    if (p.Y - ATaille.cy > ABornes.Top)
      p.Y -= ATaille.cy;
    else
      p.Y += Height();
  }
  return p;
}

TPoint TInfoTipWindow::DisplayHint(StringView AHint, const TRect& ABornes, TPoint APoint) {
  const TRect s = CalcHintRect(ScaleToScreenPPI(250), AHint, nullptr);
  const TPoint p = PointAffichage(TSize{s.Width(), s.Height()}, ABornes, APoint);
  ActivateHint(TRect::Bounds(p.X, p.Y, s.Width(), s.Height()), AHint);
  return ClientToScreen(TPoint{0, 0});
}
