// TProgressBar: a bar filled from Min to Position (of Max), horizontal or
// vertical, in the theme's colour of its State (normal, error, paused); a
// marquee moves a block along the bar every MarqueeInterval milliseconds.
// While a theme is active its hook paints it (TProgressBarStyleHook.PaintBar).
#pragma once

#include "platform/forms/core/WinControl.h"
#include "platform/forms/controls/Themes.h"

namespace forms {

NV_ENUM(TProgressBarOrientation, pbHorizontal, pbVertical);
NV_ENUM(TProgressBarStyle, pbstNormal, pbstMarquee);

class TProgressBar : public TCustomControl {
  NV_OBJET(TProgressBar, TCustomControl);

 public:
  explicit TProgressBar(TComponent* owner);
  ~TProgressBar() override;
  int Min() const { return min_; }
  void SetMin(int v);
  int Max() const { return max_; }
  void SetMax(int v);
  int Position() const { return position_; }
  void SetPosition(int v);
  int Step() const { return step_; }
  void SetStep(int v) { step_ = v; }
  void StepIt();
  void StepBy(int delta);
  TProgressBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TProgressBarOrientation v);
  TProgressBarState State() const { return state_; }
  void SetState(TProgressBarState v);
  TProgressBarStyle Style() const { return style_; }
  void SetStyle(TProgressBarStyle v);
  int MarqueeInterval() const { return marqueeInterval_; }
  void SetMarqueeInterval(int v);
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool v) { smooth_ = v; }
  // The marquee block's offset now (pixels along the bar).
  int MarqueeOffset() const { return marqueeOffset_; }
  void Dispatch(TMessage& message) override;

 protected:
  void Paint() override;
  void CreateWnd() override;

 private:
  void UpdateMarquee();
  int min_ = 0, max_ = 100, position_ = 0, step_ = 10;
  TProgressBarOrientation orientation_ = pbHorizontal;
  TProgressBarState state_ = pbsNormal;
  TProgressBarStyle style_ = pbstNormal;
  int marqueeInterval_ = 10;
  int marqueeOffset_ = 0;
  bool smooth_ = false;
};

}  // namespace forms
