#include "programme/InitialisationProgramme.h"

#include "administration/InitialisationAdministration.h"
#include "application/InitialisationApplication.h"
#include "application/information/LigneDeCommande.h"
#include "application/settings/OptionsDynamiques.h"
#include "application/settings/OptionsProduit.h"
#include "assistance/InitialisationAssistance.h"
#include "communication/InitialisationCommunication.h"
#include "console/InitialisationConsole.h"
#include "controls/InitialisationControls.h"
#include "database/InitialisationDatabase.h"
#include "database/basefiles/RapportVerificationFinLecture.h"
#include "dialogs/InitialisationDialogs.h"
#include "drawing/InitialisationDrawing.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/InitialisationFoundation.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "grid/InitialisationGrid.h"
#include "internet/InitialisationInternet.h"
#include "listparts/InitialisationListparts.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/core/WinApi.h"
#include "serialisation/Serialisation.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/delegation/RecensementDelegationAuthentification.h"
#include "userscreens/InitialisationUserscreens.h"

namespace {

// The modifier keys as the form library saw them last: what the base engine
// asks at the end of a read (a detailed verification report with Ctrl).
class TEtatTouchesFormulaires : public TAvecInterfaces<TObjetInterfacable, IEtatTouchesModificatrices> {
  NV_CLASSE(TEtatTouchesFormulaires, TObjetInterfacable);

 public:
  TEtatTouchesFormulaires() : TAvecInterfaces(true) {}
  bool ToucheControleEnfoncee() override { return forms::GetKeyState(forms::VK_CONTROL) & 0x8000; }
  bool ToucheMajusculeEnfoncee() override { return forms::GetKeyState(forms::VK_SHIFT) & 0x8000; }
};

}  // namespace

void InitialiserProgramme(int argc, const char* const* argv) {
  DefinirParametresProcessus(argc, argv);
  InitialiserFoundation();
  RecenserSerialisation();
  RecenserCommunication();
  RecenserApplication();
  RecenserDatabase();
  if (!TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->Connait(IEtatTouchesModificatrices::IID))
    TSingletonDictionnaireExtensions::AjouterExtensions({IEtatTouchesModificatrices::IID},
                                                        New<TEtatTouchesFormulaires>()->InterfaceDeBase());
  InitialiserInternet();
  RecenserUserbase();
  RecenserDelegationAuthentification();
  InitialiserDrawing();
  InitialiserControls();
  InitialiserGrid();
  InitialiserListparts();
  RecenserAdministration();
  InitialiserDialogs();
  InitialiserUserscreens();
  InitialiserConsole();
  InitialiserAssistance();
  InitialiserOptionsProduit();
  ChargerOptionsDeclarees();
}

void FinaliserProgramme() {
  // The upper libraries withdraw what they registered, highest first.
  FinaliserAssistance();
  FinaliserConsole();
  FinaliserUserscreens();
  FinaliserDialogs();
  FinaliserAdministration();
  FinaliserListparts();
  FinaliserGrid();
  FinaliserControls();
  FinaliserDrawing();
  FinaliserInternet();
  TSingletonDictionnaireExtensions::SupprimerExtension(IEtatTouchesModificatrices::IID);
  TClasseFinalisable::FinaliserFinProgramme();
}
