/*
 * Builds the dialog's controls by code and ties the validation button to the name field.
 * SetLibelles fills both fields; GetNom and GetDescriptif hand back their texts as they stand,
 * untrimmed. EditNomChange alone enables or disables the button, and the constructor, SetLibelles
 * and the field's OnChange all go through it.
 */
#include "console/servers/FicheSaisieLibellesServeurAdministre.h"

#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/labels/NVLabel.h"
#include "platform/forms/Forms.h"

using namespace forms;

TFicheSaisieLibellesServeurAdministre::TFicheSaisieLibellesServeurAdministre(TComponent* AOwner)
    : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetKeyPreview(true);
  SetClientWidth(400);
  SetClientHeight(114);
  LabelNom = new TNVLabel(this);
  LabelNom->SetParent(this);
  LabelNom->SetAutoSize(true);
  LabelNom->SetLeft(12);
  LabelNom->SetTop(15);
  EditNom = new TNVEdit(this);
  EditNom->SetParent(this);
  EditNom->SetBounds(100, 12, 288, 23);
  LabelDescription = new TNVLabel(this);
  LabelDescription->SetParent(this);
  LabelDescription->SetAutoSize(true);
  LabelDescription->SetLeft(12);
  LabelDescription->SetTop(47);
  EditDescription = new TNVEdit(this);
  EditDescription->SetParent(this);
  EditDescription->SetBounds(100, 44, 288, 23);
  BtnValider = new TNVButton(this);
  BtnValider->SetParent(this);
  BtnValider->SetBounds(308, 80, 80, 24);
  // Default and Cancel tie this button to Return and the other one to Escape; their modal results
  // close a form shown modally with mrOk or mrCancel.
  BtnValider->SetDefault(true);
  BtnValider->SetModalResult(mrOk);
  BtnAnnuler = new TNVButton(this);
  BtnAnnuler->SetParent(this);
  BtnAnnuler->SetBounds(220, 80, 80, 24);
  BtnAnnuler->SetCancel(true);
  BtnAnnuler->SetModalResult(mrCancel);
  SetCaption(LoadResString(SLibellesServeurTitre));
  LabelNom->SetCaption(LoadResString(SLibellesServeurNom));
  LabelDescription->SetCaption(LoadResString(SLibellesServeurDescription));
  BtnAnnuler->SetCaption(LoadResString(SLibellesServeurAnnuler));
  BtnValider->SetCaption(LoadResString(SLibellesServeurValider));
  EditNom->OnChange = TNotifyEvent(this, &TFicheSaisieLibellesServeurAdministre::EditNomChange);
  // Called once by hand, after the button exists: the name field starts empty, so the dialog opens
  // with validation disabled.
  EditNomChange(EditNom);
}

void TFicheSaisieLibellesServeurAdministre::SetLibelles(StringView ANom, StringView ADescription) {
  EditNom->SetText(String(ANom));
  EditDescription->SetText(String(ADescription));
  // A text set by code may not raise OnChange: the button follows it anyway.
  EditNomChange(EditNom);
}

String TFicheSaisieLibellesServeurAdministre::GetNom() const { return EditNom->Text(); }

String TFicheSaisieLibellesServeurAdministre::GetDescriptif() const { return EditDescription->Text(); }

// Only the name counts: an empty description never blocks validation.
void TFicheSaisieLibellesServeurAdministre::EditNomChange(TObject*) { BtnValider->SetEnabled(!EditNom->Text().empty()); }
