// THintWindow: the small window a hint shows in, on top of everything and
// never taking the focus. The application object makes one of the class it
// is given (subsystem 10 derives one that renders HTML) and calls
// CalcHintRect, then ActivateHintData.
#pragma once

#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Canvas.h"

namespace forms {

class THintWindow : public TCustomControl {
  NV_OBJET(THintWindow, TCustomControl);

 public:
  explicit THintWindow(TComponent* owner);
  ~THintWindow() override;

  // The window's size for a hint no wider than `maxWidth` (its top-left at 0, 0).
  virtual TRect CalcHintRect(int maxWidth, StringView hint, void* data);
  // Shows the hint in `rect` (screen coordinates) without taking the focus.
  virtual void ActivateHint(const TRect& rect, StringView hint);
  virtual void ActivateHintData(const TRect& rect, StringView hint, void* data);
  // Hides the window and lets its handle go.
  virtual void ReleaseHandle();
  // Asked when the hide pause of a showing hint ends: answering false keeps
  // the hint for another pause. Yes here.
  virtual bool ShouldHideHint();
  // Whether it shows now.
  bool Active() const { return active_; }
  bool Showing() const override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  void Dispatch(TMessage& message) override;
  // The text's margins inside the window.
  virtual TRect TextMargins() const;

 private:
  bool active_ = false;
};

}  // namespace forms
