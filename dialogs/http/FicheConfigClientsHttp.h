// "Configuration HTTP": how the workstation's programs reach the Internet.
// The dialog edits the application-wide HTTP client configuration through
// `IConfigClientsHttp`; every edit is applied at once and the dialog shows
// only what the configuration's last change notification returned (it never
// updates a control from its own click). It tests the configuration and
// proposes better ones.
#pragma once

#include "controls/forms/NVSkinForm.h"
#include "grid/panel/NVSkinListeColonnesClientGraphique.h"
#include "internet/httpserver/Type_ParamConfigAdminWindows.h"
#include "internet/sessions/SessionsClientsHttp.h"

class TNVPanelTitre;
class TNVRadioButton;
class TNVCheckBox;
class TNVEdit;
class TNVButton;
class TNVLabel;
class TNVSkinListe;
class TNVSkinListeBoutonImage;
class TNVSkinPanel;
struct IAttente;

NV_RESOURCESTRING(SHttpTitreConfiguration, u"Configuration HTTP");
NV_RESOURCESTRING(SHttpChoixProxy, u"Choix du serveur proxy");
NV_RESOURCESTRING(SHttpAdresseADefinir, u"(adresse à définir)");
NV_RESOURCESTRING(SHttpCopierVersSysteme, u"Copier ces paramètres vers ceux par défaut du système");
NV_RESOURCESTRING(SHttpAuthentification, u"Serveurs proxy pour lesquels des authentifiants sont enregistrés");
NV_RESOURCESTRING(SHttpAucunAuthentifiant, u"Aucun authentifiant n'est enregistré pour l'instant");
NV_RESOURCESTRING(SHttpColonneProxiesAvecAuthentifiants, u"Serveurs proxy avec authentifiants");
NV_RESOURCESTRING(SHttpSecuriteHttps, u"Sécurité des requêtes HTTPS");
NV_RESOURCESTRING(SHttpAnciennesVersionsTLS, u"Autoriser les anciennes versions de TLS (moins sécurisées)");
NV_RESOURCESTRING(SHttpFermer, u"Fermer");
NV_RESOURCESTRING(SHttpTester, u"Tester la configuration");
NV_RESOURCESTRING(SHttpTestConfigCourante, u"Test de la configuration courante");
NV_RESOURCESTRING(SHttpAucuneMeilleureConfig, u"Aucune meilleure configuration n'a été trouvée.");
NV_RESOURCESTRING(SHttpChercherMeilleureConfig, u"Chercher une meilleure configuration");
NV_RESOURCESTRING(SHttpTestEnCours, u"Test de la configuration HTTP");

// The pop-up lists the dialog opens (the choosers, the results and the
// proposals) are shown by the selection library's pop-up form; until one is
// registered the dialog's buttons that open them do nothing.
struct IAfficheurListesConfigHttp : IInterface {
  NV_IID("{3E0B6C55-6E84-4C3C-9A1F-7C2E3B0E9D41}", IInterface);
  virtual void ChoisirProxy(forms::TCustomForm* AOwner, IConfigClientsHttp* AConfig, IAttente* AAttente,
                            bool AHttps) = 0;
  virtual void ChoisirExceptions(forms::TCustomForm* AOwner, IConfigClientsHttp* AConfig) = 0;
  virtual void ChoisirUrlConfig(forms::TCustomForm* AOwner, IConfigClientsHttp* AConfig, IAttente* AAttente) = 0;
  // True when "Chercher une meilleure configuration" was pressed.
  virtual bool AfficherResultats(forms::TCustomForm* AOwner, IConfigClientsHttp* AConfig, StringView ATitre,
                                 const TypeTabResultatsTestsConfigClientsHttp& AResultats, int32_t AOptions) = 0;
  virtual void AfficherPropositions(forms::TCustomForm* AOwner, IConfigClientsHttp* AConfig,
                                    const TypeTabPropositionsModifConfigClientsHttp& APropositions) = 0;
};

// The elevated Windows-administration request, which the console registers
// (it lives above this library): "Copier ces paramètres vers ceux par défaut
// du système" changes the system's settings through it, so that a user who is
// not an administrator is asked for the rights. None registered: the button
// does nothing. `AAdministrateur` answers whether the user has the rights as
// the elevation sees it (none: the process's membership of the
// administrators); the button shows the elevation shield otherwise.
using TLanceurAdministrationWindowsHttp = void (*)(TComponent* AParent, const TypeParamConfigAdminWindows& ARequete,
                                                   ISessionsClientsHttp* ASessions, IAttente* AAttente);
