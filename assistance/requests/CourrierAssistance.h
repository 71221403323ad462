// A support request ("Poser une question au service d'assistance"): who
// sends it, the institution, phones, recipient, subject, description and
// attachments. The sender's identity is remembered per product, distribution
// country and commercial version under the current user's
// "Software\Norvane\InfoCourrierAssistance" key. The request checks that it
// is complete, composes the mail (subject, HTML body with machine-readable
// meta data, custom headers) and sends it through the support web service or
// through SMTP, as the sending strategy decides.
//
// `TCourrierAssistanceUtile::Lancer` is the one entry point of the screens:
// it prepares a request, shows the request form, and sends.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "assistance/requests/GestionContactAssistance.h"
#include "assistance/requests/I_PieceJointeCourrierAssistance.h"
#include "assistance/requests/StrategieMethodeEnvoiCA.h"
#include "foundation/system/ObjRegistre.h"
#include "foundation/texts/Type_Telephone.h"
#include "platform/core/ResString.h"

struct IAttente;
struct IProgression;
struct ISessionsClientsHttp;
struct IStockageParametresInternet;
struct IGestionnaireListeTokenZIR;
struct TypeParametresEmail;

NV_RESOURCESTRING(Chaine_EnvoiCourrierAssistance_RS_EnvoiEnCours, u"Envoi de l'e-mail en cours");
NV_RESOURCESTRING(Chaine_EnvoiCourrierAssistance_RS_VerificationConnexion,
                  u"Vérification de la connexion au serveur de messagerie");
NV_RESOURCESTRING(ParametresInternet_RS_ParametresSmtpIncomplets, u"Les paramètres d'envoi des e-mails sont incomplets.");
NV_RESOURCESTRING(ChainesFicheParametresInternet_RS_EchecConnexion_S, u"La connexion avec le serveur SMTP a échoué (%s).");
NV_RESOURCESTRING(ChainesFicheParametresInternet_RS_VeuillezCompleterParametre,
                  u"Veuillez compléter vos paramètres de connexion.");
NV_RESOURCESTRING(CourrierAssistance_RS_Client, u"Client");
NV_RESOURCESTRING(CourrierAssistance_RS_ZIR, u"ZIR");
NV_RESOURCESTRING(CourrierAssistance_RS_Contact, u"Contact :");
NV_RESOURCESTRING(CourrierAssistance_RS_RefClient, u"Référence client :");
NV_RESOURCESTRING(CourrierAssistance_RS_Heberge, u"Hébergé");
NV_RESOURCESTRING(CourrierAssistance_RS_Rne, u"RNE :");
NV_RESOURCESTRING(CourrierAssistance_RS_Etablissement, u"Établissement :");
NV_RESOURCESTRING(CourrierAssistance_RS_Expediteur, u"Expéditeur :");
NV_RESOURCESTRING(CourrierAssistance_RS_Ligne, u"Ligne");
NV_RESOURCESTRING(CourrierAssistance_RS_Directe, u"directe");
NV_RESOURCESTRING(CourrierAssistance_RS_CourrierAssistanceStandard, u"standard");
NV_RESOURCESTRING(CourrierAssistance_RS_Portable, u"Portable :");
NV_RESOURCESTRING(CourrierAssistance_RS_ServeurConnecte, u"connecté à un serveur");
NV_RESOURCESTRING(CourrierAssistance_RS_CourrierAssistanceVersionBase, u"Version de la base :");
NV_RESOURCESTRING(CourrierAssistance_RS_CourrierAssistanceVersionLogiciel, u"Version du logiciel :");
NV_RESOURCESTRING(CourrierAssistance_RS_Description, u"Description du problème :");

// What is missing or wrong in a request (TECIEmailExp is never produced).
enum TypeErreurConformiteInfos : uint8_t {
  TECIAucun,
  TECIBase,
  TECIDescription,
  TECINomExpediteur,
  TECITelephone,
  TECIEmail,
  TECIEmailExp,
  TECIAutorisationsPersonnes,
};

using TypePiecesJointesCourrierAssistance = std::vector<RefPtr<IPieceJointeCourrierAssistance>>;

// The registry key of the remembered identity: product code, country code and
// commercial version under "Software\Norvane\InfoCourrierAssistance".
String CleRegistreCourrierAssistance(IInformationApplication* AInformationApplication);
// Lines cut at the last space within their first ALongueurMax characters (the
// space stays at the end of the line), or at ALongueurMax when there is none;
// "\r\n" is the break.
String CouperLignesLongues(StringView ATexte, int32_t ALongueurMax);

