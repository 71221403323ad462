/*
 * Builds and runs the modal form that collects the identity, login and password of a first
 * administrator. The constructor creates the controls, then Initialiser writes the captions, keeps
 * the password rules and creates the rules viewer and the policy link. DoShow uses both of these
 * without a null test, so Initialiser has to run before the form is shown. While the user types,
 * SurChangement decides whether BtnOK is enabled, and SurOK checks the rules before it lets the
 * form close. DemanderPremierSuperAdministrateur chains these steps and copies the fields back to
 * its caller on mrOk.
 */
#include "dialogs/passwords/FicheCreationNouvelUtilisateur.h"

#include <memory>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/passwords/LabelLienPolitiqueMdP.h"
#include "dialogs/passwords/ViewerContraintesMDP.h"
#include "dialogs/passwords/DlgVerificationMDP.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/forms/Forms.h"

using namespace forms;

namespace {

// Width of the edits. PanelMotDePasse adds 20 to it, which leaves 10 on each side: 10 + 300 + 10 =
// 320.
constexpr int kLargeurSaisiePremierAdmin = 300;

}  // namespace

TFicheCreationNouvelUtilisateur::TFicheCreationNouvelUtilisateur(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetCaption(LoadResString(SPremierSuperAdminTitre));
  PanelBouton = new TNVSkinPanel(this);
  PanelBouton->SetParent(this);
  PanelBouton->SetAlign(alBottom);
  PanelBouton->SetHeight(36);
  BtnCancel = new TNVButton(this);
  BtnCancel->SetParent(PanelBouton);
  BtnCancel->SetAlign(alRight);
  BtnCancel->SetAlignWithMargins(true);
  BtnCancel->Margins().SetBounds(4, 6, 8, 6);
  BtnCancel->SetWidth(80);
  BtnCancel->SetCancel(true);
  BtnCancel->SetModalResult(mrCancel);
  BtnOK = new TNVButton(this);
  BtnOK->SetParent(PanelBouton);
  BtnOK->SetAlign(alRight);
  BtnOK->SetAlignWithMargins(true);
  BtnOK->Margins().SetBounds(4, 6, 4, 6);
  BtnOK->SetWidth(80);
  // Both buttons are right-aligned; a Left of 0 sorts this one before BtnCancel, so it stands on
  // its left.
  BtnOK->SetLeft(0);
  // Enter triggers this button. It has no modal result of its own: SurOK sets one after its
  // checks.
  BtnOK->SetDefault(true);

  PanelMotDePasse = new TNVSkinPanel(this);
  PanelMotDePasse->SetParent(this);
  PanelMotDePasse->SetAlign(alLeft);
  PanelMotDePasse->SetWidth(kLargeurSaisiePremierAdmin + 20);
  PanelMotDePasse->SetName(u"PanelMotDePasse");
  LabelExplication = new TNVLabel(this);
  LabelExplication->SetParent(PanelMotDePasse);
  LabelExplication->SetAlign(alTop);
  LabelExplication->SetAlignWithMargins(true);
  LabelExplication->Margins().SetBounds(10, 8, 10, 0);
  LabelExplication->SetWordWrap(true);
  LabelExplication->SetAutoSize(true);
  LabelExplication->SetVisible(false);
  // Creates one label and its edit. The class of the edit is deduced from the field passed in, so
  // the same lambda makes a TNVEdit or a TNVEditPassword. Positions are left to Initialiser, which
  // knows the height of the explanation.
  const auto ligne = [this](TNVLabel*& ALibelle, auto*& AEdit) {
    ALibelle = new TNVLabel(this);
    ALibelle->SetParent(PanelMotDePasse);
    ALibelle->SetAutoSize(true);
    AEdit = new std::remove_reference_t<decltype(*AEdit)>(this);
    AEdit->SetParent(PanelMotDePasse);
    AEdit->OnChange = TNotifyEvent(this, &TFicheCreationNouvelUtilisateur::SurChangement);
  };
  ligne(LabelNom, FEditNom);
  ligne(LabelPrenom, FEditPrenom);
  ligne(LabelLogin, FEditLogin);
  ligne(LblMotDePasse, FEditMotDePasse);
  ligne(LblConfirmationMDP, FEditMotDePasseConf);
  FEditMotDePasse->SetName(u"EditMotDePasse");
  FEditMotDePasseConf->SetName(u"EditMotDePasseConf");

  PanelMessages = new TNVSkinPanel(this);
  PanelMessages->SetParent(this);
  PanelMessages->SetAlign(alClient);
  BtnOK->OnClick = TNotifyEvent(this, &TFicheCreationNouvelUtilisateur::SurOK);
}

