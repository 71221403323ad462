/*
 * Builds a small dialog that offers two ways of sending, HTTP or SMTP, as radio buttons. The Tag
 * of a button carries its method value: Initialiser looks for the tag that matches the current
 * method and checks that button, and a click copies the tag back into FMethode. FMethode follows
 * the clicks at once and is not put back on cancel, so the value means a decision only once the
 * modal result is mrOk.
 */
#include "assistance/requests/FicheCourrierParamAvances.h"

#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/panels/NVSkinPanel.h"
#include "platform/forms/Forms.h"

using namespace forms;

TFicheCourrierParamAvances::TFicheCourrierParamAvances(TComponent* AOwner) : TNVSkinForm(AOwner, 1) {
  Loaded();
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetClientWidth(521);
  SetClientHeight(81);
  rbMethodeHttp = new TNVRadioButton(this);
  rbMethodeHttp->SetParent(this);
  rbMethodeHttp->SetBounds(12, 8, 497, 17);
  rbMethodeSmtp = new TNVRadioButton(this);
  rbMethodeSmtp->SetParent(this);
  rbMethodeSmtp->SetBounds(12, 28, 497, 17);
  pnlBouton = new TNVSkinPanel(this);
  pnlBouton->SetParent(this);
  pnlBouton->SetAlign(alBottom);
  pnlBouton->SetHeight(32);
  btnValider = new TNVButton(this);
  btnValider->SetParent(pnlBouton);
  btnValider->SetAlign(alRight);
  btnValider->SetAlignWithMargins(true);
  btnValider->Margins().SetBounds(4, 4, 4, 4);
  btnValider->SetWidth(80);
  btnValider->SetLeft(0);
  btnValider->SetDefault(true);
  btnValider->SetModalResult(mrOk);
  btnAnnuler = new TNVButton(this);
  btnAnnuler->SetParent(pnlBouton);
  btnAnnuler->SetAlign(alRight);
  btnAnnuler->SetAlignWithMargins(true);
  btnAnnuler->Margins().SetBounds(4, 4, 8, 4);
  btnAnnuler->SetWidth(80);
  btnAnnuler->SetCancel(true);
  btnAnnuler->SetModalResult(mrCancel);

  SetCaption(LoadResString(FicheCourrierParamAvances_RS_Titre));
  btnValider->SetCaption(LoadResString(FicheCourrierParamAvances_RS_Valider));
  btnAnnuler->SetCaption(LoadResString(FicheCourrierParamAvances_RS_Annuler));
  rbMethodeHttp->SetCaption(LoadResString(FicheCourrierParamAvances_RS_EnvoiHttp));
  rbMethodeHttp->SetTag(TCourrierAssistance::me_Http);
  rbMethodeSmtp->SetCaption(LoadResString(FicheCourrierParamAvances_RS_EnvoiSmtp));
  rbMethodeSmtp->SetTag(TCourrierAssistance::me_Smtp);
  // Agrees with the initial me_Http of FMethode, so the checked button and Methode() match even
  // before Initialiser is called.
  rbMethodeHttp->SetCheckedSilently(true);
  rbMethodeHttp->OnClick = TNotifyEvent(this, &TFicheCourrierParamAvances::rbMethodeClick);
  rbMethodeSmtp->OnClick = TNotifyEvent(this, &TFicheCourrierParamAvances::rbMethodeClick);
}

// The method is stored directly, not through a click, so Methode() returns it unchanged if the
// user closes with OK without touching the buttons.
void TFicheCourrierParamAvances::Initialiser(TCourrierAssistance::TypeMethodeEnvoi AMethode) {
  FMethode = AMethode;
  for (TNVRadioButton* bouton : {rbMethodeHttp, rbMethodeSmtp}) {
    if (bouton->Tag() == AMethode) {
      bouton->SetCheckedSilently(true);
      break;
    }
  }
}

// Serves both buttons: the tag set in the constructor tells which one was clicked. A sender that
// is not a radio button leaves the method as it is.
void TFicheCourrierParamAvances::rbMethodeClick(TObject* ASender) {
  if (auto* bouton = dynamic_cast<TNVRadioButton*>(ASender))
    FMethode = static_cast<TCourrierAssistance::TypeMethodeEnvoi>(bouton->Tag());
}
