// The workstation's e-mail sending settings: the sender identity, the copy
// options, whether the product's server or this workstation sends, the
// workstation's own SMTP account, and a test mail. It edits a copy of the
// settings and hands them back on OK; it stores nothing itself.
//
// `TAncienEditeurParametresEmails` is the console's settings editor: the mail
// settings' storage hands it the settings to edit when they are missing or
// when the user asks.
#pragma once

#include "controls/forms/NVSkinForm.h"
#include "internet/mail/ParametresInternet.h"
#include "internet/mailsettings/I_StockageParametresInternet.h"
#include "platform/core/ResString.h"

class TCustomTraceur;
class TNVButton;
class TNVCheckBox;
class TNVEdit;
class TNVFlatBoutonImage;
class TNVGroupBox;
class TNVLabel;
class TNVPanelTitre;
class TNVRadioButton;
class TNVSkinPanel;
struct IAttente;
struct IInformationApplication;
struct ISessionsClientsHttp;

NV_RESOURCESTRING(SParamInternetTitre, u"Paramétrer l'envoi d'e-mails pour ce poste");
NV_RESOURCESTRING(SParamInternetGroupe, u"Envoi d'e-mails");
NV_RESOURCESTRING(SParamInternetIdentite, u"Personnalisation de l'identité de l'expéditeur");
NV_RESOURCESTRING(SParamInternetIdentiteConnectee, u"Utiliser l'identité de l'utilisateur connecté");
NV_RESOURCESTRING(SParamInternetIdentitePerso, u"Utiliser les informations suivantes :");
NV_RESOURCESTRING(SParamInternetNom, u"Nom :");
NV_RESOURCESTRING(SParamInternetEmail, u"Adresse e-mail :");
NV_RESOURCESTRING(SParamInternetOptions, u"Options");
NV_RESOURCESTRING(SParamInternetReponse, u"Personnaliser l'adresse de réponse :");
NV_RESOURCESTRING(SParamInternetCopie, u"Conserver une copie des e-mails envoyés dans la boite mail :");
NV_RESOURCESTRING(SParamInternetCopieCachee, u"Masquer les adresses des destinataires des e-mails (Copie Cachée)");
NV_RESOURCESTRING(SParamInternetEnvoi, u"Paramètres d'envoi");
NV_RESOURCESTRING(SParamInternetParamServeur, u"Utiliser les paramètres du serveur");
NV_RESOURCESTRING(SParamInternetParamPerso, u"Définir mes propres paramètres");
NV_RESOURCESTRING(SParamInternetTester, u"Tester l'envoi d'e-mails");
NV_RESOURCESTRING(SParamInternetJournal, u"Voir le journal d'envoi d'emails");
NV_RESOURCESTRING(SParamInternetValider, u"Valider");
NV_RESOURCESTRING(SParamInternetAnnuler, u"Annuler");
NV_RESOURCESTRING(SParamInternetIdentiteFormat, u"%s (%s)");
NV_RESOURCESTRING(SParamInternetSmtpNonDefinis, u"Les paramètres SMTP liés à ce poste ne sont pas définis");
NV_RESOURCESTRING(SParamInternetSmtpDefinis, u"Les paramètres définis pour ce poste sont :");
NV_RESOURCESTRING(SParamInternetServeurPrendEnCharge, u"le serveur est configuré pour prendre en charge l'envoi");
NV_RESOURCESTRING(SParamInternetServeurNePrendPas,
                  u"le serveur n'est pas configuré pour prendre en charge l'envoi");
NV_RESOURCESTRING(SParamInternetEnvoiParClient, u"L'envoi se fait obligatoirement via le client.");
NV_RESOURCESTRING(SParamInternetEtat, u"%0:s : %1:s");
NV_RESOURCESTRING(SParamInternetNomManquant, u"Vous devez spécifier le nom de l'expéditeur.");
NV_RESOURCESTRING(SParamInternetAdresseManquante, u"Vous devez spécifier l'adresse électronique de l'expéditeur.");
NV_RESOURCESTRING(SParamInternetCopiesManquantes,
                  u"Vous devez spécifier l'adresse électronique de destination des copies.");
