// The look a screenshot test of the skinned controls takes: the built-in
// light or dark theme, the skinned standard controls' style hooks and the
// skin service, for the test's time; the previous options come back after.
#pragma once

#include "application/settings/OptionsLibrairies.h"
#include "controls/buttons/NVStdCtrls.h"
#include "drawing/skin/ImplGestionSkin.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/Themes.h"

namespace essai_controls {

struct ApparenceCapture {
  TypeOptionsLibrairiesGestionThemesVCL avant = OptionsLibrairies.GestionThemesVCL;
  RefPtr<TGestionSkin> service;
  explicit ApparenceCapture(bool sombre) {
    OptionsLibrairies.GestionThemesVCL.themeactif = true;
    OptionsLibrairies.GestionThemesVCL.chargementdepuisfichier = false;
    OptionsLibrairies.GestionThemesVCL.ModeSombre = sombre;
    RecenserStylesNVStdCtrls();
    service = New<TGestionSkin>(nullptr);
    TSingletonDictionnaireExtensions::AjouterExtensions({IGestionSkin::IID}, static_cast<IGestionSkin*>(service.get()));
  }
  ~ApparenceCapture() {
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionSkin::IID);
    service = nullptr;
    RetirerStylesNVStdCtrls();
    forms::TStyleManager::Reset();
    OptionsLibrairies.GestionThemesVCL = avant;
  }
};

}  // namespace essai_controls
