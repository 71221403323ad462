// "Paramètres avancés": how support requests are sent, when the
// application's strategy lets the user choose. The caller reads the choice
// after an OK result.
#pragma once

#include "assistance/requests/CourrierAssistance.h"
#include "controls/forms/NVSkinForm.h"

class TNVButton;
class TNVRadioButton;
class TNVSkinPanel;

NV_RESOURCESTRING(FicheCourrierParamAvances_RS_Titre, u"Paramètres avancés");
NV_RESOURCESTRING(FicheCourrierParamAvances_RS_EnvoiHttp, u"Envoyer par service Web dédié");
NV_RESOURCESTRING(FicheCourrierParamAvances_RS_EnvoiSmtp,
                  u"Envoyer par e-mail (nécessite la saisie des paramètres SMTP)");
NV_RESOURCESTRING(FicheCourrierParamAvances_RS_Valider, u"Valider");
NV_RESOURCESTRING(FicheCourrierParamAvances_RS_Annuler, u"Annuler");

class TFicheCourrierParamAvances : public TNVSkinForm {
  NV_OBJET(TFicheCourrierParamAvances, TNVSkinForm);

 public:
  explicit TFicheCourrierParamAvances(TComponent* AOwner);

  // Checks the button of the method.
  void Initialiser(TCourrierAssistance::TypeMethodeEnvoi AMethode);
  TCourrierAssistance::TypeMethodeEnvoi Methode() const { return FMethode; }

  TNVRadioButton* rbMethodeHttp = nullptr;
  TNVRadioButton* rbMethodeSmtp = nullptr;
  TNVSkinPanel* pnlBouton = nullptr;
  TNVButton* btnValider = nullptr;
  TNVButton* btnAnnuler = nullptr;

 private:
  void rbMethodeClick(TObject* ASender);

  TCourrierAssistance::TypeMethodeEnvoi FMethode = TCourrierAssistance::me_Http;
};
