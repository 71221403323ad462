/*
 * Asks for a single password and ties the Valider button to the result of the rules check. The
 * constructor lays out the fixed controls; Initialiser then stores the rules and creates the
 * viewer that displays them, and has to come before the first keystroke is of any use. Verifier is
 * the common test of SurChangement and SurValider, and it passes the viewer along to be updated.
 * After mrOk the caller reads the accepted text with GetMotDePasse.
 */
#include "dialogs/passwords/FicheSaisirMotDePasse.h"

#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/passwords/DlgVerificationMDP.h"
#include "dialogs/passwords/LabelLienPolitiqueMdP.h"
#include "dialogs/passwords/ViewerContraintesMDP.h"
#include "platform/core/Strings.h"
#include "platform/forms/Forms.h"

using namespace forms;

TFicheSaisirMotDePasse::TFicheSaisirMotDePasse(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(520);
  SetClientHeight(120);
  PanelBoutton = new TNVSkinPanel(this);
  PanelBoutton->SetParent(this);
  PanelBoutton->SetAlign(alBottom);
  PanelBoutton->SetHeight(36);
  BtnValider = new TNVButton(this);
  BtnValider->SetParent(PanelBoutton);
  BtnValider->SetAlign(alRight);
  BtnValider->SetAlignWithMargins(true);
  BtnValider->Margins().SetBounds(4, 6, 8, 6);
  BtnValider->SetWidth(80);
  BtnValider->SetDefault(true);
  BtnAnnule = new TNVButton(this);
  BtnAnnule->SetParent(PanelBoutton);
  BtnAnnule->SetAlign(alRight);
  BtnAnnule->SetAlignWithMargins(true);
  BtnAnnule->Margins().SetBounds(4, 6, 4, 6);
  BtnAnnule->SetWidth(80);
  // A Left of 0 sorts this button before BtnValider among the right-aligned ones, so it stands on
  // its left.
  BtnAnnule->SetLeft(0);
  BtnAnnule->SetCancel(true);
  BtnAnnule->SetModalResult(mrCancel);
  PanelDroite = new TNVSkinPanel(this);
  PanelDroite->SetParent(this);
  PanelDroite->SetAlign(alRight);
  PanelDroite->SetWidth(260);
  PanelSaisie = new TNVSkinPanel(this);
  PanelSaisie->SetParent(this);
  PanelSaisie->SetAlign(alClient);
  LabelAffecter = new TNVLabel(this);
  LabelAffecter->SetParent(PanelSaisie);
  LabelAffecter->SetAutoSize(true);
  LabelAffecter->SetBounds(10, 12, 200, 17);
  EditTexte = new TNVEdit(this);
  EditTexte->SetParent(PanelSaisie);
  EditTexte->SetBounds(10, 34, 230, 23);
  SetCaption(LoadResString(SSaisirMDPTitre));
  LabelAffecter->SetCaption(LoadResString(SSaisirMDPLibelle));
  BtnValider->SetCaption(LoadResString(SDlgMDPValider));
  BtnAnnule->SetCaption(LoadResString(SDlgMDPAnnuler));
  EditTexte->OnChange = TNotifyEvent(this, &TFicheSaisirMotDePasse::SurChangement);
  // BtnValider has no modal result, so a click closes the form just when SurValider accepts the
  // text.
  BtnValider->OnClick = TNotifyEvent(this, &TFicheSaisirMotDePasse::SurValider);
}

void TFicheSaisirMotDePasse::Initialiser(TypeOptionsGenerationMotDePasse AOptions, int32_t ATailleMin,
                                         int32_t ATailleMaxTexte, const std::vector<String>& AChainesInterdites,
                                         IInformationApplication* AInformationApplication) {
  FOptions = AOptions;
  FTailleMin = ATailleMin;
  FChainesInterdites = AChainesInterdites;
  EditTexte->SetMaxLength(ATailleMaxTexte);
  FLien = new TLabelLienPolitiqueMdP(this, AInformationApplication);
  FLien->SetParent(PanelBoutton);
  FLien->SetAlign(alClient);
  FLien->SetAlignWithMargins(true);
  // The left margin repeats the label's 10, so the link starts in line with it; the top one
  // follows the buttons.
  FLien->Margins().SetBounds(LabelAffecter->Left(), BtnAnnule->Top(), 4, 0);
  // The link was created last and fills the panel; the buttons are raised above it so that it
  // cannot cover them.
  BtnAnnule->BringToFront();
  BtnValider->BringToFront();
  // The flag for forbidden strings is set when the list has entries. The displayed lines below
  // take the same flag, and Verifier takes the list itself.
  FViewer = TUtilitaireMotDePasseFrame::CreateViewerInitialiseSansCoches(PanelDroite, FTailleMin, FOptions,
                                                                         !FChainesInterdites.empty(), false);
  FViewer->SetAlign(alTop);
  FViewer->SetAlignWithMargins(true);
  FViewer->Margins().SetBounds(4, 8, 8, 4);
  FViewer->SetEditable(false);
  FViewer->Afficher(FTailleMin, LignesContraintesMDP(FTailleMin, FOptions, !FChainesInterdites.empty(), false),
                    false);
  AjusterHauteur();
}

// The text as it stands, blanks included; SurValider has trimmed it by the time the form closes
// with mrOk.
String TFicheSaisirMotDePasse::GetMotDePasse() const { return EditTexte->Text(); }

void TFicheSaisirMotDePasse::AjusterHauteur() {
  if (!FViewer) return;
  // A viewer at 8, 150 high, with a bottom margin of 4 and the button panel of 36 needs 198, so a
  // height of 120 grows to 198. A later need of 180 changes nothing: the form grows but does not
  // shrink while the user types.
  const int besoin = FViewer->Top() + FViewer->Height() + FViewer->Margins().Bottom() + PanelBoutton->Height();
  if (ClientHeight() < besoin) SetClientHeight(besoin);
}

void TFicheSaisirMotDePasse::DoShow() {
  TNVSkinForm::DoShow();
  SetActiveControl(EditTexte);
  // This can disable the button but not enable it; enabling is left to SurChangement.
  if (Trim(EditTexte->Text()).empty()) BtnValider->SetEnabled(false);
}

bool TFicheSaisirMotDePasse::Verifier(StringView ATexte) {
  return TUtilitaireMotDePasseFrame::VerifContraintesUpdateFrame(FTailleMin, FOptions, ATexte, FChainesInterdites,
                                                                 false, false, FViewer);
}

void TFicheSaisirMotDePasse::SurChangement(TObject*) {
  // Before Initialiser there are no rules to check against, so a change is ignored.
  if (!FViewer) return;
  BtnValider->SetEnabled(Verifier(EditTexte->Text()));
  AjusterHauteur();
}

void TFicheSaisirMotDePasse::SurValider(TObject*) {
  // Trimming can change the verdict: "abcdefg " has 8 characters as typed and 7 here. Hence the
  // second check, on the text that the caller will read.
  EditTexte->SetText(Trim(EditTexte->Text()));
  if (Verifier(EditTexte->Text())) SetModalResult(mrOk);
}
