// "Configuration OAuth": the OAuth side of an outgoing-mail account (the
// scenario, the registered client application, predefined or the user's own,
// the endpoints, the scope and PKCE), from which the user obtains and
// refreshes the tokens and sends a test mail with them.
//
// The form works on its own copy of the caller's settings; tokens obtained
// stay in that copy, and the caller takes them (`GetConfigOAuth`) only when
// the form closes with OK.
#pragma once

#include <cstdint>

#include "controls/forms/NVSkinForm.h"
#include "foundation/system/I_Attente.h"
#include "internet/http/ClientHttp.h"
#include "internet/mail/ParametresInternet.h"
#include "platform/core/ResString.h"

struct IInformationApplication;
class TCustomTraceur;
class TNVGroupBox;
class TNVLabel;
class TNVEdit;
class TNVEditPassword;
class TNVButton;
class TNVCheckBox;
class TNVRadioButton;
class TNVSkinPanel;

// The captions are read with LoadResString when the form is built; SOAuthIncomplete and
// SOAuthSansSessionHttp are handed to Exception as they are.
NV_RESOURCESTRING(SOAuthTitre, u"Configuration OAuth");
NV_RESOURCESTRING(SOAuthScenario, u"Scénario OAuth");
NV_RESOURCESTRING(SOAuthCodeGrant, u"Application web ou application native (Code Authorization Grant)");
NV_RESOURCESTRING(SOAuthDeviceGrant, u"Périphérique à entrée limitée (Device Authorization Grant)");
NV_RESOURCESTRING(SOAuthEnregistrement, u"Enregistrement de l'application");
NV_RESOURCESTRING(SOAuthIdentifiant, u"Identifiant :");
NV_RESOURCESTRING(SOAuthSecret, u"Secret :");
// Names no application, since the same button leads back to Norvane's or to the ministry's,
// depending on the account.
NV_RESOURCESTRING(SOAuthVersAppNorvane, u"Revenir à l'application prédéfinie");
NV_RESOURCESTRING(SOAuthVersAppPerso, u"Utiliser votre application");
NV_RESOURCESTRING(SOAuthPointAutorisation, u"Point de terminaison d'autorisation :");
NV_RESOURCESTRING(SOAuthPointPeripherique, u"Point de terminaison de périphérique :");
NV_RESOURCESTRING(SOAuthPointJeton, u"Point de terminaison de jeton :");
NV_RESOURCESTRING(SOAuthEtendue, u"Autorisations demandées :");
NV_RESOURCESTRING(SOAuthPkce, u"Utiliser PKCE pour une sécurité renforcée (recommandé)");
NV_RESOURCESTRING(SOAuthEnSavoirPlus, u"En savoir plus sur la configuration OAuth");
NV_RESOURCESTRING(SOAuthDemander, u"Demander des jetons OAuth");
NV_RESOURCESTRING(SOAuthActualiser, u"Actualiser les jetons OAuth");
NV_RESOURCESTRING(SOAuthTesterEnvoi, u"Tester l'envoi d'e-mails");
NV_RESOURCESTRING(SOAuthAnnuler, u"Annuler");
NV_RESOURCESTRING(SOAuthValider, u"Valider");
NV_RESOURCESTRING(SOAuthAvecJetons, u"Il y a un jeton d'accès et un jeton d'actualisation OAuth.");
NV_RESOURCESTRING(SOAuthExpiration, u"Expiration du jeton d'accès :");
NV_RESOURCESTRING(SOAuthSansJeton, u"Il n'y a pas de jeton OAuth pour l'instant");
NV_RESOURCESTRING(SOAuthIncomplete, u"La configuration OAuth est incomplète.");
// Contains a break tag, so whatever displays it has to understand markup. It is passed on only
// when new tokens are requested.
NV_RESOURCESTRING(SOAuthExplications,
                  u"L'obtention d'un jeton d'autorisation OAuth nécessite votre authentification auprès de votre "
                  u"service de messagerie.<br/>Par sécurité, cette authentification sera réalisée dans un navigateur "
                  u"externe à l'application.");
