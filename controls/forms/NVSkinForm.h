// TNVSkinForm, the class every form of the console derives from: a
// TNVCustomForm with a skin object (its colour set and fonts, ISkinnable),
// whose skin data comes from the skin service by number at construction
// (none, and nothing raised, while the service is not registered).
#pragma once

#include <memory>

#include "controls/forms/NVForm.h"
#include "drawing/skin/NVSkinData.h"

class TNVSkinForm : public forms::TComposantAvecInterfaces<TNVCustomForm, ISkinnable> {
  NV_OBJET(TNVSkinForm, TNVCustomForm);

 public:
  // The control's parent, not the interfaces' own Parent type.
  using forms::TControl::Parent;

 public:
  // Skin number 1, as every form of the console.
  explicit TNVSkinForm(TComponent* AOwner);
  // The skin service's skin data ANumeroSkin.
  TNVSkinForm(TComponent* AOwner, int32_t ANumeroSkin);
  ~TNVSkinForm() override;
  // A form without resource: the caption given, then the skin data.
  static TNVSkinForm* CreateNewSkin(TComponent* AOwner, const String& ACaption, int32_t ANumeroSkin);

  TNVCustomSkinnable* NVSkinInformations() const { return FNVSkinInformations.get(); }
  void InitialiserSkin() override;

  // ---- ISkinnable, delegated to the skin object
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

  // Fired with the newly attached skin data as Sender.
  TNotifyEvent OnPostInitSkinData;

 private:
  void AttacherSkinData(int32_t ANumeroSkin);
  std::unique_ptr<TNVCustomSkinnable> FNVSkinInformations;
};
