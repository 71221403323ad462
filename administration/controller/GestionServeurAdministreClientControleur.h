// The console's root entity, "Gestion des plannings": the managed server
// that is the client of the central controller (or of one data server
// reached directly, ClientControleurServeurSecondaire.h). It owns the TCP
// client of the product's protocol (port 21200 by default), the network
// interlocutor through which remote services are called, the user base
// received from the peer, the login manager and the state machine that
// drives the connection, the login and the edition
// (MachineAEtatsClientControleurTS.h). Locking the console takes the
// machine back to the state of a connected console that is not logged in;
// unlocking it brings the login dialog back.
//
// The connection status (GetEtatConnexion): 0 no interlocutor, 1 not
// connected and not searching, 2 searching or connecting, 3 connected, 4
// connected and logged in (editing). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "administration/controller/InformationsMachineAEtats.h"
#include "administration/controller/MachineAEtatsClientControleurTS.h"
#include "administration/controller/ModuleClientControleurTS.h"
#include "administration/entities/GestionServeurAdministre.h"
#include "application/information/I_DossierSpecial.h"
#include "application/tcp/InterlocuteurReseau.h"
#include "communication/interlocutors/AbonneurInterlocuteur.h"
#include "communication/interlocutors/GestionChiffrementAsymSecretChiffrementSymetriqueClient.h"
#include "userbase/clientlogin/ImplGestionReponseLogin.h"
#include "userbase/login/GestionNotificationDeconnexion.h"
#include "userbase/management/GestionDroitsFonctionnelsAdmin.h"

class TGestionServeurAdministreClientControleur;
class TGestionBaseUtilisateurs;

NV_RESOURCESTRING(SGestionDesPlannings, u"Gestion des plannings");
NV_RESOURCESTRING(SConnecteAuControleur, u"Connecté au contrôleur");
NV_RESOURCESTRING(SDeconnecteDuControleur, u"Déconnecté du contrôleur");
NV_RESOURCESTRING(SActionControleurSeConnecter, u"Se connecter");
NV_RESOURCESTRING(SActionControleurInterrompre, u"Interrompre");
NV_RESOURCESTRING(SActionControleurSeDeconnecter, u"Se déconnecter");
NV_RESOURCESTRING(SEchecIdentification, u"Échec lors de l'identification");
NV_RESOURCESTRING(SCausesEchecIdentification,
                  u"Causes possibles : \r\n- identifiant invalide\r\n- mot de passe incorrect\r\n- autorisations "
                  u"insuffisantes");
NV_RESOURCESTRING(SCompteDesactive, u"Votre compte a été désactivé.");

// The connection status of GetEtatConnexion.
inline constexpr uint8_t kEtatConnexionSansInterlocuteur = 0;
inline constexpr uint8_t kEtatConnexionInactive = 1;
inline constexpr uint8_t kEtatConnexionEnRecherche = 2;
inline constexpr uint8_t kEtatConnexionConnecte = 3;
inline constexpr uint8_t kEtatConnexionEnEdition = 4;

// This entity's own login subscriber.
class TAbonneEvenementLoginServeurAdministre
    : public TAvecInterfaces<TObjetInterfacable, IAbonneEvenementLoginServeurAdministre> {
  NV_CLASSE(TAbonneEvenementLoginServeurAdministre, TObjetInterfacable);

 public:
  explicit TAbonneEvenementLoginServeurAdministre(TGestionServeurAdministreClientControleur* AEntite)
      : TAvecInterfaces(true), FEntite(AEntite) {}
  void SurMemorisationLogin(const TypeLoginChiffre& ALogin) override;
  void SurServeurBaseUtilisateursPret() override {}
  void SurReussiteLogin(const TypeLoginChiffre&, const TypeJetonLogin&, uint32_t) override {}
  // On lock, the controller's session is closed.
  void SurDeLogin(bool AVerrouillage) override;

 private:
  TGestionServeurAdministreClientControleur* FEntite;
};

// What the user is shown of a login answer, and the state it leads to.
class TGestionReponseLoginClientControleur : public TGestionReponseLogin {
  NV_CLASSE(TGestionReponseLoginClientControleur, TGestionReponseLogin);

 public:
  TGestionReponseLoginClientControleur(RefPtr<IManagerGestionnairesLoginClient> AManager,
                                       IMachineAEtatsClientControleurTS* AMachine,
                                       TGestionServeurAdministreClientControleur* AEntite)
      : TGestionReponseLogin(std::move(AManager)), FMachine(AMachine), FEntite(AEntite) {}
  void SurReponseLogin(TypeReponseLoginClient& AReponse) override;

 private:
  IMachineAEtatsClientControleurTS* FMachine;
  TGestionServeurAdministreClientControleur* FEntite;
};

class TGestionServeurAdministreClientControleur : public TGestionServeurAdministre {
  NV_CLASSE(TGestionServeurAdministreClientControleur, TGestionServeurAdministre);

 public:
  using THorloge = std::function<int64_t()>;
  // The login manager with its handlers registered; without it, the entity
  // makes the manager with the controller's own login method.
  using TFabriqueManagerLogin = std::function<RefPtr<IManagerGestionnairesLoginClient>(
      TGestionServeurAdministreClientControleur* AEntite)>;