NV_RESOURCESTRING(SOAuthJetonsObtenus, u"Les jetons OAuth ont été obtenus avec succès.");
NV_RESOURCESTRING(SOAuthJetonsActualises, u"Les jetons OAuth ont été actualisés avec succès.");
NV_RESOURCESTRING(SOAuthSucces, u"Succès");
NV_RESOURCESTRING(SOAuthSansSessionHttp, u"Les requêtes HTTP ne sont pas disponibles : les jetons OAuth ne peuvent pas être demandés.");
// This text or the next one fills FLibelleAppPredefinie, according to the application chosen in
// the constructor.
NV_RESOURCESTRING(SOAuthAppNorvane, u"- Application prédéfinie enregistrée par Norvane -");
NV_RESOURCESTRING(SOAuthAppMinistere,
                  u"- Application prédéfinie enregistrée par le vodezaruv or i'Zevudazov odozevadu -");

// The Office 365 SMTP host, for which applications are predefined.
inline constexpr char16_t kServeurSmtpOffice365[] = u"smtp.office365.com";

// The client identifiers of the predefined applications: the product's own,
// and the one registered by the ministry.
String IdClientOAuthNorvane();
String IdClientOAuthMinistere();

// FScenario and FUtiliserAppPredefinie hold the state of the display: handlers change them,
// MajVisibilite makes the controls follow. The controls are created with the form as their owner,
// so the pointers below are for access only.
class TFicheConfigOAuthSmtp : public TNVSkinForm {
  NV_OBJET(TFicheConfigOAuthSmtp, TNVSkinForm);

 public:
  // With AChoixScenario false the radio buttons are hidden, and the scenario is the one found in
  // the settings, or the code grant if they are empty. AParametresSmtp is duplicated and not
  // written to.
  TFicheConfigOAuthSmtp(TComponent* AOwner, IInformationApplication* AInformationApplication,
                        TSessionClientsHttp* ASessionHttp, IAttente* AAttente,
                        const TypeParametresSmtp& AParametresSmtp, StringView AUrlPasserelle, bool AChoixScenario,
                        TCustomTraceur* ATraceur);
  ~TFicheConfigOAuthSmtp() override;

  // The controls read into the working configuration, and a copy of it.
  TypeConfigOAuthSmtp GetConfigOAuth();
  // The working settings (tokens included).
  const TypeParametresSmtp& ParametresSmtp() const { return FParametresSmtp; }
  // Follows a click on the radio buttons at once, while the scenario inside ParametresSmtp changes
  // only when the controls are next read.
  TypeScenarioOAuth Scenario() const { return FScenario; }
  bool UtiliserAppPredefinie() const { return FUtiliserAppPredefinie; }
  // The scenario serves as an index into an array of two, so only soaCodeGrant and soaDeviceGrant
  // may be passed.
  bool AppPredefinie(TypeScenarioOAuth AScenario) const { return FPredefinies[AScenario].Existe; }

  // To be called after any change of scenario or application; it shows and hides controls but
  // loads no values.
  void MajVisibilite();
  void rbCodeGrantClick(TObject* ASender);
  void rbDeviceGrantClick(TObject* ASender);
  void btnVersAppNorvaneClick(TObject* ASender);
  void btnVersAppPersoClick(TObject* ASender);
  void lbEnSavoirPlusClick(TObject* ASender);
  void btnDemanderJetonsClick(TObject* ASender);
  void btnActualiserJetonsClick(TObject* ASender);
  void btnTestEMailClick(TObject* ASender);

