// TNVSkinForm, the class every form of the console derives from: a
// TNVCustomForm with a skin object (its colour set and fonts, ISkinnable),
// whose skin data comes from the skin service by number at construction
// (none, and nothing raised, while the service is not registered).
#pragma once

#include <memory>

#include "controls/forms/AvecSkinnable.h"
#include "controls/forms/NVForm.h"

class TNVSkinForm : public TAvecSkinnable<TNVCustomForm> {
  NV_OBJET(TNVSkinForm, TNVCustomForm);

 public:
  // Skin number 1, as every form of the console.
  explicit TNVSkinForm(TComponent* AOwner);
  // The skin service's skin data ANumeroSkin.
  TNVSkinForm(TComponent* AOwner, int32_t ANumeroSkin);
  ~TNVSkinForm() override;
  // A form without resource: the caption given, then the skin data.
  static TNVSkinForm* CreateNewSkin(TComponent* AOwner, const String& ACaption, int32_t ANumeroSkin);

  void InitialiserSkin() override;

  // Fired with the newly attached skin data as Sender.
  TNotifyEvent OnPostInitSkinData;

 private:
  void AttacherSkinData(int32_t ANumeroSkin);
};
