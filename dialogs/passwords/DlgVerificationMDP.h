// The login dialog: a login and a password, to unlock or connect to a
// managed server, for proxy credentials, and as the controller client's
// login window driven by its handler.
#pragma once

#include "administration/controller/I_MachineAEtatsClientControleurTS.h"
#include "controls/forms/NVSkinForm.h"

class TNVSkinPanel;
class TNVButton;
class TNVLabel;
class TNVEdit;
class TNVEditPassword;

NV_RESOURCESTRING(SDlgMDPConnexion, u"Connexion");
NV_RESOURCESTRING(SDlgMDPIdentification, u"Identification");
NV_RESOURCESTRING(SDlgMDPMotDePasse, u"Mot de passe");
NV_RESOURCESTRING(SDlgMDPIdentifiant, u"Identifiant de connexion");
NV_RESOURCESTRING(SDlgMDPValider, u"Valider");
NV_RESOURCESTRING(SDlgMDPAnnuler, u"Annuler");
NV_RESOURCESTRING(SDlgMDPIdentifiantObligatoire, u"La saisie de votre identifiant est obligatoire");
NV_RESOURCESTRING(SDlgMDPMotDePasseObligatoire, u"La saisie du mot de passe est obligatoire");

class TDlgVerificationMDP : public TNVSkinForm {
  NV_OBJET(TDlgVerificationMDP, TNVSkinForm);

 public:
  explicit TDlgVerificationMDP(TComponent* AOwner);
  ~TDlgVerificationMDP() override;

  // True when validated; the texts as typed.
  static bool DemanderIdentification(StringView ATitre, StringView AExplication, StringView ALogin,
                                     String& ALoginSaisi, String& AMotDePasseSaisi);

  void SetGestion(IGestionVerificationMDPReseau* AGestion);
  void ConfigurerSaisie(bool AAvecLogin, StringView AExplication);
  void AffecterEditInitial(forms::TWinControl* AEdit) { FEditInitial = AEdit; }
  void InterdireSaisie();
  void AutoriserSaisie();
  String GetLoginSaisi() const;
  String GetMotDePasseSaisi() const;

  TNVEdit* EditLogin() const { return PUserName; }
  TNVEditPassword* EditMotDePasse() const { return FEditMotDePasse; }
  TNVButton* BoutonOK() const { return BtnOK; }
  TNVButton* BoutonAnnuler() const { return BtnCancel; }
  TNVLabel* Explication() const { return LabelExplication; }

 protected:
  void DoShow() override;
  void DoClose(forms::TCloseAction& AAction) override;
  // Enter in the login goes to the password before the default button sees it.
  void Dispatch(forms::TMessage& AMessage) override;

 private:
  void SurAppuiBouton(TObject* ASender, forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y);
  void SurOK(TObject* ASender);
  void SurAnnuler(TObject* ASender);
  void Disposer();

  RefPtr<IGestionVerificationMDPReseau> FGestion;
  forms::TWinControl* FEditInitial = nullptr;
  bool FAnnulationSignalee = false;
  TNVLabel* Label1 = nullptr;
  TNVLabel* LUserName = nullptr;
  TNVLabel* LabelExplication = nullptr;
  TNVEditPassword* FEditMotDePasse = nullptr;
  TNVEdit* PUserName = nullptr;
  TNVSkinPanel* PanelBouton = nullptr;
  TNVButton* BtnCancel = nullptr;
  TNVButton* BtnOK = nullptr;
};