void TFicheCreationNouvelUtilisateur::Initialiser(StringView ATitre, StringView AExplication,
                                                  TypeOptionsGenerationMotDePasse AOptions, int32_t ATailleMin,
                                                  IInformationApplication* AInformationApplication) {
  // An empty title keeps the caption set by the constructor.
  if (!ATitre.empty()) SetCaption(ATitre);
  FOptions = AOptions;
  FTailleMin = ATailleMin;
  LabelNom->SetCaption(LoadResString(SPremierSuperAdminNom));
  LabelPrenom->SetCaption(LoadResString(SPremierSuperAdminPrenom));
  LabelLogin->SetCaption(LoadResString(SPremierSuperAdminLogin));
  LblMotDePasse->SetCaption(Format(LoadResString(SPremierSuperAdminMotDePasse), {ATailleMin}));
  LblConfirmationMDP->SetCaption(LoadResString(SPremierSuperAdminConfirmation));
  BtnOK->SetCaption(LoadResString(SDlgMDPValider));
  BtnCancel->SetCaption(LoadResString(SDlgMDPAnnuler));
  BtnOK->SetEnabled(false);
  LabelExplication->SetCaption(AExplication);
  LabelExplication->SetVisible(!AExplication.empty());

  // LblConfirmationMDP must have its caption by now, since its width is measured here. A label of
  // 180 gives 180 + 320 + 10 = 510, and PanelMessages receives the 190 left of that by
  // PanelMotDePasse.
  SetClientWidth(LblConfirmationMDP->Width() + PanelMotDePasse->Width() + 10);
  // The length, options and two flags given here are repeated for the displayed lines below and
  // for the check in SurOK; change them together, or the rules shown will differ from the rules
  // applied.
  FViewer = TUtilitaireMotDePasseFrame::CreateViewerInitialiseSansCoches(PanelMessages, FTailleMin, FOptions, false,
                                                                         false);
  FViewer->SetAlign(alTop);
  FViewer->SetAlignWithMargins(true);
  FViewer->Margins().SetBounds(0, 8, 8, 4);
  FViewer->SetEditable(false);
  FViewer->Afficher(FTailleMin, LignesContraintesMDP(FTailleMin, FOptions, false, false), false);

  // The first row starts under the explanation, or at 8 without one. With a label at 8 that is 34
  // high and has a bottom margin of 0, it starts at 8 + 34 + 0 + 6 = 48.
  int haut = LabelExplication->Visible()
                 ? LabelExplication->Top() + LabelExplication->Height() + LabelExplication->Margins().Bottom() + 6
                 : 8;
  // Each turn puts the label at haut, the edit 2 below it, and moves haut 8 below the edit. From 8
  // with a label 17 high, the edit is at 27 and the next row at 27 + 23 + 8 = 58.
  for (auto [libelle, edit] : {std::pair<TNVLabel*, TWinControl*>{LabelNom, FEditNom},
                               {LabelPrenom, FEditPrenom},
                               {LabelLogin, FEditLogin},
                               {LblMotDePasse, FEditMotDePasse},
                               {LblConfirmationMDP, FEditMotDePasseConf}}) {
    libelle->SetLeft(10);
    libelle->SetTop(haut);
    edit->SetBounds(10, haut + libelle->Height() + 2, kLargeurSaisiePremierAdmin, 23);
    haut = edit->Top() + edit->Height() + 8;
  }
  FLien = new TLabelLienPolitiqueMdP(this, AInformationApplication);
  FLien->SetParent(PanelMotDePasse);
}

