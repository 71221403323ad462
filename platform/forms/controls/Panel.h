// TPanel: a container with a bevel and a caption, drawn by the layer.
#pragma once

#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Canvas.h"

namespace forms {

NV_ENUM(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace);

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
  bool ShowCaption() const { return showCaption_; }
  void SetShowCaption(bool v);
  // The bevels and BorderWidth take their width from the client area.
  void AdjustClientRect(TRect& rect) override;

 protected:
  void Paint() override;

 private:
  TBevelCut bevelOuter_ = bvRaised;
  TBevelCut bevelInner_ = bvNone;
  int bevelWidth_ = 1;
  TTextAlign alignment_ = taCenter;
  bool showCaption_ = true;
};

class TPanel : public TCustomPanel {
  NV_OBJET(TPanel, TCustomPanel);

 public:
  using TCustomPanel::TCustomPanel;
};

}  // namespace forms
