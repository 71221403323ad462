/*
 * Lets the acting user change his own password, in a form driven by one state number, FEtat. A
 * change in an edit runs EvaluerEtat, which sets 1 while the old password is not verified, 2 once
 * it is, and 3 when the new password and its confirmation also match; the password edits and
 * BValider are enabled from it. Valider, reached from the button or from Enter in the
 * confirmation, works only in state 3: it checks the policy's constraints, then asks the context
 * for the change. FEvaluation keeps texts set by the code from starting an evaluation of their
 * own.
 */
#include "dialogs/passwords/EcranMotDePasse.h"

#include <memory>

#include "application/information/I_InformationApplication.h"
#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/passwords/DlgVerificationMDP.h"
#include "dialogs/passwords/LabelLienPolitiqueMdP.h"
#include "dialogs/passwords/ViewerContraintesMDP.h"
#include "platform/core/Exception.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"

using namespace forms;

namespace {

constexpr int kLargeurLibelleEcranMDP = 170;
constexpr int kLargeurSaisieEcranMDP = 290;

// The clear text as the user typed it, blanks included, in its enciphered form.
TypeMotDePasseChiffre MotDePasseTel(StringView ATexte) {
  TypeMotDePasseChiffre mdp = TypeMotDePasseChiffre::Create(u"");
  mdp.SetValeur(ATexte);
  return mdp;
}

}  // namespace

TEcranMotDePasse::TEcranMotDePasse(TComponent* AOwner, IContexteMotsDePasseUTI* AContexte,
                                   IInformationApplication* AInformationApplication)
    : TNVSkinForm(AOwner, 1),
      FContexte(AContexte),
      FInformationApplication(AInformationApplication) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(12 + kLargeurLibelleEcranMDP + kLargeurSaisieEcranMDP + 14);
  Panel4 = new TNVSkinPanel(this);
  Panel4->SetParent(this);
  Panel4->SetAlign(alBottom);
  Panel4->SetHeight(36);
  BValider = new TNVButton(this);
  BValider->SetParent(Panel4);
  BValider->SetAlign(alRight);
  BValider->SetAlignWithMargins(true);
  BValider->Margins().SetBounds(4, 6, 8, 6);
  BValider->SetWidth(80);
  BValider->SetEnabled(false);
  BAnnuler = new TNVButton(this);
  BAnnuler->SetParent(Panel4);
  BAnnuler->SetAlign(alRight);
  BAnnuler->SetAlignWithMargins(true);
  BAnnuler->Margins().SetBounds(4, 6, 4, 6);
  BAnnuler->SetWidth(80);
  BAnnuler->SetLeft(0);
  BAnnuler->SetCancel(true);
  BAnnuler->SetModalResult(mrCancel);

  Panel3 = new TNVSkinPanel(this);
  Panel3->SetParent(this);
  Panel3->SetAlign(alTop);
  int haut = 12;
  // Builds one row, with the edit in the class of the member passed in, and hooks OnChange. haut
  // advances by 31: the rows start at 12, 43, 74 and 105, and Panel3 ends up 136 + 2 = 138 high.
  const auto ligne = [this, &haut](TNVLabel*& ALibelle, auto*& AEdit) {
    ALibelle = new TNVLabel(this);
    ALibelle->SetParent(Panel3);
    ALibelle->SetBounds(12, haut + 3, kLargeurLibelleEcranMDP, 17);
    AEdit = new std::remove_reference_t<decltype(*AEdit)>(this);
    AEdit->SetParent(Panel3);
    AEdit->SetBounds(12 + kLargeurLibelleEcranMDP, haut, kLargeurSaisieEcranMDP, 23);
    AEdit->OnChange = TNotifyEvent(this, &TEcranMotDePasse::SurChangement);
    haut += 31;
  };
  ligne(LUserName, PUserName);
  ligne(LOldPassword, POldPassword);
  ligne(LNewPassword, PNewPassword);
  ligne(LConfirmation, PConfirmation);
  Panel3->SetHeight(haut + 2);
  PanelMessages = new TNVSkinPanel(this);
  PanelMessages->SetParent(this);
  PanelMessages->SetAlign(alTop);
  // Among top-aligned controls the larger top comes last, so this panel lies under Panel3.
  PanelMessages->SetTop(1000);

  SetCaption(LoadResString(SEcranMDPTitre));
  LUserName->SetCaption(LoadResString(SEcranMDPCodeUtilisateur));
  LOldPassword->SetCaption(LoadResString(SEcranMDPAncien));
  LNewPassword->SetCaption(LoadResString(SEcranMDPNouveau));
  LConfirmation->SetCaption(LoadResString(SEcranMDPConfirmation));
  BAnnuler->SetCaption(LoadResString(SDlgMDPAnnuler));
  BValider->SetCaption(LoadResString(SDlgMDPValider));
  BValider->OnClick = TNotifyEvent(this, &TEcranMotDePasse::SurValider);
  POldPassword->SetName(u"POldPassword");
  PNewPassword->SetName(u"PNewPassword");
  PConfirmation->SetName(u"PConfirmation");
}