NV_RESOURCESTRING(SParamInternetIncomplets, u"Les paramètres d'envoi des e-mails sont incomplets.");
NV_RESOURCESTRING(SParamInternetJetonsEchec, u"L'actualisation des jetons OAuth pour l'envoi des e-mails a échoué.");
NV_RESOURCESTRING(SParamInternetJetonsActualises, u"Les jetons OAuth pour l'envoi des e-mails ont été actualisés.");
NV_RESOURCESTRING(SParamInternetTestEchec, u"La connexion avec le serveur SMTP a échoué");
NV_RESOURCESTRING(SParamInternetTestReussi,
                  u"La connexion avec le serveur SMTP a pu être établie à partir de ce poste.");

// The icon-font glyph of the SMTP account's button.
inline constexpr char16_t kGlypheParamSmtpServeur = char16_t(61459);
// The trace file of a test run with Shift and Ctrl held down, in the temporary folder.
inline constexpr char16_t kNomTraceTestParametresSmtp[] = u"TestParametresSmtp.log";

// The connected user, as the product's other parts may supply him.
struct IFournisseurUtilisateurConnecte : IInterface {
  NV_IID("{3B9E5F20-6C47-4A8D-9E11-7F2C0D5B8A64}", IInterface);
  virtual String NomAffiche() = 0;
  // His addresses, ";"-separated.
  virtual String AdressesEmail() = 0;
};

// What this form reads of the server's mail-sending service: whether the
// server is set to send the workstations' mails.
struct IPriseEnChargeEnvoiServeur : IInterface {
  NV_IID("{C1D7A3E9-5B02-4F68-8D4A-2E9B6F0C7D15}", IInterface);
  virtual bool PermetEnvoi() = 0;
};

// The workstation's SMTP account dialog, registered by the part that has it:
// true with the edited account when the user validated.
using TEditeurConfigSmtpPoste = bool (*)(TComponent* AOwner, IInformationApplication* AInformation,
                                         ISessionsClientsHttp* ASessions, IAttente* AAttente,
                                         IInterface* AServiceProfils, const TypeParametresSmtp& AParametres,
                                         bool AAnciennesVersionsTLS, TypeConfigSmtp& AConfig);
void EnregistrerEditeurConfigSmtpPoste(TEditeurConfigSmtpPoste AEditeur);
// The journal of the mails the server sent, registered likewise.
using TAfficheurJournalEnvoiCourriers = void (*)(IInformationApplication* AInformation,
                                                 ISessionsClientsHttp* ASessions, IAttente* AAttente);
void EnregistrerAfficheurJournalEnvoiCourriers(TAfficheurJournalEnvoiCourriers AAfficheur);

class TFicheParametresInternet : public TNVSkinForm {
  NV_OBJET(TFicheParametresInternet, TNVSkinForm);

 public:
  TFicheParametresInternet(TComponent* AOwner, ISessionsClientsHttp* ASessions,
                           IPriseEnChargeEnvoiServeur* AEnvoiServeur, IInterface* AServiceProfils,
                           IInformationApplication* AInformation, IFournisseurUtilisateurConnecte* AUtilisateur,
                           IAttente* AAttente, bool AMasquerChoixIdentite, TCustomTraceur* ATraceur,
                           bool AMasquerCopie, bool AAnciennesVersionsTLS);
  ~TFicheParametresInternet() override;

  void ChargerParametres(const TypeParametresSmtp& AParametres);
  void SetGestionnaireMethodeEnvoi(IGestionnaireMethodeEnvoiEMail* AGestionnaire);
  TypeParametresSmtp GetParametresSmtp() const;
  // The checks of "Valider" and of the test; a failing edit gets the focus and the message shows.
  bool ParametresValides();
  const TypeConfigSmtp& ConfigSmtp() const { return FConfigSmtp; }

  void BtnTesterSmtpClick(TObject* ASender);
  void btnJournalEvtClick(TObject* ASender);
  void BtnParamSMTPServeurClick(TObject* ASender);
  void BtnValiderClick(TObject* ASender);
  void CBConserverUneCopieClick(TObject* ASender);
  void chkCustomReplyClick(TObject* ASender);
  void chkIgnorerServeurClick(TObject* ASender);
  void EditEmailExit(TObject* ASender);
  void OnChoixIdentite(TObject* ASender);

