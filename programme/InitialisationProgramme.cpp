#include "programme/InitialisationProgramme.h"

#include "administration/InitialisationAdministration.h"
#include "application/InitialisationApplication.h"
#include "application/information/LigneDeCommande.h"
#include "application/objects/MessageSimple.h"
#include "application/settings/OptionsDynamiques.h"
#include "application/settings/OptionsProduit.h"
#include "assistance/InitialisationAssistance.h"
#include "communication/InitialisationCommunication.h"
#include "console/InitialisationConsole.h"
#include "controls/InitialisationControls.h"
#include "controls/waiting/NVFichePatience.h"
#include "database/InitialisationDatabase.h"
#include "database/basefiles/RapportVerificationFinLecture.h"
#include "dialogs/InitialisationDialogs.h"
#include "drawing/InitialisationDrawing.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/InitialisationFoundation.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/translation/HooksTraduction.h"
#include "grid/InitialisationGrid.h"
#include "internet/InitialisationInternet.h"
#include "internet/mailstorage/MessagesParametresEMail.h"
#include "internet/mailstorage/UtilitaireCP_ConnexionSMTP.h"
#include "listparts/InitialisationListparts.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/core/WinApi.h"
#include "printing/preview/FicheApercuImp.h"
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

// The prompts of the mail settings, shown as the program's messages: an
// information, and the OK / Cancel question of a sending to outside addresses.
class TMessagesParametresEMailEcrans : public TAvecInterfaces<TObjetInterfacable, IMessagesParametresEMail> {
  NV_CLASSE(TMessagesParametresEMailEcrans, TObjetInterfacable);

 public:
  TMessagesParametresEMailEcrans() : TAvecInterfaces(true) {}
  void AfficherInformation(StringView ATexte) override { ::AfficherInformation(ATexte); }
  bool ConfirmerOKAnnuler(StringView ATitre, StringView ATexte) override {
    // Cancel and "Valider", the boxes' OK.
    return AfficherMessageSimple(true, ATexte, ATitre, kGenreConfirmation, kBoutonAnnuler | kBoutonFermer, nullptr,
                                 false, true, kFileNon, 0) == forms::mrOk;
  }
};

// Before the preview mails a document: the workstation's mail settings,
// completed in their editor when they must be.
class TVerificationSortieApercuMail : public TAvecInterfaces<TObjetInterfacable, IVerificationSortieApercu> {
  NV_CLASSE(TVerificationSortieApercuMail, TObjetInterfacable);

 public:
  TVerificationSortieApercuMail() : TAvecInterfaces(true) {}
  bool VerifierParametresSMTP() override { return TUtilitaireMailSMTP::VerificationParamSMTP(); }
};

// The question before a developer's options file is read by a program
// started without parameters.
class TConfirmationLectureOptionsEcrans : public TAvecInterfaces<TObjetInterfacable, IConfirmationLectureOptions> {
  NV_CLASSE(TConfirmationLectureOptionsEcrans, TObjetInterfacable);

 public:
  TConfirmationLectureOptionsEcrans() : TAvecInterfaces(true) {}
  bool Confirmer(StringView AQuestion) override {
    return AfficherMessageSimple(true, AQuestion, u"", kGenreConfirmation, kBoutonOui | kBoutonNon, nullptr, false,
                                 true, kFileNon, 0) == kReponseOui;
  }
};

// What the program's screens give the libraries below them, published once
// the screens' libraries are started and before the options are read.
void PublierEcransProgramme() {
  TSingletonDictionnaireExtensions::AjouterExtensions({IMessagesParametresEMail::IID},
                                                      New<TMessagesParametresEMailEcrans>()->InterfaceDeBase());
  TSingletonDictionnaireExtensions::AjouterExtensions({IVerificationSortieApercu::IID},
                                                      New<TVerificationSortieApercuMail>()->InterfaceDeBase());
  TSingletonDictionnaireExtensions::AjouterExtensions({IConfirmationLectureOptions::IID},
                                                      New<TConfirmationLectureOptionsEcrans>()->InterfaceDeBase());
  // The wait forms of the program's long operations (a journal page's load).
  RefPtr<IFabriqueProgression> progressions = CreerFabriqueProgressionPatience();
  TSingletonDictionnaireExtensions::AjouterExtensions({IFabriqueProgression::IID}, progressions.get());
}

void RetirerEcransProgramme() {
  TSingletonDictionnaireExtensions::SupprimerExtension(IFabriqueProgression::IID);
  TSingletonDictionnaireExtensions::SupprimerExtension(IConfirmationLectureOptions::IID);
  TSingletonDictionnaireExtensions::SupprimerExtension(IVerificationSortieApercu::IID);
  TSingletonDictionnaireExtensions::SupprimerExtension(IMessagesParametresEMail::IID);
}

}  // namespace

void InitialiserProgramme(int argc, const char* const* argv) {
  DefinirParametresProcessus(argc, argv);
  // Translation first, before any text is needed.
  DemarrerTraductionProgramme();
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
  PublierEcransProgramme();
  InitialiserOptionsProduit();
  ChargerOptionsDeclarees();
}

void FinaliserProgramme() {
  // The upper libraries withdraw what they registered, highest first.
  RetirerEcransProgramme();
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
