// The demonstration server: an administered web-publication service made of
// the project's own libraries. It serves, over a named pipe (and, asked,
// over the product's TCP protocol on the loopback), the interfaces a console
// calls on such a server: its own login, the user management's password
// rules and first super administrator, labels and stop, information,
// security, remote administration, publication, the connection to its
// controller and its dynamic options. Its state is in memory; with a store
// it is read at start-up and written after every change a console makes,
// each change also written to the operations journal.
//
// The program `norvane-demo` runs it as it is; the administration suites'
// test server runs it with its control interface added on the same
// interlocutor. Main thread only.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "administration/remote/Type_ParametresAdministrationDistance.h"
#include "administration/remote/Types_ConnexionServeurSecondaire.h"
#include "administration/remote/Types_PublicationServiceWeb.h"
#include "administration/journal/AdminServeurJournalEvenement.h"
#include "application/information/Version.h"
#include "userbase/login/ServiceASAuthentification.h"
#include "communication/interlocutors/ConnecteurServiceCommunication.h"
#include "communication/interlocutors/InterlocuteurServiceCommunication.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "demonstration/state/EtatDemonstration.h"
#include "foundation/system/I_Attente.h"
#include "communication/remote/InvocateurMultipleCS.h"
#include "internet/httpserver/Type_ParametresPublication.h"
#include "platform/core/ResString.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"

// A request of a console the server does not count as logged in (its login
// never made, or forgotten with its connection): what happened and what to do.
NV_RESOURCESTRING(SConsoleNonIdentifieeDemonstration,
                  u"Vos droits sont insuffisants : le serveur ne reconnaît pas l'identification de cette console. "
                  u"Verrouillez-la par le cadenas (en haut à droite), puis cliquez de nouveau dessus pour vous "
                  u"identifier.");

// A description of a remote interface for a service of the server.
template <class I>
RefPtr<IInfoServiceInvocable> DescriptionServiceDemonstration() {
  RefPtr<TInfoServiceInvocableAuto> info = TInfoServiceInvocableAuto::Create(*TInterfaceDistante<I>::TypeInterface());
  return RefPtr<IInfoServiceInvocable>(info.get());
}

// Registers what the server's libraries declare (serialisable types, remote
// interfaces); before anything else of the server. Idempotent.
void RecenserServeurDemonstration();

struct TypeOptionsServeurDemonstration {
  String Tube;
  String Guid;
  String Nom = u"Serveur d'essai";
  String Descriptif;
  TypeVersion Version = TypeVersion::Create({2026, 0, 0, 0});
  bool SansInfo = false;
  // Offers its update client's settings (IServiceASConfigMaj).
  bool ConfigMaj = false;
  // The version its update client finds on the update service (asked for by
  // the console's search); empty: none newer than its own.
  TypeVersion VersionProposee;
  bool SansSaisie = false;
  bool PremierSuperAdministrateur = false;
  bool InterdireLogin = false;
  String RefusLogin;
  int32_t MessagesALaConnexion = 0;
  bool PlanterALaConnexion = false;
  // Once connected to its controller (its base loaded), publishes that base at
  // once, as a service put in place to be used; otherwise it waits for a
  // console's "Publier la base".
  bool PublierALaConnexion = false;
  // What it answers when a console asks whether its user base is ready.
  TypeEtatBaseUtilisateurPrete BasePrete = EBUP_Prete;
  // The TCP port on which it serves the consoles that administer it from
  // another machine (0: a free port), besides its pipe; -1: none. Asked for,
  // remote administration is switched on at start; every peer is then
  // checked against the kept settings (remote administration on, its
  // address in the allowed ranges) before anything is read from it.
  int32_t PortAdministration = -1;
  std::vector<TypeUtilisateurDemonstration> Utilisateurs;
};

// Takes one switch of the server (README of the test server: "--tube",
// "--guid", "--nom", "--descriptif", "--version", "--sans-info",
// "--sans-saisie", "--premier-super-administrateur", "--interdire-login",
// "--refuser-login", "--messages", "--planter-apres-connexion",
// "--config-maj", "--base-prete prete|attente|non-connecte",
// "--utilisateur LOGIN:MOTDEPASSE:IDENT"); false when it is not one. A bad
// value raises its message. The first "--utilisateur" replaces the default
// users (`AUtilisateursDonnes` remembers it).
bool LireOptionServeurDemonstration(const std::string& AOption, const std::function<String()>& AValeur,
                                    TypeOptionsServeurDemonstration& AOptions, bool& AUtilisateursDonnes);

// What the consoles' TCP endpoint checks of a peer: a copy of the remote
// administration's settings, read by the communication thread.
class TFiltreAdministrationDistance {
 public:
  void Publier(bool AActive, const TypePlagesIp& APlages);
  // Remote administration on and the address (IPv4, IPv4 mapped into IPv6,
  // or IPv6) in one of the allowed ranges.
  bool Autorise(const sockaddr_storage& APair) const;

 private:
  mutable std::mutex FVerrou;
  bool FActive = false;
  TypePlagesIp FPlages;
};

