// The skinned flow panel and grid panel: the form library's, with a skin
// object (ISkinnable) and the theme look; the grid panel can frame each of
// its cells in the theme's border colour, neighbouring frames sharing their
// lines.
#pragma once

#include <memory>

#include "drawing/skin/NVSkinData.h"
#include "platform/forms/ExtCtrls.h"

#define NV_DELEGUER_SKINNABLE                                                                                   \
  TNVCustomSkinnable* NVSkinInformations() const { return FNVSkinInformations.get(); }                         \
  TNVSkinData* GetNVSkinData() override { return FNVSkinInformations->GetNVSkinData(); }                       \
  void SetNVSkinData(TNVSkinData* ASkinData) override { FNVSkinInformations->SetNVSkinData(ASkinData); }       \
  bool IsInitialized() override { return FNVSkinInformations->IsInitialized(); }                               \
  TEventInitSkinData GetOnInitialiseSkinData() override { return FNVSkinInformations->GetOnInitialiseSkinData(); } \
  void SetOnInitialiseSkinData(TEventInitSkinData AEvent) override {                                           \
    FNVSkinInformations->SetOnInitialiseSkinData(std::move(AEvent));                                           \
  }                                                                                                            \
  bool GetUseSkinFont() override { return FNVSkinInformations->GetUseSkinFont(); }                             \
  void SetUseSkinFont(bool AValeur) override { FNVSkinInformations->SetUseSkinFont(AValeur); }                 \
  void ResetSkinData(bool ATraiteControleFils) override { FNVSkinInformations->ResetSkinData(ATraiteControleFils); }

class TNVCustomFlowPanel : public forms::TComposantAvecInterfaces<forms::TFlowPanel, ISkinnable> {
  NV_OBJET(TNVCustomFlowPanel, forms::TFlowPanel);

 public:
  using forms::TControl::Parent;
  explicit TNVCustomFlowPanel(TComponent* AOwner);
  virtual void SurSkinDataAttache(TNVSkinData* /*ASkinData*/) {}
  NV_DELEGUER_SKINNABLE
  void SetParent(forms::TWinControl* AParent) override;
  void Dispatch(forms::TMessage& AMessage) override;

 private:
  std::unique_ptr<TNVCustomSkinnable> FNVSkinInformations;
};

class TNVFlowPanel : public TNVCustomFlowPanel {
  NV_OBJET(TNVFlowPanel, TNVCustomFlowPanel);

 public:
  using TNVCustomFlowPanel::TNVCustomFlowPanel;
};

class TNVCustomGridPanel : public forms::TComposantAvecInterfaces<forms::TGridPanel, ISkinnable> {
  NV_OBJET(TNVCustomGridPanel, forms::TGridPanel);

 public:
  using forms::TControl::Parent;
  explicit TNVCustomGridPanel(TComponent* AOwner);
  virtual void SurSkinDataAttache(TNVSkinData* /*ASkinData*/) {}
  NV_DELEGUER_SKINNABLE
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
  std::unique_ptr<TNVCustomSkinnable> FNVSkinInformations;
  bool FDrawBorders = false;
};

class TNVGridPanel : public TNVCustomGridPanel {
  NV_OBJET(TNVGridPanel, TNVCustomGridPanel);

 public:
  using TNVCustomGridPanel::TNVCustomGridPanel;
};

#undef NV_DELEGUER_SKINNABLE
