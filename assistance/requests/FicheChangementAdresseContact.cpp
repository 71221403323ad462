/*
 * Builds a small dialog with one address field above two buttons, and keeps FAdresse in step with
 * that field. The caller gives the address before showing the window and reads it back afterwards.
 * DoShow puts it in the field, a change or an exit copies the field back into FAdresse, and the
 * close query decides whether the text is acceptable.
 */
#include "assistance/requests/FicheChangementAdresseContact.h"

#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/mail/UtilitaireAdresseEmail.h"
#include "platform/forms/Forms.h"

using namespace forms;

TFicheChangementAdresseContact::TFicheChangementAdresseContact(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(521);
  SetClientHeight(69);
  pnlBoutons = new TNVSkinPanel(this);
  pnlBoutons->SetParent(this);
  pnlBoutons->SetAlign(alBottom);
  pnlBoutons->SetHeight(32);
  btnOk = new TNVButton(this);
  btnOk->SetParent(pnlBoutons);
  btnOk->SetAlign(alRight);
  btnOk->SetAlignWithMargins(true);
  btnOk->Margins().SetBounds(4, 4, 4, 4);
  btnOk->SetWidth(80);
  btnOk->SetLeft(0);
  btnOk->SetDefault(true);
  btnOk->SetModalResult(mrOk);
  btnCancel = new TNVButton(this);
  btnCancel->SetParent(pnlBoutons);
  btnCancel->SetAlign(alRight);
  btnCancel->SetAlignWithMargins(true);
  btnCancel->Margins().SetBounds(4, 4, 8, 4);
  btnCancel->SetWidth(80);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  edtEmailContact = new TNVEdit(this);
  edtEmailContact->SetParent(this);
  edtEmailContact->SetAlign(alTop);
  edtEmailContact->SetAlignWithMargins(true);
  edtEmailContact->Margins().SetBounds(8, 8, 8, 8);

  SetCaption(LoadResString(FicheChangementAdresseContact_RS_EmailDest));
  btnOk->SetCaption(LoadResString(FicheChangementAdresseContact_RS_Valider));
  btnCancel->SetCaption(LoadResString(FicheChangementAdresseContact_RS_Annuler));
  edtEmailContact->OnChange = TNotifyEvent(this, &TFicheChangementAdresseContact::edtEmailContactChange);
  edtEmailContact->OnExit = TNotifyEvent(this, &TFicheChangementAdresseContact::edtEmailContactExit);
  OnCloseQuery = TCloseQueryEvent(this, &TFicheChangementAdresseContact::NVSkinFormCloseQuery);
}

void TFicheChangementAdresseContact::DoShow() {
  // The edit takes the theme's text colour when its window is made: made
  // first, so that a badly formed address stays red.
  edtEmailContact->HandleNeeded();
  TUtilitaireAdresseEmail::EditerDesAdresses(FAdresse, edtEmailContact);
  TNVSkinForm::DoShow();
}

// Follows the field at each change, so that Adresse() is current even when the default button is
// triggered by Enter, without the field being left.
void TFicheChangementAdresseContact::edtEmailContactChange(TObject*) { FAdresse = edtEmailContact->Text(); }

void TFicheChangementAdresseContact::edtEmailContactExit(TObject*) {
  // The field is rewritten from its own text first and read back after, so FAdresse holds what the
  // field then shows.
  TUtilitaireAdresseEmail::EditerDesAdresses(edtEmailContact->Text(), edtEmailContact);
  FAdresse = edtEmailContact->Text();
}

void TFicheChangementAdresseContact::NVSkinFormCloseQuery(TObject*, bool& ACanClose) {
  // A list of addresses is refused too: the request has one recipient. An
  // empty field is no address either.
  const String texte = edtEmailContact->Text();
  // SetFontPourAdresseMail stands first so that it runs at each attempt, with the field's font in
  // hand. ModalResult is not looked at: Cancel passes the same test as OK.
  ACanClose = TUtilitaireAdresseEmail::SetFontPourAdresseMail(texte, edtEmailContact->Font(), true) &&
              !Trim(texte).empty();
  if (!ACanClose) edtEmailContact->Font().SetColor(kCouleurAdresseEmailMalFormee);
}
