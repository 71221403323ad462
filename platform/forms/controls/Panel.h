// TPanel: a container with a bevel and a caption, drawn by the layer.
// BorderStyle bsSingle (bsNone by default) gives the window a one-pixel
// border in the window-frame colour, outside the bevels and the client area.
#pragma once

#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Canvas.h"

namespace forms {

NV_ENUM(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace);
NV_ENUM(TVerticalAlignment, taAlignTop, taAlignBottom, taVerticalCenter);

class TCustomPanel : public TCustomControl {
  NV_OBJET(TCustomPanel, TCustomControl);

 public:
  explicit TCustomPanel(TComponent* owner);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut v);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut v);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int v);
  TTextAlign Alignment() const { return alignment_; }
  void SetAlignment(TTextAlign v);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle v);
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool v);
  TVerticalAlignment VerticalAlignment() const { return verticalAlignment_; }
  void SetVerticalAlignment(TVerticalAlignment v);
  // The parent's colour shows behind the panel (not its Color).
  bool ParentBackground() const { return controlStyle_.Contains(csParentBackground); }
  void SetParentBackground(bool v);
  // The bevels and BorderWidth take their width from the client area.
  void AdjustClientRect(TRect& rect) override;

 protected:
  void Paint() override;
  void CreateParams(TCreateParams& params) override;

 private:
  TFormBorderStyle borderStyle_ = bsNone;
  TBevelCut bevelOuter_ = bvRaised;
  TBevelCut bevelInner_ = bvNone;
  int bevelWidth_ = 1;
  TTextAlign alignment_ = taCenter;
  bool showCaption_ = true;
  TVerticalAlignment verticalAlignment_ = taVerticalCenter;
};

class TPanel : public TCustomPanel {
  NV_OBJET(TPanel, TCustomPanel);

 public:
  using TCustomPanel::TCustomPanel;
};

}  // namespace forms
