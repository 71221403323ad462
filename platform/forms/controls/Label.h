// TLabel: a text drawn on its parent (no window). With AutoSize it takes the
// size of its text (one line, or wrapped at its width with WordWrap); its
// hot key ("&", when ShowAccelChar) gives the focus to FocusControl.
#pragma once

#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Canvas.h"

namespace forms {

NV_ENUM(TTextLayout, tlTop, tlCenter, tlBottom);

class TCustomLabel : public TGraphicControl {
  NV_OBJET(TCustomLabel, TGraphicControl);

 public:
  explicit TCustomLabel(TComponent* owner);
  TWinControl* FocusControl() const { return focusControl_.Get(); }
  void SetFocusControl(TWinControl* control) { focusControl_ = control; }
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout v);
  TTextAlign Alignment() const { return alignment_; }
  void SetAlignment(TTextAlign v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  void SetAutoSize(bool v) override;
  void Dispatch(TMessage& message) override;
  // The size the text needs (AutoSize).
  bool CanAutoSize(int& newWidth, int& newHeight) override;

 protected:
  void Paint() override;
  // The text shown (the caption).
  virtual String GetLabelText() const { return Caption(); }
  // DrawText's flags for the label's settings.
  UINT TextFlags() const;
  void AdjustBounds();

 private:
  TComponentRef<TWinControl> focusControl_;
  bool showAccelChar_ = true;
  bool transparent_ = false;
  TTextLayout layout_ = tlTop;
  TTextAlign alignment_ = taLeftJustify;
  bool wordWrap_ = false;
};

class TLabel : public TCustomLabel {
  NV_OBJET(TLabel, TCustomLabel);

 public:
  using TCustomLabel::TCustomLabel;
};

}  // namespace forms
