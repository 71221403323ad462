// A signalled server: the managed server the console reaches through an
// attachment point of the communication layer (a named pipe for a server of
// this machine, a TCP socket for a server administered through its address).
// It builds the client side of the connection (connector, interlocutor,
// invokers), retries the connection every 4 seconds, follows the server's
// connection and disconnection, checks that the server's application is
// compatible with the console, gives the server's remote services by GUID,
// computes the server's state, carries the actions of its tile (stop the
// administered application; start or stop its Windows service) and the login
// that unlocks it.
//
// The channel's peer is checked before any credentials go (see
// InstanciateurPointDAttache.h); a channel starts with the key of channels
// without a secret, which both ends know, and takes the session's secret when
// a login gives one. Main thread only.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <map>

#include "administration/entities/AbonneNotificationsProgression.h"
#include "administration/entities/GestionServeurAdministre.h"
#include "administration/entities/InstanciateurPointDAttache.h"
#include "application/information/I_ContexteExecution.h"
#include "application/information/I_DossierSpecial.h"
#include "application/information/Version.h"
#include "application/winservices/ImplParametresServiceNT.h"
#include "communication/interlocutors/ConnecteurServiceCommunication.h"
#include "communication/interlocutors/InterlocuteurServiceCommunication.h"
#include "communication/remote/InvocateurMultipleCS.h"
#include "foundation/system/ServicesApplication.h"

class TGestionServeurAdministreSignale;
class TPatienceInterlocuteurAS;
struct IGestionBaseUtilisateurs;

NV_RESOURCESTRING(SArreterApplication, u"Arrêter l'application %s");
NV_RESOURCESTRING(SDroitsInsuffisants, u"Droits insuffisants");
NV_RESOURCESTRING(SServiceWindowsAssocie, u"Service Windows associé : %s");
NV_RESOURCESTRING(SIdentificationServeur, u"Identification - %s");
// After the last refused password: what the person can do next.
NV_RESOURCESTRING(SIdentificationAbandonnee,
                  u"Trois essais ont échoué : l'identification est abandonnée et le serveur reste verrouillé.\r\n"
                  u"Cliquez sur le cadenas, en haut à droite de la fenêtre, pour vous identifier de nouveau.");
NV_RESOURCESTRING(SServeurIncompatible, u"Serveur incompatible");
NV_RESOURCESTRING(SApplicationsIncompatibles,
                  u"%s ne peut pas administrer à distance %s.\r\nLes deux applications sont incompatibles.");
NV_RESOURCESTRING(SPaysDistributionDifferents,
                  u"Les deux applications ne sont pas du même pays de distribution (%s - %s).");
NV_RESOURCESTRING(SPairNonVerifie,
                  u"Le serveur de cette connexion n'a pas été identifié : le mot de passe n'est pas envoyé.");

// The console's update store, as a remote server's version concerns it: the
// version last recorded, and the request to update the console to a version.
struct IGestionMiseAJourConsole : IInterface {
  NV_IID("{D3F0A628-41B7-4E9C-8A25-6C0E97B1F4D3}", IInterface);
  virtual TypeVersion GetVersionEnregistree() = 0;
  virtual void SetVersionEnregistree(const TypeVersion& AVersion) = 0;
  virtual TypeVersion GetVersionConsole() = 0;
  virtual void DemanderMiseAJour(const TypeVersion& AVersion, bool AVersionsEgales, bool AConfirmer) = 0;
};

// Retries the connection at each idle pass once its time has come.
class TServiceReconnexionServeurAdministre : public TServiceNorvaneNonReentrant {
  NV_CLASSE(TServiceReconnexionServeurAdministre, TServiceNorvaneNonReentrant);

 public:
  explicit TServiceReconnexionServeurAdministre(TGestionServeurAdministreSignale* AEntite);
  bool Executer() override;
  int64_t ProchaineTentative() const { return FProchaineTentative; }
  void Detacher() { FEntite = nullptr; }

 private:
  TGestionServeurAdministreSignale* FEntite;
  int64_t FProchaineTentative;
};

class TGestionServeurAdministreSignale : public TGestionServeurAdministre {
  NV_CLASSE(TGestionServeurAdministreSignale, TGestionServeurAdministre);

 public:
  static constexpr int64_t kDelaiReconnexion = 4000;
  static constexpr int32_t kFonctionAdministration = 0x100;
  static constexpr int32_t kFonctionAdministrationDistante = 0x200;
  static constexpr int32_t kFonctionBaseUtilisateurs = 8;

