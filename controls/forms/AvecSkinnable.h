// What every skinned container adds to its form-library base: a skin object
// of its own (the colour set and fonts it draws with) and ISkinnable,
// answered by that object. The base's constructors are kept.
#pragma once

#include <memory>

#include "drawing/skin/NVSkinData.h"

template <class TBase>
class TAvecSkinnable : public forms::TComposantAvecInterfaces<TBase, ISkinnable> {
 public:
  using forms::TComposantAvecInterfaces<TBase, ISkinnable>::TComposantAvecInterfaces;
  // The control's parent, not the interfaces' own Parent type.
  using forms::TControl::Parent;

  TNVCustomSkinnable* NVSkinInformations() const { return FNVSkinInformations.get(); }
  TNVSkinData* GetNVSkinData() override { return FNVSkinInformations->GetNVSkinData(); }
  void SetNVSkinData(TNVSkinData* ASkinData) override { FNVSkinInformations->SetNVSkinData(ASkinData); }
  bool IsInitialized() override { return FNVSkinInformations->IsInitialized(); }
  TEventInitSkinData GetOnInitialiseSkinData() override { return FNVSkinInformations->GetOnInitialiseSkinData(); }
  void SetOnInitialiseSkinData(TEventInitSkinData AEvent) override {
    FNVSkinInformations->SetOnInitialiseSkinData(std::move(AEvent));
  }
  bool GetUseSkinFont() override { return FNVSkinInformations->GetUseSkinFont(); }
  void SetUseSkinFont(bool AValeur) override { FNVSkinInformations->SetUseSkinFont(AValeur); }
  void ResetSkinData(bool ATraiteControleFils) override { FNVSkinInformations->ResetSkinData(ATraiteControleFils); }

 protected:
  // Made with the control, before its own constructor's body runs.
  std::unique_ptr<TNVCustomSkinnable> FNVSkinInformations = std::make_unique<TNVCustomSkinnable>(this);
};
