// The skinned flow panel and grid panel: the form library's, with a skin
// object (ISkinnable) and the theme look; the grid panel can frame each of
// its cells in the theme's border colour, neighbouring frames sharing their
// lines.
#pragma once

#include <memory>

#include "controls/forms/AvecSkinnable.h"
#include "platform/forms/ExtCtrls.h"

class TNVCustomFlowPanel : public TAvecSkinnable<forms::TFlowPanel> {
  NV_OBJET(TNVCustomFlowPanel, forms::TFlowPanel);

 public:
  explicit TNVCustomFlowPanel(TComponent* AOwner);
  virtual void SurSkinDataAttache(TNVSkinData* /*ASkinData*/) {}
  void SetParent(forms::TWinControl* AParent) override;
  void Dispatch(forms::TMessage& AMessage) override;
};

class TNVFlowPanel : public TNVCustomFlowPanel {
  NV_OBJET(TNVFlowPanel, TNVCustomFlowPanel);

 public:
  using TNVCustomFlowPanel::TNVCustomFlowPanel;
};

class TNVCustomGridPanel : public TAvecSkinnable<forms::TGridPanel> {
  NV_OBJET(TNVCustomGridPanel, forms::TGridPanel);

 public:
  explicit TNVCustomGridPanel(TComponent* AOwner);
  virtual void SurSkinDataAttache(TNVSkinData* /*ASkinData*/) {}
  bool DrawBorders() const { return FDrawBorders; }
  void SetDrawBorders(bool AValeur);
  // The frame of an item's cells (its spans bounded by the grid), one pixel
  // wider to the left and up unless on the first column or row; empty when
  // its column or row has a size value of 0.
  forms::TRect RectangleCadre(const forms::TControlItem& AItem);
  void SetParent(forms::TWinControl* AParent) override;
  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void Paint() override;

 private:
  bool FDrawBorders = false;
};

class TNVGridPanel : public TNVCustomGridPanel {
  NV_OBJET(TNVGridPanel, TNVCustomGridPanel);

 public:
  using TNVCustomGridPanel::TNVCustomGridPanel;
};