// Returns the modal result, which Valider sets to mrOk only once the context's change has raised
// nothing.
int TEcranMotDePasse::Executer(IContexteMotsDePasseUTI* AContexte,
                               IInformationApplication* AInformationApplication) {
  auto fiche = std::make_unique<TEcranMotDePasse>(nullptr, AContexte, AInformationApplication);
  return fiche->ShowModal();
}

void TEcranMotDePasse::DoShow() {
  // EvaluerEtat never computes 0, so its first run applies the enabled states even when the result
  // is 1.
  FEtat = 0;
  String nom, login;
  TypeSecretAuthentification secret;
  FContexte->LireUtilisateur(FContexte->NumeroUtilisateurActeur(), nom, login, secret);
  // Holds back the evaluation that SetText would start through OnChange; the explicit call comes
  // once the field is locked or opened.
  FEvaluation = true;
  PUserName->SetText(login);
  FEvaluation = false;
  // A login that was found cannot be changed. Without one, as when the record is missing, the
  // field opens to input.
  PUserName->SetEnabled(login.empty());
  PUserName->SetReadOnly(!login.empty());
  EvaluerEtat();
  FEssais = kEssaisAncienMotDePasse;
  // The link and the viewer are created on the first showing and kept for later ones.
  if (!FLien) {
    FLien = new TLabelLienPolitiqueMdP(this, FInformationApplication.get());
    FLien->SetParent(Panel4);
    FLien->SetAlign(alClient);
    FLien->SetAlignWithMargins(true);
    FLien->Margins().SetBounds(LConfirmation->Left(), BAnnuler->Top(), 4, 0);
    BAnnuler->BringToFront();
    BValider->BringToFront();
  }
  if (!FViewer) {
    RefPtr<IParametresSaisieMotsDePasse> parametres = FContexte->ParametresSaisieMotsDePasse();
    FViewer = TUtilitaireMotDePasseFrame::CreateViewerInitialiseSansCoches(
        PanelMessages, parametres->GetTailleMinMotDePasse(), parametres->GetOptionsGenerationMotDePasse(), true,
        false);
    FViewer->SetAlign(alTop);
    FViewer->SetAlignWithMargins(true);
    FViewer->Margins().SetBounds(12, 0, 12, 4);
    FViewer->SetEditable(false);
    FViewer->Afficher(parametres->GetTailleMinMotDePasse(),
                      LignesContraintesMDP(parametres->GetTailleMinMotDePasse(),
                                           parametres->GetOptionsGenerationMotDePasse(), true, false),
                      false);
    // The form's height is set here because it depends on the viewer: with a viewer of 100 pixels
    // the panel takes 100 + 4, and the client area 138 + 104 + 36 = 278.
    PanelMessages->SetHeight(FViewer->Height() + FViewer->Margins().Bottom());
    SetClientHeight(Panel3->Height() + PanelMessages->Height() + Panel4->Height());
  }
  TNVSkinForm::DoShow();
  SetActiveControl(PUserName->Enabled() ? static_cast<TWinControl*>(PUserName)
                                        : static_cast<TWinControl*>(POldPassword));
}

