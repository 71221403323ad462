/*
 * Runs a modal login form in two ways. With a handler set by SetGestion, DoShow takes the title
 * and login from it, SurOK sends it the typed texts, and a cancel or close calls its Reinitialiser
 * once per showing. Without one, DemanderIdentification fills a temporary form and reads the texts
 * back after ShowModal. Input stays blocked from a validation until AutoriserSaisie is called,
 * which DoShow does at each showing. Disposer places the rows and must run again whenever a row or
 * the explanation is shown or hidden.
 */
#include "dialogs/passwords/DlgVerificationMDP.h"

#include <memory>

#include "application/objects/MessageSimple.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/I_Saisies.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "platform/core/Strings.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"

using namespace forms;

namespace {

constexpr int kLargeurLibelleDlgMDP = 150;

TNVLabel* LibelleDlgMDP(TComponent* AOwner, int ATop) {
  auto* l = new TNVLabel(AOwner);
  l->SetParent(static_cast<TWinControl*>(AOwner));
  l->SetBounds(12, ATop + 3, kLargeurLibelleDlgMDP, 17);
  return l;
}

}  // namespace

TDlgVerificationMDP::TDlgVerificationMDP(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(380);
  LabelExplication = new TNVLabel(this);
  LabelExplication->SetParent(this);
  LabelExplication->SetAlign(alTop);
  LabelExplication->SetAlignWithMargins(true);
  LabelExplication->Margins().SetBounds(12, 10, 12, 2);
  LabelExplication->SetWordWrap(true);
  LabelExplication->SetAutoSize(true);
  LabelExplication->SetVisible(false);
  // The top of 0 is provisional: Disposer, at the end of the constructor, sets the rows' real
  // positions.
  LUserName = LibelleDlgMDP(this, 0);
  PUserName = new TNVEdit(this);
  PUserName->SetParent(this);
  PUserName->SetMaxLength(128);
  Label1 = LibelleDlgMDP(this, 0);
  FEditMotDePasse = new TNVEditPassword(this);
  FEditMotDePasse->SetName(u"EditMotDePasse");
  FEditMotDePasse->SetParent(this);
  PanelBouton = new TNVSkinPanel(this);
  PanelBouton->SetParent(this);
  PanelBouton->SetAlign(alBottom);
  PanelBouton->SetHeight(36);
  BtnOK = new TNVButton(this);
  BtnOK->SetParent(PanelBouton);
  BtnOK->SetAlign(alRight);
  BtnOK->SetAlignWithMargins(true);
  BtnOK->Margins().SetBounds(4, 6, 8, 6);
  BtnOK->SetWidth(80);
  BtnOK->SetDefault(true);
  BtnCancel = new TNVButton(this);
  BtnCancel->SetParent(PanelBouton);
  BtnCancel->SetAlign(alRight);
  BtnCancel->SetAlignWithMargins(true);
  BtnCancel->Margins().SetBounds(4, 6, 4, 6);
  BtnCancel->SetWidth(80);
  BtnCancel->SetLeft(0);
  BtnCancel->SetCancel(true);
  BtnCancel->SetModalResult(mrCancel);
  SetCaption(LoadResString(SDlgMDPConnexion));

  // Mouse-down comes before the click, so SortirSiEnSaisie has run by the time SurOK or SurAnnuler
  // is called.
  BtnOK->OnMouseDown = TMouseEvent(this, &TDlgVerificationMDP::SurAppuiBouton);
  BtnCancel->OnMouseDown = TMouseEvent(this, &TDlgVerificationMDP::SurAppuiBouton);
  BtnOK->OnClick = TNotifyEvent(this, &TDlgVerificationMDP::SurOK);
  BtnCancel->OnClick = TNotifyEvent(this, &TDlgVerificationMDP::SurAnnuler);
  Disposer();
}

TDlgVerificationMDP::~TDlgVerificationMDP() = default;

// Stacks the visible rows 31 pixels apart and fits the form's height to them; a hidden row takes
// no room. Without explanation, two rows take haut from 14 to 76, giving a client height of 76 + 4
// + 36 = 116; with the login hidden it is 85.
void TDlgVerificationMDP::Disposer() {
  int haut = LabelExplication->Visible()
                 ? LabelExplication->Top() + LabelExplication->Height() + LabelExplication->Margins().Bottom() + 6
                 : 14;
  const int gauche = 12 + kLargeurLibelleDlgMDP + 6;
  const int largeur = ClientWidth() - gauche - 12;
  for (auto [libelle, edit] : {std::pair<TNVLabel*, TWinControl*>{LUserName, PUserName},
                               std::pair<TNVLabel*, TWinControl*>{Label1, FEditMotDePasse}}) {
    if (!edit->Visible()) continue;
    libelle->SetTop(haut + 3);
    edit->SetBounds(gauche, haut, largeur, 23);
    haut += 31;
  }
  SetClientHeight(haut + 4 + PanelBouton->Height());
}

void TDlgVerificationMDP::SetGestion(IGestionVerificationMDPReseau* AGestion) {
  FGestion = RefPtr<IGestionVerificationMDPReseau>(AGestion);
}

void TDlgVerificationMDP::ConfigurerSaisie(bool AAvecLogin, StringView AExplication) {
  LUserName->SetVisible(AAvecLogin);
  PUserName->SetVisible(AAvecLogin);
  LabelExplication->SetCaption(AExplication);
  LabelExplication->SetVisible(!AExplication.empty());
  Disposer();
}

// Called by SurOK before the handler gets the login, so that a second click cannot send the same
// entry again while it is being handled; AutoriserSaisie undoes it.
void TDlgVerificationMDP::InterdireSaisie() {
  BtnOK->SetEnabled(false);
  BtnCancel->SetEnabled(false);
  FEditMotDePasse->SetEnabled(false);
  SetEnabled(false);
}