class TCourrierAssistance {
 public:
  enum TypeMethodeEnvoi : uint8_t { me_Http, me_Smtp };
  struct TypeInformationClient {
    String NumeroClient;
    String TypeDeVersion;
    bool VersionHebergee = false;
  };

  // Creates the request's temporary folder afresh (private to the user) and
  // settles the sending strategy. Raises the dictionary's error when the
  // internet settings storage is not published.
  TCourrierAssistance(IInformationApplication* AInformationApplication, ISessionsClientsHttp* ASessionsHttp,
                      IAttente* AAttente, TypeStrategieMethodeEnvoiCA AStrategieMethodeEnvoi);
  virtual ~TCourrierAssistance();
  TCourrierAssistance(const TCourrierAssistance&) = delete;
  TCourrierAssistance& operator=(const TCourrierAssistance&) = delete;

  virtual String TexteVersionLogiciel();
  virtual String TexteVersionBase();
  virtual String TexteApplication();
  virtual String TexteServeurConnecte() { return {}; }
  // Reads the remembered identity; call it once after construction.
  virtual void Init();
  virtual void ActualiserVersionBase() {}

  static bool VerificationExistenceBase(StringView ANomBase);
  TypeErreurConformiteInfos VerificationConformiteInfos();

  // The sending way in force (see the strategy) and the remembered choice.
  TypeMethodeEnvoi GetMethodeEnvoi();
  void SetMethodeEnvoi(TypeMethodeEnvoi AValeur);
  // Whether the chosen way works; may ask the user to repair the settings.
  bool VerifierConnectionInternet();
  bool VerifierConnexionSmtp();
  static bool TestConnectionInternet(const TypeParametresEmail& AParametresEmail, IProgression* APatience);

  // Composes and sends the mail, shows the outcome; true when it was sent.
  bool EnvoyerMailAssistance();
  // The pieces of the mail, as EnvoyerMailAssistance sends them.
  String Sujet();
  String CorpsHtml();
  std::vector<String> EntetesPersonnalises();

  // ---- Properties
  void SetProgression(IProgression* AProgression);
  bool AvecBase() const { return FAvecBase; }
  void SetAvecBase(bool AValeur) { FAvecBase = AValeur; }
  const String& NomBase() const { return FNomBase; }
  void SetNomBase(StringView AValeur) { FNomBase = String(AValeur); }
  const String& NomFichierZip() const { return FNomFichierZip; }
  void SetNomFichierZip(StringView AValeur) { FNomFichierZip = String(AValeur); }
  bool EnvoiBaseMemoire() const { return FEnvoiBaseMemoire; }
  void SetEnvoiBaseMemoire(bool AValeur) { FEnvoiBaseMemoire = AValeur; }
  // The description's lines; its text is each line followed by "\r\n".
  const std::vector<String>& Description() const { return FDescription; }
  String DescriptionTexte() const;
  void SetDescriptionTexte(StringView ATexte);

  const String& NumeroClient() const { return FInformationClient.NumeroClient; }
  void SetNumeroClient(StringView AValeur);
  const String& TypeDeVersion() const { return FInformationClient.TypeDeVersion; }
  void SetTypeDeVersion(StringView AValeur);
  bool VersionHebergee() const { return FInformationClient.VersionHebergee; }
  void SetVersionHebergee(bool AValeur);
  const String& NomEtablissement() const { return FNomEtablissement; }
  void SetNomEtablissement(StringView AValeur);
  const String& RneEtablissement() const { return FRneEtablissement; }
  void SetRneEtablissement(StringView AValeur);
  const String& NomExpediteur() const { return FNomExpediteur; }
  void SetNomExpediteur(StringView AValeur);
  const TypeTelephone& Telephone() const { return FTelephone; }
  void SetTelephone(const TypeTelephone& AValeur);
  void SetTelephoneInd(const TypeTelephone& AValeur);
  const TypeTelephone& Portable() const { return FPortable; }
  void SetPortable(const TypeTelephone& AValeur);
  void SetPortableInd(const TypeTelephone& AValeur);
  bool TelephoneDirect() const { return FTelephoneDirect; }
  void SetTelephoneDirect(bool AValeur);
  const String& NomContact() const { return FNomContact; }
  void SetNomContact(StringView AValeur) { FNomContact = Trim(AValeur); }
  const String& ObjetDemande() const { return FObjetDemande; }
  void SetObjetDemande(StringView AValeur) { FObjetDemande = Trim(AValeur); }
  const String& EmailContact() const { return FEMailContact; }
  void SetEmailContact(StringView AValeur) { FEMailContact = Trim(AValeur); }
  const String& AdresseExpediteur() const { return FAdresseExpediteur; }
  void SetAdresseExpediteur(StringView AValeur) { FAdresseExpediteur = String(AValeur); }
  const String& EmailParDefaut() const { return FEMailParDefaut; }
  const String& ExtensionBase() const { return FExtensionBase; }
  const String& EmplacementBaseParDefaut() const { return FEmplacementBaseParDefaut; }
  const String& FiltreRecherche() const { return FFiltreRecherche; }
  const String& RepertoireTempAssistance() const { return FRepertoireTemp; }
  const TypePiecesJointesCourrierAssistance& PiecesJointes() const { return FPiecesJointes; }
  TypeStrategieMethodeEnvoiCA StrategieMethodeEnvoi() const { return FStrategieMethodeEnvoi; }
  TGestionContactAssistance& GestionContactAssistance() { return *FGestionContactAssistance; }
  const String& ClefRegistre() const { return FClefRegistre; }
  bool AvecVersionBase() const { return FAvecVersionBase; }