  // Without an instantiator the entity is remote and never connects.
  // `AIntermediaire`: the interlocutor's protection information (may be empty).
  TGestionServeurAdministreSignale(RefPtr<IInstanciateurPointDAttache> AInstanciateur, String AIdentifiantServeur,
                                   RefPtr<IVerrouillageAdministrationAuthentification> AVerrouillage,
                                   RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere,
                                   RefPtr<IInformationApplication> AInformationConsole,
                                   RefPtr<IGestionMiseAJourConsole> AGestionMiseAJour,
                                   bool ACreationSuperAdministrateur, String ANomIcone, String ANomIcone64,
                                   TypeGenreApplicationNorvane AGenreApplication, RefPtr<IAttente> AAttente);
  ~TGestionServeurAdministreSignale() override;
  // Then the companions (the message queue and its display), the actions,
  // and a first connection attempt.
  void ApresConstruction() override;

  virtual String GetLibelleActionServiceWindows(uint8_t AGenre) = 0;
  // The parameters of the server's Windows service (identifier, display
  // name, executable, dependencies, account), with which the installation
  // creates it. The two flags come from the installation's screens; each
  // kind of server decides what they change.
  virtual RefPtr<IParametresServicesNT> GetParametresServiceNT(bool AOption1, bool AOption2) = 0;

  void SetVerrouille(bool AVerrouille) override;
  bool EstConnecte() override;
  uint8_t GetGenreEntite() override { return FEstLocal ? kGenreEntiteTubeNomme : kGenreEntiteTcp; }
  String GetDescription() override;
  String GetLibelleVersion() override;
  bool Deverrouiller() override;
  uint8_t GetEtat() override;
  bool ServiceRecense(const GUID& AGuid) override;
  bool TryGetService(const GUID& AGuid, RefPtr<IInterface>& AProxy) override;
  using TGestionServeurAdministre::TryGetService;
  RefPtr<IInterlocuteur> GetInterlocuteur(int32_t AMasqueFonctions) override;

  void TenterReconnexion();
  bool EstServiceWindowsDemarre();
  bool EstServiceWindowsInstalle();
  // The parameters of the Windows service this entity would install: none
  // when it could not follow it (its executable unknown, or another service
  // identifier already its own, as for a server that is not the product's).
  RefPtr<IParametresServicesNT> ParametresServiceAInstaller();
  // Creates the server's Windows service with GetParametresServiceNT's
  // parameters and starts it; the entity then follows that service.
  bool InstallerServiceWindows();
  void AffecterInformationApplication(RefPtr<IInformationApplication> AInformation);
  void AffecterVersionServeur(const TypeVersion& AVersion, TypePlateforme APlateforme, TypePaysDistribution APays);
  // Whether the console may administer that server (see the class comment):
  // false, with the reason in the last error, when it may not.
  bool VerifierCompatibilite(IInformationApplication* AServeur);
  String MessageIncompatibilite(IInformationApplication* AServeur);
  bool EstIncompatible() const { return FIncompatible; }

  // The progress forms the server opened, by GUID (one of a GUID replaces
  // the former); ProgressionAffichee: one of them is shown.
  void AjouterProgression(const GUID& AIdentifiant, RefPtr<IProgression> AProgression);
  void RetirerProgression(const GUID& AIdentifiant);
  bool TryGetProgression(const GUID& AIdentifiant, RefPtr<IProgression>& AProgression) const;
  bool ProgressionAffichee() const;
  void MasquerProgressions();

  // The fan-out of the server's notifications of that interface.
  RefPtr<TObjInvocateurMultipleInterface> GetInvocateurNotifications(const RefPtr<IInfoServiceInvocable>& ADescription);
  RefPtr<TObjInvocateurMultipleInterface> GetAbonnesMessages();

  const String& IdentifiantServeur() const { return FIdentifiantServeur; }
  void SetIdentifiantServeur(String AIdentifiant) { FIdentifiantServeur = std::move(AIdentifiant); }
  const String& IdentifiantServiceWindows() const { return FIdentifiantServiceWindows; }
  void SetIdentifiantServiceWindows(String AIdentifiant) { FIdentifiantServiceWindows = std::move(AIdentifiant); }
  const String& AdresseServeur() const { return FAdresseServeur; }
  void SetAdresseServeur(String AAdresse) { FAdresseServeur = std::move(AAdresse); }
  const RefPtr<IInterlocuteur>& InterlocuteurServeur() const { return FInterlocuteurServeur; }
  // The execution context named by the server's GUID (none without one) and
  // the special folders of the administered application in it.
  const RefPtr<IContexteExecution>& ContexteExecution() const { return FContexteExecution; }
  const RefPtr<IDossierSpecial>& DossierSpecial() const { return FDossierSpecial; }
  TInterlocuteurServiceCommunication* Interlocuteur() const { return FInterlocuteur.get(); }
  TServiceReconnexionServeurAdministre* ServiceReconnexion() const { return FServiceReconnexion.get(); }
  // The waiter of the remote calls, none without the screens' maker.
  TPatienceInterlocuteurAS* Patience() const { return FPatience.get(); }
  // The server's user base as the user-base loader (a library above this
  // one) holds it: the loader gives it once made and withdraws it (nil) when
  // it goes. The administrative sessions read their users there. Nil
  // without a loader.
  void AffecterBaseUtilisateurs(RefPtr<IGestionBaseUtilisateurs> ABase);
  const RefPtr<IGestionBaseUtilisateurs>& BaseUtilisateurs() const;
  TAction* ActionArret() const { return FActionArret.get(); }
  TAction* ActionServiceWindows() const { return FActionServiceWindows.get(); }
  // The stop of the administered application and the Windows-service
  // action, as the tile's buttons run them.
  void ExecuterActionArret(TObject* ASender);
  void ActualiserActionArret(TObject* ASender);
  void ExecuterActionServiceWindows(TObject* ASender);
  void ActualiserActionServiceWindows(TObject* ASender);