// Reads the user's record afresh at each run, unless the old password is empty. With a new
// password "abc", changing the confirmation from "abc" to "abcd" moves the state from 3 to 2;
// spoiling the old password moves it to 1.
void TEcranMotDePasse::EvaluerEtat() {
  if (FEvaluation) return;
  int etat = 1;
  String nom, login;
  TypeSecretAuthentification secret;
  if (!POldPassword->Text().empty() &&
      FContexte->LireUtilisateur(FContexte->NumeroUtilisateurActeur(), nom, login, secret) &&
      secret.VerifierMotDePasse(TypeMotDePasseChiffre::Create(POldPassword->Text()))) {
    etat = 2;
    // An empty new password confirms nothing.
    if (!PNewPassword->Text().empty() && PConfirmation->Text() == PNewPassword->Text()) etat = 3;
  }
  if (etat == FEtat) return;
  FEtat = etat;
  FEvaluation = true;
  POldPassword->SetEnabled(FEtat >= 1);
  PNewPassword->SetEnabled(FEtat >= 2);
  PConfirmation->SetEnabled(FEtat >= 2);
  BValider->SetEnabled(FEtat == 3);
  // Back in state 1, the new password and its confirmation are emptied and must be typed again.
  // FEvaluation is still set here, since SetText fires OnChange.
  for (TNVEditPassword* e : {POldPassword, PNewPassword, PConfirmation})
    if (!e->Enabled()) e->SetText(u"");
  FEvaluation = false;
}

void TEcranMotDePasse::SurChangement(TObject*) { EvaluerEtat(); }

void TEcranMotDePasse::Dispatch(TMessage& AMessage) {
  if (AMessage.Msg == CM_CHILDKEY && AMessage.WParam == VK_RETURN &&
      SurEntree(reinterpret_cast<TWinControl*>(AMessage.LParam))) {
    AMessage.Result = 1;
    return;
  }
  TNVSkinForm::Dispatch(AMessage);
}

// True means the key was consumed, and Dispatch then keeps it from the base class; Enter from a
// control other than the four edits gives false.
bool TEcranMotDePasse::SurEntree(TWinControl* AEdit) {
  if (AEdit == PUserName) {
    if (POldPassword->CanFocus()) POldPassword->SetFocus();
  } else if (AEdit == POldPassword) {
    // Only Enter spends a try; typing a wrong password merely keeps state 1. DoShow restores the
    // number of tries.
    if (FEtat >= 2) {
      PNewPassword->SetFocus();
      return true;
    }
    AfficherMessage(LoadResString(SEcranMDPAncienIncorrect));
    // The last try used: the form closes as cancelled.
    if (--FEssais <= 0) SetModalResult(mrCancel);
  } else if (AEdit == PNewPassword) {
    if (PConfirmation->CanFocus()) PConfirmation->SetFocus();
  } else if (AEdit == PConfirmation) {
    if (FEtat == 3)
      Valider();
    else
      AfficherMessage(LoadResString(SEcranMDPConfirmationDifferente));
  } else {
    return false;
  }
  return true;
}

void TEcranMotDePasse::SurValider(TObject*) { Valider(); }

void TEcranMotDePasse::Valider() {
  // State 3 stands for the check of the old password, which is not repeated below.
  if (FEtat != 3) return;
  // A client of the controller changes nothing while the controller is away.
  if (FInformationApplication && FInformationApplication->GetGenreApplication() == GANV_Client &&
      !FContexte->VerifierControleurActif())
    return;
  const uint32_t numero = FContexte->NumeroUtilisateurActeur();
  const TypeMotDePasseChiffre mdp = MotDePasseTel(PNewPassword->Text());
  std::vector<String> interdites;
  String nom, login;
  TypeSecretAuthentification secret;
  // The user's name and login go to the constraint check as forbidden texts; the list stays empty
  // when the record cannot be read.
  if (FContexte->LireUtilisateur(numero, nom, login, secret)) interdites = {nom, login};
  RefPtr<IParametresSaisieMotsDePasse> parametres = FContexte->ParametresSaisieMotsDePasse();
  if (!TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(
          parametres->GetTailleMinMotDePasse(), parametres->GetOptionsGenerationMotDePasse(), PNewPassword->Text(),
          interdites, false, false, FViewer)) {
    // The check is given the viewer, whose height may have changed, so the panel and the form are
    // fitted to it again.
    PanelMessages->SetHeight(FViewer->Height() + FViewer->Margins().Bottom());
    SetClientHeight(Panel3->Height() + PanelMessages->Height() + Panel4->Height());
    return;
  }
  // A refused change leaves the form open: the password did not change.
  try {
    // With TContexteMotsDePasseBaseUTI, a base that is no longer loaded also raises here and ends
    // in the same message.
    FContexte->AffecterMotDePassePersonnalise(numero, mdp, FContexte->NumeroServeurDonneesEnCours());
  } catch (const Exception&) {
    AfficherMessage(LoadResString(SEcranMDPModificationImpossible));
    return;
  }
  SetModalResult(mrOk);
}
