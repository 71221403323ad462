/*
 * Registers the skinned controls' services with the form library and the application, and
 * withdraws them at shutdown. One flag shared by both functions pairs them: repeated starts do
 * nothing, a stop without a start does nothing, and a start after a stop registers everything
 * again. The flag has no lock, so both calls belong on one thread.
 */
#include "controls/InitialisationControls.h"

#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/dialogs/AfficheurBoitesDebogageSkin.h"
#include "controls/dialogs/ImplGestionMessageSimpleSkin.h"
#include "controls/dialogs/NVMessagesNCheckBox.h"
#include "controls/dates/NVEditDateCalendar.h"
#include "controls/edits/I_Saisies.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/edits/NVNumericEdit.h"
#include "controls/forms/NVForm.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/lists/NVListBox.h"
#include "controls/search/NVSmartSearch.h"
#include "controls/richedit/FicheCP_SpellRichEdit.h"
#include "controls/spelling/I_SpellRichEditDialog.h"
#include "controls/spelling/NVSpellCheckingUtils.h"
#include "controls/waiting/Fiche.h"
#include "controls/waiting/NVToastForm.h"
#include "platform/forms/core/ClassRegistry.h"

namespace {

bool g_controlsInitialises = false;

// Adapts TrouverFicheGlobale to the component pointer the form library's callback returns. Being a
// named function, it has one address, used both to register and to unregister it.
forms::TComponent* TrouverComposantFicheGlobale(StringView AName) { return TrouverFicheGlobale(AName); }

}  // namespace

void InitialiserControls() {
  if (g_controlsInitialises) return;
  // Set before the registrations, so a call made again while they run returns at once instead of
  // registering twice.
  g_controlsInitialises = true;
  forms::RegisterFindGlobalComponentProc(&TrouverComposantFicheGlobale);
  RecenserStylesNVStdCtrls();
  RecenserStylesNVComCtrls();
  RecenserStylesNVNumericEdit();
  TSingletonGestionSaisies::Initialiser();
  RecenserStylesNVListBox();
  RecenserStylesListesNVComCtrls();
  RecenserStylesNVSmartSearch();
  RecenserStylesNVCalendar();
  InstallerGestionMessageSimpleSkin();
  InstallerSignalementOuvertures();
  InstallerFabriqueBoitesNCheckBox();
  SonderCorrecteur();
  InstallerFabriqueDialogueOrthographe();
  InstallerUtilitairesFiches();
  InstallerAfficheurBoitesDebogage();
}

void FinaliserControls() {
  if (!g_controlsInitialises) return;
  g_controlsInitialises = false;
  // Must receive the same function pointer as the registration, since that is what identifies the
  // entry to remove.
  forms::UnRegisterFindGlobalComponentProc(&TrouverComposantFicheGlobale);
  RetirerStylesNVStdCtrls();
  RetirerStylesNVSmartSearch();
  RetirerStylesNVComCtrls();
  RetirerStylesNVNumericEdit();
  RetirerStylesNVListBox();
  RetirerStylesListesNVComCtrls();
  RetirerStylesNVCalendar();
  RetirerGestionMessageSimpleSkin();
  RetirerSignalementOuvertures();
  RetirerFabriqueBoitesNCheckBox();
  LibererSpellRichEditDialog();
  InstanciateurToast = nullptr;
  RetirerUtilitairesFiches();
  RetirerAfficheurBoitesDebogage();
}
