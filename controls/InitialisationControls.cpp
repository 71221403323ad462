#include "controls/InitialisationControls.h"

#include "controls/buttons/NVStdCtrls.h"
#include "controls/dialogs/ImplGestionMessageSimpleSkin.h"
#include "controls/dialogs/NVMessagesNCheckBox.h"
#include "controls/forms/NVForm.h"
#include "controls/waiting/NVToastForm.h"
#include "platform/forms/core/ClassRegistry.h"

namespace {

bool g_controlsInitialises = false;

forms::TComponent* TrouverComposantFicheGlobale(StringView AName) { return TrouverFicheGlobale(AName); }

}  // namespace

void InitialiserControls() {
  if (g_controlsInitialises) return;
  g_controlsInitialises = true;
  forms::RegisterFindGlobalComponentProc(&TrouverComposantFicheGlobale);
  RecenserStylesNVStdCtrls();
  InstallerGestionMessageSimpleSkin();
  InstallerFabriqueBoitesNCheckBox();
}

void FinaliserControls() {
  if (!g_controlsInitialises) return;
  g_controlsInitialises = false;
  forms::UnRegisterFindGlobalComponentProc(&TrouverComposantFicheGlobale);
  RetirerStylesNVStdCtrls();
  RetirerGestionMessageSimpleSkin();
  RetirerFabriqueBoitesNCheckBox();
  InstanciateurToast = nullptr;
}