void TFicheCreationNouvelUtilisateur::DoShow() {
  // The link goes under the last edit, then the client height follows the taller of the two
  // columns. A link ending at 325 with its gap, against a viewer ending at 212, gives 325 + 36 =
  // 361.
  FLien->SetLeft(FEditMotDePasseConf->Left());
  FLien->SetTop(FEditMotDePasseConf->Top() + FEditMotDePasseConf->Height() + 6);
  const int contenu = std::max(FLien->Top() + FLien->Height() + 8,
                               FViewer->Top() + FViewer->Height() + FViewer->Margins().Bottom());
  SetClientHeight(contenu + PanelBouton->Height());
  TNVSkinForm::DoShow();
  SetActiveControl(FEditNom);
}

void TFicheCreationNouvelUtilisateur::SurChangement(TObject*) {
  const String mdp = Trim(FEditMotDePasse->Text());
  const String conf = Trim(FEditMotDePasseConf->Text());
  // Tests presence, a login of two characters and equality, all on trimmed text: a login typed as
  // " a " counts for one and keeps the button disabled. The password rules themselves wait for
  // SurOK.
  BtnOK->SetEnabled(!Trim(FEditNom->Text()).empty() && !Trim(FEditPrenom->Text()).empty() && !mdp.empty() &&
                    !conf.empty() && Trim(FEditLogin->Text()).size() >= 2 && mdp == conf);
}

void TFicheCreationNouvelUtilisateur::SurOK(TObject*) {
  // Password and confirmation must match as typed, blanks included.
  if (FEditMotDePasse->Text() != FEditMotDePasseConf->Text()) return;
  // The trimmed password is checked because that is the value handed back to the caller. On
  // failure no modal result is set, so the form stays open for a correction.
  if (TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(FTailleMin, FOptions, Trim(FEditMotDePasse->Text()),
                                                              {}, false, false, FViewer))
    SetModalResult(mrOk);
}

bool TFicheCreationNouvelUtilisateur::DemanderPremierSuperAdministrateur(
    StringView ATitre, StringView AExplication, TypeOptionsGenerationMotDePasse AOptions, int32_t ATailleMin,
    IInformationApplication* AInformationApplication, String& ANom, String& APrenom, TypeLoginChiffre& ALogin,
    TypeMotDePasseChiffre& AMotDePasse) {
  // Without an owner the form belongs to this pointer, which frees it on both return paths.
  auto fiche = std::make_unique<TFicheCreationNouvelUtilisateur>(nullptr);
  fiche->Initialiser(ATitre, AExplication, AOptions, ATailleMin, AInformationApplication);
  fiche->FEditNom->SetText(ANom);
  fiche->FEditPrenom->SetText(APrenom);
  fiche->FEditLogin->SetText(ALogin.FValeurChiffree.empty() ? String() : ALogin.GetValeur());
  // Both password edits start with the same text, so a value supplied by the caller already
  // matches its confirmation.
  const String mdp = AMotDePasse.FValeurChiffree.empty() ? String() : AMotDePasse.GetValeur();
  fiche->FEditMotDePasse->SetText(mdp);
  fiche->FEditMotDePasseConf->SetText(mdp);
  // On any other result the four reference arguments keep the values they came with.
  if (fiche->ShowModal() != mrOk) return false;
  ANom = Trim(fiche->FEditNom->Text());
  APrenom = Trim(fiche->FEditPrenom->Text());
  ALogin = TypeLoginChiffre::Create(Trim(fiche->FEditLogin->Text()));
  AMotDePasse = TypeMotDePasseChiffre::Create(Trim(fiche->FEditMotDePasse->Text()));
  return true;
}