  // `ADossierSpecial`: the console's special folders (the trace's data
  // folder); `AInfoProtection`: the interlocutor's protection information;
  // `AHorloge`: the tick count of the attempts and of the suspensions (the
  // tick counter by default).
  TGestionServeurAdministreClientControleur(RefPtr<IVerrouillageAdministrationAuthentification> AVerrouillage,
                                            RefPtr<IGestionTraitementDiffere> AGestionTraitementDiffere,
                                            RefPtr<IInformationApplication> AInformationConsole,
                                            RefPtr<IDossierSpecial> ADossierSpecial, String ACheminExecutableServeurs,
                                            RefPtr<IAttente> AAttente,
                                            std::shared_ptr<TDomDocument> AInfoProtection = nullptr,
                                            THorloge AHorloge = nullptr, TFabriqueManagerLogin AFabriqueLogin = nullptr);
  ~TGestionServeurAdministreClientControleur() override;

  // --- new virtual operations
  // Connects or disconnects (the connect action).
  virtual void BasculerConnexion() = 0;
  virtual String GetTexteEtat();

  // --- overrides
  void SetVerrouille(bool AVerrouille) override;
  bool EstConnecte() override;
  uint8_t GetGenreEntite() override { return kGenreEntiteRacine; }
  String GetLibelleVersion() override;
  bool Deverrouiller() override;
  bool BoutonVerrouVisible() override;
  // Locked by the console while not connected to its controller: it has no login to ask.
  bool DeverrouillageSansLogin() override;
  void DeclarerRemplisseursSession() override;
  void ActualiserActionConnexion(TObject* ASender) override;
  void ExecuterActionConnexion(TObject* ASender) override;
  uint8_t GetEtat() override { return kEtatArrete; }
  bool ServiceRecense(const GUID&) override { return false; }
  bool TryGetService(const GUID&, RefPtr<IInterface>& AProxy) override {
    AProxy = nullptr;
    return false;
  }
  using TGestionServeurAdministre::TryGetService;
  RefPtr<IInterlocuteur> GetInterlocuteur(int32_t AMasqueFonctions) override;

  // 0..4 (see the file comment); the subscribers hear of a change.
  uint8_t GetEtatConnexion();
  // The article number of the accepted peer's data server in the user
  // base's table of data servers; 0 when unknown.
  uint32_t GetNumeroServeurDonneesConnecte();
  // The login the dialog proposes next.
  void MemoriserLoginSaisi(const TypeLoginChiffre& ALogin) { FLoginSaisi = ALogin; }
  // After a login: the copy of the base just read takes its services from the controller's peer.
  void PublierCopieBaseSurControleur();
  // A server message (title, text) for the user, queued with the others.
  void AjouterMessageServeur(const String& ATexte, const String& ATitre);

  TNvClientLicences* ClientTcp() const { return FClientTcp; }
  TInterlocuteurReseau* Interlocuteur() const { return FInterlocuteur.get(); }
  TModuleClientControleurTS* Module() const { return FModule.get(); }
  TMachineAEtatsClientControleurTS* Machine() const { return FMachine.get(); }
  const RefPtr<TInformationsMachineAEtats>& InformationsMachine() const { return FInformationsMachine; }
  const RefPtr<TGestionBaseUtilisateurs>& GestionBaseUtilisateurs() const { return FGestionBaseUtilisateurs; }
  const RefPtr<TGestionDroitsFonctionnelsAdmin>& DroitsFonctionnels() const { return FDroitsFonctionnels; }
  const RefPtr<IManagerGestionnairesLoginClient>& ManagerLogin() const { return FManagerLogin; }
  const RefPtr<IDossierSpecial>& DossierSpecialConsole() const { return FDossierSpecialConsole; }
  const String& CheminExecutableServeurs() const { return FCheminExecutableServeurs; }
  // The connection status last reported.
  uint8_t EtatConnexionMemorise() const { return FEtatConnexion; }

 protected:
  // The channel's key: the login's secret on the controller's peer.
  void AffecterSecretCanal(const TBytes& ASecret) override;

 private:
  class TAbonneInterlocuteurClient;

  TNvClientLicences* FClientTcp = nullptr;
  RefPtr<TConnecteurReseau> FConnecteur;
  RefPtr<TInterlocuteurReseau> FInterlocuteur;
  RefPtr<TAbonneurInterlocuteur> FAbonneur;
  RefPtr<TModuleClientControleurTS> FModule;
  RefPtr<TAbonneInterlocuteurClient> FAbonneInterlocuteur;
  RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> FEchangeSecret;
  std::unique_ptr<TGestionnaireInvocateursMultiples> FInvocateursBase;
  RefPtr<TGestionBaseUtilisateurs> FGestionBaseUtilisateurs;
  RefPtr<TGestionDroitsFonctionnelsAdmin> FDroitsFonctionnels;
  RefPtr<IManagerGestionnairesLoginClient> FManagerLogin;
  RefPtr<TInformationsMachineAEtats> FInformationsMachine;
  RefPtr<TMachineAEtatsClientControleurTS> FMachine;
  // Locked by the console's lock since its last unlock (its first flag, at start, is not).
  bool FVerrouillageDemande = false;
  RefPtr<TGestionReponseLoginClientControleur> FReponseLogin;
  RefPtr<TAbonneEvenementLoginServeurAdministre> FAbonneLogin;
  std::unique_ptr<TGestionNotificationsDeconnexion> FNotificationsDeconnexion;
  RefPtr<IDossierSpecial> FDossierSpecialConsole;
  String FCheminExecutableServeurs;
  uint8_t FEtatConnexion = 0;
};