void TDlgVerificationMDP::AutoriserSaisie() {
  SetEnabled(true);
  BtnOK->SetEnabled(true);
  BtnCancel->SetEnabled(true);
  FEditMotDePasse->SetEnabled(true);
}

String TDlgVerificationMDP::GetLoginSaisi() const { return PUserName->Text(); }
String TDlgVerificationMDP::GetMotDePasseSaisi() const { return FEditMotDePasse->Text(); }

void TDlgVerificationMDP::DoShow() {
  Label1->SetCaption(LoadResString(SDlgMDPMotDePasse) + u" :");
  BtnOK->SetCaption(LoadResString(SDlgMDPValider));
  BtnCancel->SetCaption(LoadResString(SDlgMDPAnnuler));
  LUserName->SetCaption(LoadResString(SDlgMDPIdentifiant) + u" :");
  if (FGestion) {
    String titre;
    TypeLoginChiffre login;
    bool modifiable = true;
    FGestion->GetParametresSaisie(titre, login, modifiable);
    if (!titre.empty()) SetCaption(titre);
    PUserName->SetText(login.GetValeur());
    FEditMotDePasse->SetText(u"");
    PUserName->SetEnabled(modifiable);
    // A known login sends the focus to the password. This choice replaces one made through
    // AffecterEditInitial.
    FEditInitial = PUserName->Text().empty() ? static_cast<TWinControl*>(PUserName)
                                             : static_cast<TWinControl*>(FEditMotDePasse);
  }
  FAnnulationSignalee = false;
  AutoriserSaisie();
  TNVSkinForm::DoShow();
  // Done after the base DoShow. The choice holds for one showing only, and an edit that is hidden
  // or disabled is passed over.
  if (FEditInitial) {
    if (FEditInitial->Visible() && FEditInitial->Enabled()) SetActiveControl(FEditInitial);
    FEditInitial = nullptr;
  }
}

// Covers closings that do not use the Cancel button, such as the window's close box. After
// SurAnnuler the flag is already set, so Reinitialiser is not called twice; after a validation,
// mrOk keeps it from being called.
void TDlgVerificationMDP::DoClose(TCloseAction& AAction) {
  if (ModalResult() != mrOk && FGestion && !FAnnulationSignalee) {
    FAnnulationSignalee = true;
    FGestion->Reinitialiser();
  }
  TNVSkinForm::DoClose(AAction);
}

void TDlgVerificationMDP::Dispatch(TMessage& AMessage) {
  // Result 1 marks the key as handled. Enter in the password is left to the base class, so it can
  // reach the default button BtnOK.
  if (AMessage.Msg == CM_CHILDKEY && AMessage.WParam == VK_RETURN &&
      reinterpret_cast<TWinControl*>(AMessage.LParam) == PUserName) {
    if (FEditMotDePasse->CanFocus()) FEditMotDePasse->SetFocus();
    AMessage.Result = 1;
    return;
  }
  TNVSkinForm::Dispatch(AMessage);
}

void TDlgVerificationMDP::SurAppuiBouton(TObject*, TMouseButton, TShiftState, int, int) {
  TSingletonGestionSaisies::SortirSiEnSaisie(false);
}

void TDlgVerificationMDP::SurOK(TObject*) {
  // The login is required only while its row is visible. Trim serves the test alone: a text of
  // blanks is refused, but the outer blanks of an accepted one are still passed to Create.
  if (PUserName->Visible() && Trim(PUserName->Text()).empty()) {
    AfficherMessage(LoadResString(SDlgMDPIdentifiantObligatoire));
    if (PUserName->CanFocus()) PUserName->SetFocus();
    return;
  }
  if (Trim(FEditMotDePasse->Text()).empty()) {
    AfficherMessage(LoadResString(SDlgMDPMotDePasseObligatoire));
    if (FEditMotDePasse->CanFocus()) FEditMotDePasse->SetFocus();
    return;
  }
  // Set before the handler is called, so that a close it causes is not reported as a cancellation
  // by DoClose.
  SetModalResult(mrOk);
  InterdireSaisie();
  if (FGestion)
    FGestion->SurLoginSaisi(TypeLoginChiffre::Create(PUserName->Text()),
                            TypeMotDePasseChiffre::Create(FEditMotDePasse->Text()));
}

void TDlgVerificationMDP::SurAnnuler(TObject*) {
  if (FGestion && !FAnnulationSignalee) {
    FAnnulationSignalee = true;
    FGestion->Reinitialiser();
  }
}

bool TDlgVerificationMDP::DemanderIdentification(StringView ATitre, StringView AExplication, StringView ALogin,
                                                 String& ALoginSaisi, String& AMotDePasseSaisi) {
  // No handler is set, so SurOK only validates and closes. On a cancel the caller's strings stay
  // untouched.
  auto fiche = std::make_unique<TDlgVerificationMDP>(nullptr);
  fiche->SetCaption(ATitre.empty() ? LoadResString(SDlgMDPIdentification) : String(ATitre));
  fiche->ConfigurerSaisie(true, AExplication);
  if (!ALogin.empty()) fiche->PUserName->SetText(ALogin);
  fiche->PUserName->SetEnabled(true);
  fiche->FEditMotDePasse->SetText(u"");
  fiche->AffecterEditInitial(ALogin.empty() ? static_cast<TWinControl*>(fiche->PUserName)
                                            : static_cast<TWinControl*>(fiche->FEditMotDePasse));
  fiche->AutoriserSaisie();
  if (fiche->ShowModal() != mrOk) return false;
  ALoginSaisi = fiche->GetLoginSaisi();
  AMotDePasseSaisi = fiche->GetMotDePasseSaisi();
  return true;
}