  // Events of the interlocutor (from its subscriber).
  void SurConnexion(const RefPtr<IInterlocuteur>& APair);
  void SurDeconnexion(const RefPtr<IInterlocuteur>& APair);
  // The server's image tells this entity (or no longer) of the late answers
  // of the calls the user interrupted.
  void SuivreReponsesApresInterruption(const RefPtr<IInterlocuteur>& APair, bool ASuivre);
  // An incompatibility stays the last error: the channel's own error that
  // follows the refusal does not replace it.
  void SurErreur(const String& AMessage) {
    if (!FIncompatible) FDerniereErreur = AMessage;
  }

 protected:
  void AffecterSecretCanal(const TBytes& ASecret) override;
  bool VerifierCompatibiliteVersions(IInformationApplication* AServeur);
  void VerifierPairAvantAuthentification() override;
  // The state of the Windows service (4 = running), a seam for the tests.
  virtual uint32_t EtatServiceWindows();
  virtual bool ServiceWindowsInstalle();

 private:
  class TAbonneInterlocuteurClient;
  std::map<GUID, RefPtr<IProgression>> FProgressions;
  RefPtr<TAbonneNotificationsProgression> FAbonneProgression;
  class TAbonneAdministrationApplicatifServeur;
  class TAbonneClientSvcMajServeurAdministre;
  RefPtr<IInterface> FAbonneMiseAJour;

  RefPtr<IGestionMiseAJourConsole> FGestionMiseAJour;
  bool FIncompatible = false;
  // An unlock was asked before the connection was up: asked again once it is.
  bool FDeverrouillageAttendu = false;
  // Connected once already: a server that comes back, locked again (it has
  // forgotten the login), asks it at once when it is the one shown.
  bool FDejaConnecte = false;
  RefPtr<IContexteExecution> FContexteExecution;
  RefPtr<IDossierSpecial> FDossierSpecial;
  String FIdentifiantServeur;
  String FIdentifiantServiceWindows;
  String FAdresseServeur;
  RefPtr<IPointDAttacheCanauxCommunication> FPointDAttache;
  RefPtr<TServiceReconnexionServeurAdministre> FServiceReconnexion;
  RefPtr<TPatienceInterlocuteurAS> FPatience;
  RefPtr<IGestionBaseUtilisateurs> FBaseUtilisateurs;
  RefPtr<TConnecteurServiceCommunication> FConnecteur;
  RefPtr<TInterlocuteurServiceCommunication> FInterlocuteur;
  RefPtr<IInterlocuteur> FInterlocuteurServeur;
  RefPtr<TAbonneInterlocuteurClient> FAbonneInterlocuteur;
  std::unique_ptr<TGestionnaireInvocateursMultiplesCS> FNotifications;
  RefPtr<TAbonneAdministrationApplicatifServeur> FAbonneAdministration;
  std::unique_ptr<TAction> FActionArret;
  std::unique_ptr<TAction> FActionServiceWindows;
};

// Posted when a remote server runs a newer version: asks the update store to
// update the console.
class TTraitementDiffereMiseAJour : public TTraitementDiffere {
  NV_CLASSE(TTraitementDiffereMiseAJour, TTraitementDiffere);

 public:
  TTraitementDiffereMiseAJour(TypeVersion AVersion, RefPtr<IGestionMiseAJourConsole> AGestion, bool AVersionsEgales);
  void Executer() override;

 private:
  TypeVersion FVersion;
  RefPtr<IGestionMiseAJourConsole> FGestion;
  bool FVersionsEgales;
};

// The product's session fillers: first the administrative users of the
// server's user base (read in the base the user-base loader holds, once it is
// there), then the anonymous server administrator, through this entity's
// local channel only.
class TGestionServeurAdministreSignaleTS : public TGestionServeurAdministreSignale {
  NV_CLASSE(TGestionServeurAdministreSignaleTS, TGestionServeurAdministreSignale);

 public:
  using TGestionServeurAdministreSignale::TGestionServeurAdministreSignale;
  void DeclarerRemplisseursSession() override;
};