  TNVGroupBox* gbScenario = nullptr;
  TNVRadioButton* rbCodeGrant = nullptr;
  TNVRadioButton* rbDeviceGrant = nullptr;
  // Holds the user's own identifier and secret, which stay in the edits while the group is hidden.
  TNVGroupBox* gbAppPerso = nullptr;
  TNVLabel* lbIdClient = nullptr;
  TNVEdit* edIdClient = nullptr;
  TNVLabel* lbSecretClient = nullptr;
  TNVEditPassword* edSecretClient = nullptr;
  TNVButton* btnVersAppNorvane = nullptr;
  // Shown in place of gbAppPerso while a predefined application is in use; it gives a label, never
  // the identifier.
  TNVGroupBox* gbAppNorvane = nullptr;
  TNVLabel* lbAppNorvane = nullptr;
  TNVButton* btnVersAppPerso = nullptr;
  // The panel is what gets shown or hidden, so that caption and edit go together; the same holds
  // for the device endpoint.
  TNVSkinPanel* pnPointTermAutorisation = nullptr;
  TNVEdit* edPointTermAutorisation = nullptr;
  TNVSkinPanel* pnPointTermPeripherique = nullptr;
  TNVEdit* edPointTermPeripherique = nullptr;
  TNVSkinPanel* pnPointTermJeton = nullptr;
  TNVEdit* edPointTermJeton = nullptr;
  TNVSkinPanel* pnEtendue = nullptr;
  TNVEdit* edEtendue = nullptr;
  TNVCheckBox* cbPkce = nullptr;
  TNVSkinPanel* pnInfo = nullptr;
  TNVLabel* lbInfoJetons = nullptr;
  // A label dressed as a link, blue and underlined with a hand cursor; its OnClick opens the help
  // page.
  TNVLabel* lbEnSavoirPlus = nullptr;
  TNVSkinPanel* pnBoutons = nullptr;
  TNVButton* btnDemanderJetons = nullptr;
  TNVButton* btnActualiserJetons = nullptr;
  // Hidden for good when the account lacks a login or complete senders; otherwise enabled only
  // while the tokens can be used.
  TNVButton* btnTestEMail = nullptr;
  TNVButton* btnValider = nullptr;
  TNVButton* btnAnnuler = nullptr;

 private:
  // One application offered for one scenario. Config is meant to be read only when Existe is true;
  // otherwise it holds no identifier and no endpoints.
  struct Predefinie {
    bool Existe = false;
    TypeConfigOAuthSmtp Config;
  };
  // With APremierChargement true it also sets FScenario and FUtiliserAppPredefinie from AConfig;
  // with false it fills the controls alone.
  void ChargerControles(const TypeConfigOAuthSmtp& AConfig, bool APremierChargement);
  void ChangerScenario(TypeScenarioOAuth AScenario);
  // Overwrites everything the dialog edits, but not the tokens.
  void LireControles(TypeConfigOAuthSmtp& AConfig);
  void AfficherInfoJetons();
  // True refreshes the tokens held, false asks for new ones by the current scenario.
  void OperationJetons(bool AActualisation);

  RefPtr<IInformationApplication> FInformationApplication;
  // Not owned, and may be null, in which case tokens cannot be requested.
  TSessionClientsHttp* FSessionHttp;
  RefPtr<IAttente> FAttente;
  // The working copy. Edits reach it through LireControles only, whereas tokens are written to it
  // as soon as they arrive.
  TypeParametresSmtp FParametresSmtp;
  String FUrlPasserelle;
  bool FChoixScenario;
  TCustomTraceur* FTraceur;
  // The SMTP login as it was when the form was created, sent along with token requests.
  String FLoginHint;
  TypeScenarioOAuth FScenario = soaCodeGrant;
  // Indexed by scenario. Filled in the constructor and left unchanged afterwards, so an entry can
  // be loaded again at any time.
  Predefinie FPredefinies[2];
  String FLibelleAppPredefinie;
  // While true, identifier and secret come from FPredefinies and the two edits are ignored.
  bool FUtiliserAppPredefinie = false;
};