void EnregistrerLanceurAdministrationWindowsHttp(TLanceurAdministrationWindowsHttp ALanceur,
                                                 bool (*AAdministrateur)() = nullptr);
// The registered one (nullptr: none).
TLanceurAdministrationWindowsHttp LanceurAdministrationWindowsHttp();

// The one column of the list of proxies with stored credentials: each row
// is a proxy, as the configuration lists them.
class TInfoColProxyAvecAuth : public TNVInfoColonneClientGraphique {
  NV_OBJET(TInfoColProxyAvecAuth, TNVInfoColonneClientGraphique);

 public:
  explicit TInfoColProxyAvecAuth(TNVSkinListe* AListe);

  void SetTabProxiesAvecInfoAuth(const TypeTabChaines& ATabProxies);
  const TypeTabChaines& TabProxiesAvecInfoAuth() const { return FTabProxiesAvecInfoAuth; }
  // The proxy of a grid row (fixed rows counted); empty outside the data rows.
  String GetProxyALaLigne(int32_t ARow) const;
  // The proxies of the selected rows, in the selection's order.
  TypeTabChaines GetProxiesSelectionnes() const;

  void DessinerCellule(int32_t ACol, int32_t ARow, forms::TRect& ARect, TListOstraDrawState AState) override;

 private:
  TypeTabChaines FTabProxiesAvecInfoAuth;
};

class TFicheConfigClientsHttp : public TNVSkinForm {
  NV_OBJET(TFicheConfigClientsHttp, TNVSkinForm);

 public:
  TFicheConfigClientsHttp(TComponent* AOwner, IConfigClientsHttp* AConfigHttp, IAttente* AAttente,
                          bool AProposerAuDemarrage);
  ~TFicheConfigClientsHttp() override;

  // Every control from the configuration (its change notification).
  void SurChangementConfig();

  // The test flow of "Tester la configuration"; ASansTest goes straight to the search.
  void TesterConfiguration(bool ASansTest);
  // The search of better configurations; an empty result says so only when asked.
  void RechercherMeilleureConfiguration(bool ASignalerAucune);

  TNVRadioButton* RadioSysteme() const { return rbConfigSysteme; }
  TNVRadioButton* RadioNorvane() const { return rbConfigNorvane; }
  TNVRadioButton* RadioUrlConfig() const { return rbUrlConfigProxies; }
  TNVRadioButton* RadioWpad() const { return rbWpad; }
  TNVEdit* EditProxyHttpSysteme() const { return edProxyHttpSysteme; }
  TNVEdit* EditProxyHttpsSysteme() const { return edProxyHttpsSysteme; }
  TNVEdit* EditExceptionsSysteme() const { return edTabExceptionsProxiesSysteme; }
  TNVEdit* EditProxyHttpNorvane() const { return edProxyHttpNorvane; }
  TNVEdit* EditProxyHttpsNorvane() const { return edProxyHttpsNorvane; }
  TNVEdit* EditExceptionsNorvane() const { return edTabExceptionsProxiesNorvane; }
  TNVEdit* EditUrlConfig() const { return edUrlConfigProxies; }
  TNVButton* BoutonProxyHttpNorvane() const { return btnProxyHttpNorvane; }
  TNVButton* BoutonProxyHttpsNorvane() const { return btnProxyHttpsNorvane; }
  TNVButton* BoutonExceptionsNorvane() const { return btnTabExceptionsProxiesNorvane; }
  TNVButton* BoutonUrlConfig() const { return btnUrlConfigProxies; }
  TNVButton* BoutonCopierVersSysteme() const { return btnCopierConfigNorvaneVersConfigSysteme; }
  TNVCheckBox* CaseAnciennesVersionsTLS() const { return cbAnciennesVersionsTLS; }
  TNVSkinListe* ListeAuthentifiants() const { return lstProxiesAvecInfoAuth; }
  TInfoColProxyAvecAuth* ColonneAuthentifiants() const { return FColProxies; }
  // The list's own trash button (the delete key does the same).
  TNVSkinListeBoutonImage* BoutonPoubelle() const;
  TNVButton* BoutonFermer() const { return btnFermer; }
  TNVButton* BoutonTester() const { return btnTester; }
  forms::TColor CouleurLectureSeule() const { return FCouleurLectureSeule; }
  forms::TColor CouleurActive() const { return FCouleurActive; }
  // The proxies of the selected credential rows, in the selection's order.
  TypeTabChaines ProxiesSelectionnes() const;