// The state the services share.
struct TEtatServeurDemonstration {
  TypeOptionsServeurDemonstration Options;
  TInterlocuteurServiceCommunication* Interlocuteur = nullptr;
  std::map<GUID, bool> Logues;  // consoles logged in, by interlocutor
  // Consoles logged in through the controller's login, by interlocutor.
  std::map<GUID, bool> LoguesControleur;
  // The kind of each TCP endpoint, keyed by its interlocutor, which the
  // route of a console's requests names: the journal says what was logged in to.
  std::map<GUID, TypeGenreApplicationNorvane> PointsTcpDesConsoles;
  // The user each console logged in as (the ident its login answered), by interlocutor.
  std::map<GUID, uint32_t> UtilisateursLogues;
  // While set, a notification goes only to the consoles logged in (the user
  // base's modification commands carry its users' names and logins).
  bool NotificationsAuxLoguesSeulement = false;
  int32_t RefusSansLogin = 0;
  TBytes CleVerification;  // read once, at start-up
  bool Fin = false;
  TypeInfosEtatServiceWeb InfosEtat{};
  TypeParametresPublication ParametresPublication{};
  TypeParametresServiceWeb ParametresServiceWeb{};
  TypeParametresConnexion ParametresConnexion{};
  TypeInfosEtatInformationsConnexion EtatConnexion{};
  TypeParametresAdministrationDistance AdministrationDistance{};
  TypePlagesIp PlagesIp;
  // Given the two above after each of their changes (PublierAdministrationDistance).
  std::shared_ptr<TFiltreAdministrationDistance> FiltreAdministration = std::make_shared<TFiltreAdministrationDistance>();
  std::vector<TypeEntreeJournalDemonstration> Journal;
  // Its update client (kept with the state), and the journal of what it did,
  // which the console's "Mise à jour automatique" tab reads.
  TypeParamClientSvcMaj ParamMaj{{osmMajAutomatique, osmMajHeureFixe}, 180, false};
  TypeVersion MeilleureVersionMaj;
  TypeVersion VersionTelechargeeMaj;
  RefPtr<TAdminServeurJournalEvenement> JournalMaj;
  // Whether it sends its error reports (a console may change it).
  bool EnvoiRapportsErreurs = true;
  // The operations journal the consoles read (IServiceFournisseurJournalEvenements):
  // a real journal, made when the server opens, in the kept state's folder
  // or, without one, in a folder of this run under the data root. A kept
  // state's operations are written there too.
  RefPtr<TAdminServeurJournalEvenement> JournalServi;
  // Where the state is kept between two runs; none: memory only.
  std::unique_ptr<TStockageEtatDemonstration> Stockage;

  // The fan-out of a notification to every connected console.
  template <class I>
  RefPtr<I> Diffuseur() {
    return Interlocuteur->GetGestionnaireInvocateursCS()
        ->GetInvocateurService(DescriptionServiceDemonstration<I>())
        ->template Diffuseur<I>();
  }
  void EnvoyerMessage(const String& AMessage, const String& ATitre, bool AHtml);
  // Raises ESANonAutorise (and counts it) when the console behind the
  // request being served has not logged in: its message says so and what
  // to do, and the journal keeps the refusal.
  void VerifierLogin();
  // A refused request's trace in the operations journal.
  void ConsignerRefus(const String& AMotif);
  // A console changed the state: the operation goes to the journal and the
  // whole state to the store. A store that cannot be written does not undo
  // the change; its message goes to the standard error.
  void Consigner(const String& AOperation);
  // The remote administration's settings back to their defaults.
  void AdministrationDistanceParDefaut();
  void PublierAdministrationDistance() { FiltreAdministration->Publier(AdministrationDistance.Activer, PlagesIp); }

  TypeEtatPersistantDemonstration Persistant() const;
  void Appliquer(const TypeEtatPersistantDemonstration& AEtat);
};

class TServeurDemonstration {
 public:
  // Makes the interlocutor on the options' pipe and the services; nothing is
  // listening yet. `AFonctionsSupplementaires`: the functions the
  // interlocutor carries besides the server's own (0x100).
  TServeurDemonstration(TypeOptionsServeurDemonstration AOptions, int32_t AFonctionsSupplementaires);
  ~TServeurDemonstration();
  TServeurDemonstration(const TServeurDemonstration&) = delete;
  TServeurDemonstration& operator=(const TServeurDemonstration&) = delete;

  // Reads the state kept in that folder (its defaults when none); from then
  // on every change is written there. `AAvertissement`: a damaged file's message.
  void ConserverEtat(const std::filesystem::path& ADossier, String& AAvertissement);

  TEtatServeurDemonstration& Etat() { return FEtat; }
  TInterlocuteurServiceCommunication* Interlocuteur() const { return FInterlocuteur.get(); }
  TListeProxiesServicesInvocables* Liste() const;
  RefPtr<IAttente> Attente() const { return FIAttente; }

  // Declares the notifications and listens on the pipe (and on the
  // consoles' TCP port when asked: PortAdministration); raises on failure.
  void Ouvrir();
  // The consoles' TCP port once open; 0 without it.
  uint16_t PortAdministration() const { return FPortAdministration; }
  // Serves until a console stops it (StopperApplication), `AFin` says so or,
  // with `AFinAvecEntree`, the standard input closes; `AFin` is asked at
  // each pass.
  void Servir(const std::function<bool()>& AFin = {}, bool AFinAvecEntree = true);
  // Lets the last answers leave, then closes the pipe.
  void Fermer();

 private:
  void OuvrirPortAdministration();
  TEtatServeurDemonstration FEtat;
  RefPtr<IAttente> FIAttente;
  RefPtr<TConnecteurServiceCommunication> FConnecteur;
  RefPtr<TInterlocuteurServiceCommunication> FInterlocuteur;
  // The options outlive the service that serves them.
  struct TOptionsDynamiques;
  std::unique_ptr<TOptionsDynamiques> FOptionsDynamiques;
  std::filesystem::path FDossierJournal;
  uint16_t FPortAdministration = 0;
  std::vector<RefPtr<IInterface>> FServices;
  RefPtr<IInterface> FAbonne;
};

