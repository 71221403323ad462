/*
 * Builds a form with a label, a one-line edit and two buttons, and runs it modally to edit one
 * string. SaisirTexte calls Preparer, then AjusterLargeur if asked, then ShowModal, and copies the
 * text back only on mrOk. AjusterLargeur must come after Preparer, since it measures the label
 * that Preparer has filled and shown or hidden.
 */
#include "controls/input/SaisirTexte.h"

#include <memory>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "platform/core/Strings.h"
#include "platform/forms/Forms.h"

using namespace forms;

TFicheTexteSkin::TFicheTexteSkin(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(360);
  SetClientHeight(76);
  PanelBoutons = new TNVSkinPanel(this);
  PanelBoutons->SetParent(this);
  PanelBoutons->SetAlign(alBottom);
  PanelBoutons->SetHeight(36);
  BtnValider = new TNVButton(this);
  BtnValider->SetParent(PanelBoutons);
  BtnValider->SetAlign(alRight);
  BtnValider->SetAlignWithMargins(true);
  BtnValider->Margins().SetBounds(4, 6, 8, 6);
  BtnValider->SetWidth(80);
  BtnValider->SetModalResult(mrOk);
  BtnValider->SetDefault(true);
  BtnAnnule = new TNVButton(this);
  BtnAnnule->SetParent(PanelBoutons);
  BtnAnnule->SetAlign(alRight);
  BtnAnnule->SetAlignWithMargins(true);
  BtnAnnule->Margins().SetBounds(4, 6, 4, 6);
  BtnAnnule->SetWidth(80);
  // Both buttons are aligned right; a left of 0 puts this one to the left of "Valider".
  BtnAnnule->SetLeft(0);
  BtnAnnule->SetModalResult(mrCancel);
  BtnAnnule->SetCancel(true);

  PanelTexte = new TNVSkinPanel(this);
  PanelTexte->SetParent(this);
  PanelTexte->SetAlign(alTop);
  PanelTexte->SetHeight(40);
  LabelAffecter = new TNVLabel(this);
  LabelAffecter->SetParent(PanelTexte);
  LabelAffecter->SetAlign(alLeft);
  LabelAffecter->SetAlignWithMargins(true);
  LabelAffecter->Margins().SetBounds(8, 14, 4, 8);
  LabelAffecter->SetAutoSize(true);
  EditTexte = new TNVEditMask(this);
  EditTexte->SetParent(PanelTexte);
  EditTexte->SetAlign(alClient);
  EditTexte->SetAlignWithMargins(true);
  EditTexte->Margins().SetBounds(4, 10, 8, 10);
}

void TFicheTexteSkin::Preparer(StringView ACaption, int AMaxLength, StringView ALibelle, StringView ATexte,
                               bool AEditable) {
  SetCaption(ACaption);
  LabelAffecter->SetCaption(ALibelle);
  LabelAffecter->SetVisible(!ALibelle.empty());
  EditTexte->SetMaxLength(AMaxLength);
  EditTexte->SetText(ATexte);
  EditTexte->SetEnabled(AEditable);
  BtnValider->SetEnabled(AEditable);
  // The sum is taken from the panels' current heights, not from constants: 40 + 36 = 76 as the
  // constructor sets them.
  SetClientHeight(PanelTexte->Height() + PanelBoutons->Height());
}

void TFicheTexteSkin::AjusterLargeur(int AMaxLength) {
  // The canvas must carry the form's font before "W" is measured, or the width would be that of
  // another font.
  Canvas().Font().Assign(Font());
  const int libelle = LabelAffecter->Visible()
                          ? LabelAffecter->Margins().Left() + LabelAffecter->Width() + LabelAffecter->Margins().Right()
                          : 0;
  // For example, a label 50 wide counts 8 + 50 + 4 = 62, the edit's margins 4 + 8 = 12, and ten
  // characters of 11 pixels 110, so the client width is 184. A hidden label counts for 0, margins
  // included.
  SetClientWidth(libelle + EditTexte->Margins().Left() + EditTexte->Margins().Right() +
                 AMaxLength * Canvas().TextWidth(u"W"));
}

void TFicheTexteSkin::DoShow() {
  BtnValider->SetCaption(LoadResString(SSaisieValider));
  BtnAnnule->SetCaption(LoadResString(SSaisieAnnuler));
  TNVSkinForm::DoShow();
  // A disabled edit cannot take the focus, so the active control is then left as it is.
  if (EditTexte->Enabled()) SetActiveControl(EditTexte);
}

bool SaisirTexte(StringView ACaption, int AMaxLength, StringView ALibelle, bool AAjusterLargeur, String& ATexte,
                 bool AEditable) {
  auto fiche = std::make_unique<TFicheTexteSkin>(nullptr);
  fiche->Preparer(ACaption, AMaxLength, ALibelle, ATexte, AEditable);
  if (AAjusterLargeur) fiche->AjusterLargeur(AMaxLength);
  if (fiche->ShowModal() != mrOk) return false;
  // Typing only blanks and validating answers true with an empty text, so callers that need a
  // value must test for it.
  ATexte = Trim(fiche->Edit()->Text());
  return true;
}