 protected:
  void DoShow() override;
  void Dispatch(forms::TMessage& AMessage) override;
  void Resize() override;

 private:
  class TAbonne;

  TNVEdit* NouvelEdit(forms::TWinControl* AParent, int ATop, int ALeft, int AWidth);
  TNVLabel* NouveauLibelle(forms::TWinControl* AParent, int ATop, StringView ATexte);
  TNVButton* NouveauBoutonPoints(forms::TWinControl* AParent, int ATop, forms::TNotifyEvent AClic);
  void ColorerEdit(TNVEdit* AEdit, bool AActif);
  void SurRadio(TObject* ASender);
  void SurProxyHttpNorvane(TObject* ASender);
  void SurProxyHttpsNorvane(TObject* ASender);
  void SurExceptionsNorvane(TObject* ASender);
  void SurUrlConfig(TObject* ASender);
  void SurDoubleClicEdit(TObject* ASender);
  void SurCopierVersSysteme(TObject* ASender);
  void SurAnciennesVersionsTLS(TObject* ASender);
  void lstProxiesAvecInfoAuthSurSuppression(TObject* ASender);
  String lstProxiesAvecInfoAuthSurAccederInfoFantome(TObject* ASender, int32_t ACol, int32_t ARow);
  // The single column fills the list's width.
  void AjusterColonneAuthentifiants();
  void SurTester(TObject* ASender);
  void SurFermer(TObject* ASender);

  RefPtr<IConfigClientsHttp> FConfigHttp;
  IAttente* FAttente;
  bool FProposerAuDemarrage;
  RefPtr<TAbonne> FAbonne;
  bool FMiseAJour = false;
  forms::TColor FCouleurLectureSeule;
  forms::TColor FCouleurActive;
  String FLibelleSysteme;

  TNVPanelTitre* ptChoixProxy = nullptr;
  TNVRadioButton* rbConfigSysteme = nullptr;
  TNVSkinPanel* gpConfigSysteme = nullptr;
  TNVEdit* edProxyHttpSysteme = nullptr;
  TNVEdit* edProxyHttpsSysteme = nullptr;
  TNVEdit* edTabExceptionsProxiesSysteme = nullptr;
  TNVRadioButton* rbConfigNorvane = nullptr;
  TNVSkinPanel* gpConfigNorvane = nullptr;
  TNVEdit* edProxyHttpNorvane = nullptr;
  TNVButton* btnProxyHttpNorvane = nullptr;
  TNVEdit* edProxyHttpsNorvane = nullptr;
  TNVButton* btnProxyHttpsNorvane = nullptr;
  TNVEdit* edTabExceptionsProxiesNorvane = nullptr;
  TNVButton* btnTabExceptionsProxiesNorvane = nullptr;
  TNVButton* btnCopierConfigNorvaneVersConfigSysteme = nullptr;
  TNVRadioButton* rbUrlConfigProxies = nullptr;
  TNVSkinPanel* gpUrlConfigProxies = nullptr;
  TNVEdit* edUrlConfigProxies = nullptr;
  TNVButton* btnUrlConfigProxies = nullptr;
  TNVRadioButton* rbWpad = nullptr;
  TNVPanelTitre* ptAuthentification = nullptr;
  TNVSkinPanel* pnAuthentification = nullptr;
  TNVSkinListe* lstProxiesAvecInfoAuth = nullptr;
  TInfoColProxyAvecAuth* FColProxies = nullptr;
  TNVPanelTitre* ptAnciennesVersionsTLS = nullptr;
  TNVCheckBox* cbAnciennesVersionsTLS = nullptr;
  TNVSkinPanel* fpBoutons = nullptr;
  TNVButton* btnFermer = nullptr;
  TNVButton* btnTester = nullptr;
};