 protected:
  void EffacerVersionBase();
  void EcrireRegistre(StringView ANom, StringView AValeur);
  String LireRegistre(StringView ANom);

  TRegistre FRegistre;
  RefPtr<ISessionsClientsHttp> FSessionsHttp;
  RefPtr<IAttente> FAttente;
  TypeInformationClient FInformationClient;
  String FClefRegistre;
  String FNomEtablissement;
  String FRneEtablissement;
  String FNomExpediteur;
  TypeTelephone FTelephone;
  TypeTelephone FPortable;
  bool FTelephoneDirect = true;
  String FNomContact;
  String FObjetDemande;
  String FAdresseExpediteur;
  String FEMailContact;
  String FEMailParDefaut;
  std::unique_ptr<TGestionContactAssistance> FGestionContactAssistance;
  TypeStrategieMethodeEnvoiCA FStrategieMethodeEnvoi = SME_ForcerEnvoiHttp;
  TypeMethodeEnvoi FMethodeEnvoi = me_Http;
  RefPtr<IStockageParametresInternet> FStockageParametresInternet;
  RefPtr<IInformationApplication> FInformationApplication;
  bool FAvecVersionBase = false;
  TypeVersion FVersionBase;
  TypeVersion FVersionLogiciel;
  bool FAvecBase = true;
  String FNomBase;
  String FNomFichierZip;
  std::vector<String> FDescription;
  String FRepertoireTemp;
  String FExtensionBase;
  String FEmplacementBaseParDefaut;
  String FFiltreRecherche;
  bool FEnvoiBaseMemoire = false;
  TypePiecesJointesCourrierAssistance FPiecesJointes;
  RefPtr<IProgression> FProgression;

 private:
  String ParagrapheDescription();
  String TexteTelephone(const TypeTelephone& ATelephone);
};

class TCourrierAssistanceUtile : public TCourrierAssistance {
 public:
  TCourrierAssistanceUtile(IInformationApplication* AInformationApplication, ISessionsClientsHttp* ASessionsHttp,
                           IAttente* AAttente, IInfoBasePourEnvoiAssistance* AInfoBasePourAssistance,
                           const TypePiecesJointesCourrierAssistance& APiecesJointes);

  String TexteVersionLogiciel() override;
  String TexteApplication() override;
  void Init() override;
  void ActualiserVersionBase() override;

  // Produces the base copy into the temporary folder; without one the
  // request goes without it.
  void PreparerBaseJointe(bool AEnMemoire, int32_t ANbJours);

  // Prepares a request, shows the request form, sends when it closes with OK.
  static bool Lancer(IInformationApplication* AInformationApplication, ISessionsClientsHttp* ASessionsHttp,
                     IAttente* AAttente, IInfoBasePourEnvoiAssistance* AInfoBasePourAssistance,
                     IGestionnaireListeTokenZIR* AGestionnaireListeToken,
                     const TypePiecesJointesCourrierAssistance& APiecesJointes, TypeOptionBaseJointe AOptionBaseJointe);

 private:
  RefPtr<IInfoBasePourEnvoiAssistance> FInfoBasePourAssistance;
};