  TNVGroupBox* GroupBoxSmtp = nullptr;
  TNVSkinPanel* PanelUtilisateur = nullptr;
  TNVPanelTitre* PuceParametresUtilisateurs = nullptr;
  TNVRadioButton* rbUtiliserIdenteConnectee = nullptr;
  TNVLabel* lblIdentiteConnectee = nullptr;
  TNVRadioButton* rbIdentitePersonnalisee = nullptr;
  TNVSkinPanel* pnlInformationsExpediteur = nullptr;
  TNVLabel* LabelNom = nullptr;
  TNVEdit* EditName = nullptr;
  TNVLabel* LabelEmail = nullptr;
  TNVEdit* EditEmail = nullptr;
  TNVPanelTitre* PuceOptions = nullptr;
  TNVCheckBox* chkCustomReply = nullptr;
  TNVEdit* EditReplyTo = nullptr;
  TNVCheckBox* CBConserverUneCopie = nullptr;
  TNVEdit* EditAdresseDesCopies = nullptr;
  TNVCheckBox* CBEnCopieCachee = nullptr;
  TNVSkinPanel* pnlEnvoiEMails = nullptr;
  TNVLabel* lblPriseEnCharge = nullptr;
  TNVPanelTitre* PuceParametresServeurSMTP = nullptr;
  TNVRadioButton* rbParamServeur = nullptr;
  TNVRadioButton* rbParamPerso = nullptr;
  TNVSkinPanel* pnlSMTPServeurAvecApercu = nullptr;
  TNVLabel* lblApercuParamSMTPServeur = nullptr;
  TNVSkinPanel* pnlSMTPServeur = nullptr;
  TNVLabel* lblParamSMTPServeur = nullptr;
  TNVFlatBoutonImage* BtnParamSMTPServeur = nullptr;
  TNVSkinPanel* pnlTesterEnvoiMails = nullptr;
  TNVButton* BtnTesterSmtp = nullptr;
  TNVButton* btnJournalEvt = nullptr;
  TNVSkinPanel* PanelBoutons = nullptr;
  TNVButton* BtnValider = nullptr;
  TNVButton* BtnAnnuler = nullptr;

 protected:
  void DoShow() override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  void CreerControles();
  void ActualiserApercuSmtp();
  void AjusterHauteur();
  void DisposerUtilisateur();
  void RempilerEnvoi();
  bool Refuser(TNVEdit* AEdit, const String& AMessage);
  int Echelle(int AValeur) const;

  RefPtr<ISessionsClientsHttp> FSessions;
  RefPtr<IPriseEnChargeEnvoiServeur> FEnvoiServeur;
  RefPtr<IInterface> FServiceProfils;
  RefPtr<IInformationApplication> FInformation;
  RefPtr<IFournisseurUtilisateurConnecte> FUtilisateur;
  RefPtr<IAttente> FAttente;
  RefPtr<IGestionnaireMethodeEnvoiEMail> FGestionnaire;
  TCustomTraceur* FTraceur;
  bool FMasquerChoixIdentite;
  bool FMasquerCopie;
  bool FAnciennesVersionsTLS;
  TypeConfigSmtp FConfigSmtp;
  bool FConfirmes = false;
  String FNomConnecte;
  String FAdressesConnecte;
};

class TAncienEditeurParametresEmails : public TAvecInterfaces<TObjetInterfacable, IEditeurParametresEMails> {
  NV_CLASSE(TAncienEditeurParametresEmails, TObjetInterfacable);

 public:
  // The server-services provider gives the profile service and the mail-sending service (both may be absent).
  TAncienEditeurParametresEmails(ISessionsClientsHttp* ASessions, IInformationApplication* AInformation,
                                 IFournisseurUtilisateurConnecte* AUtilisateur, IAttente* AAttente,
                                 bool AAnciennesVersionsTLS, IInterface* AServicesServeur);
  ~TAncienEditeurParametresEmails() override;

  bool Editer(TypeParametresSmtp& AParametres, IGestionnaireMethodeEnvoiEMail* AGestionnaire, uint8_t AFlags,
              TCustomTraceur* ATraceur, IInterface* AContexte) override;

 private:
  RefPtr<ISessionsClientsHttp> FSessions;
  RefPtr<IInformationApplication> FInformation;
  RefPtr<IFournisseurUtilisateurConnecte> FUtilisateur;
  RefPtr<IAttente> FAttente;
  bool FAnciennesVersionsTLS;
  RefPtr<IInterface> FServicesServeur;
};

// The console's editor: the HTTP sessions published in the extension
// dictionary, no connected user, no server services, older TLS versions offered.
RefPtr<IEditeurParametresEMails> CreerEditeurParametresEmailsConsole();
// Gives the published mail settings' storage the console's editor, unless it
// has one; nothing while no storage is published.
void InstallerEditeurParametresEmails();
