// The program file "norvane-demo": the demonstration server a new user
// operates from the console at once. It keeps its state under the settings
// root ("demonstration"), makes itself known to the consoles of the machine,
// and writes one line when it listens:
//   PRET <pid> <guid> <pipe>[ <port>][ admin=<port>][ controleur=<port>]
// admin= with --port-admin: the TCP port on which consoles of other
// machines administer it; controleur= with --port-controleur: the port on
// which it also plays the consoles' controller, over the same user base. With its TCP endpoint it also answers the consoles' search for servers on
// the network (UDP port 21200 or the machine's setting of the search's port
// (ImplParametresRechercheUDP.h), or --port-udp; group 239.192.0.48).
// It serves until a console stops it, it receives SIGTERM or SIGINT, or its
// standard input, when that is a pipe, closes (so a script that dies takes
// it along).
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "application/information/ImplDossierSpecial.h"
#include "application/information/ImplInformationApplication.h"
#include "application/information/ImplInformationApplicationCommuneNorvane.h"
#include "application/information/InfosVersionExecutable.h"
#include "application/instances/ImplGestionInstancesApplication.h"
#include "communication/network/ImplParametresRechercheUDP.h"
#include "demonstration/announcement/AnnonceServeurLocal.h"
#include "demonstration/announcement/ServiceDemonstration.h"
#include "demonstration/controller/LoginControleurDemonstration.h"
#include "demonstration/server/ServeurDemonstration.h"
#include "demonstration/server/ReponseRechercheUDPDemonstration.h"
#include "demonstration/server/ServeurTcpDemonstration.h"
#include "demonstration/userbase/FermetureCopieDemonstration.h"
#include "demonstration/userbase/ServicesBaseDemonstration.h"
#include "userbase/sessions/Qui.h"

namespace {

std::atomic<bool> GArret{false};

void SurSignalArret(int) { GArret = true; }

constexpr const char* kUsage =
    "usage : norvane-demo [--tube NOM] [--nom TEXTE] [--descriptif TEXTE] [--port-tcp N] "
    "[--port-udp N] [--port-admin N] [--sans-annonce] [--utilisateurs N] [--sans-base-utilisateurs] "
    "[--genre-tcp controleur|serveur] [--port-controleur N] [--compte-controleur LOGIN:MOTDEPASSE] "
    "[--version-disponible VERSION|aucune]\n"
    "       norvane-demo --service-demarrer [OPTIONS DU SERVEUR]\n"
    "       norvane-demo --service-arreter [--tube NOM]\n"
    "       norvane-demo --console-ouverte\n";

struct TypeOptionsProgramme {
  bool Annoncer = true;
  // Serves its user base (the consoles load it after their login).
  bool BaseUtilisateurs = true;
  uint32_t UtilisateursGeneres = 0;
  uint16_t PortUdp = kPortUDPRechercheParDefaut;
  // A second TCP endpoint that stands for the consoles' controller (0: a
  // free port), beside the data server's; -1: none.
  int32_t PortControleur = -1;
  // The version its update service offers ("--version-disponible"); none
  // unless given.
  TypeVersion VersionDisponible;
  // The controller's account (with "--genre-tcp controleur").
  String LoginControleur = kLoginControleurDemonstration;
  String MotDePasseControleur = kMotDePasseControleurDemonstration;
};

bool LireOptions(int argc, char** argv, TypeOptionsServeurDemonstration& AServeur, TypeOptionsProgramme& AProgramme) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    auto valeur = [&]() -> String {
      if (i + 1 >= argc) throw Exception(u"Valeur manquante après " + FromUtf8(option));
      return FromUtf8(argv[++i]);
    };
    if (option == "--tube") AServeur.Tube = valeur();
    else if (option == "--nom") AServeur.Nom = valeur();
    else if (option == "--descriptif") AServeur.Descriptif = valeur();
    else if (option == "--sans-annonce") AProgramme.Annoncer = false;
    else if (option == "--sans-base-utilisateurs") AProgramme.BaseUtilisateurs = false;
    else if (option == "--utilisateurs") {
      const std::string texte = ToUtf8(valeur());
      char* fin = nullptr;
      const unsigned long nombre = std::strtoul(texte.c_str(), &fin, 10);
      if (texte.empty() || texte[0] == '-' || *fin != '\0' || nombre > kMaxUtilisateursGeneres)
        throw Exception(FromUtf8("Nombre d'utilisateurs incorrect (0 à " + std::to_string(kMaxUtilisateursGeneres) +
                                 ") : " + texte));
      AProgramme.UtilisateursGeneres = static_cast<uint32_t>(nombre);
    }
    else if (option == "--compte-controleur") {
      const String compte = valeur();
      const size_t deuxPoints = compte.find(u':');
      if (deuxPoints == String::npos || deuxPoints < 2 || deuxPoints + 1 == compte.size() ||
          SameText(compte.substr(0, deuxPoints), kLoginSuperviseurDemonstration))
        throw Exception(u"Compte du contrôleur attendu sous la forme LOGIN:MOTDEPASSE (un login de 2 caractères "
                        u"au moins, autre que celui du superviseur, et un mot de passe)");
      AProgramme.LoginControleur = compte.substr(0, deuxPoints);
      AProgramme.MotDePasseControleur = compte.substr(deuxPoints + 1);
    }
    else if (option == "--port-admin") {
      const std::string texte = ToUtf8(valeur());
      char* fin = nullptr;
      const long port = std::strtol(texte.c_str(), &fin, 10);
      if (texte.empty() || *fin != '\0' || port < 0 || port > 65535)
        throw Exception(FromUtf8("Port d'administration à distance incorrect : " + texte));
      AServeur.PortAdministration = static_cast<int32_t>(port);
    }
    else if (option == "--port-controleur") {
      const std::string texte = ToUtf8(valeur());
      char* fin = nullptr;
      const long port = std::strtol(texte.c_str(), &fin, 10);
      if (texte.empty() || *fin != '\0' || port < 0 || port > 65535)
        throw Exception(FromUtf8("Port du contrôleur incorrect : " + texte));
      AProgramme.PortControleur = static_cast<int32_t>(port);
    }
    else if (option == "--version-disponible") {
      // "aucune": its update service has no version newer than its own.
      const String texte = valeur();
      TypeVersion version;
      if (texte != u"aucune" && !VersionDepuisTexteDemonstration(texte, version))
        throw Exception(u"Version disponible incorrecte (NOMBRE.NOMBRE.NOMBRE.NOMBRE ou aucune) : " + texte);
      AProgramme.VersionDisponible = version;
    }
    else if (option == "--port-udp") {
      const std::string texte = ToUtf8(valeur());
      char* fin = nullptr;
      const long port = std::strtol(texte.c_str(), &fin, 10);
      if (texte.empty() || *fin != '\0' || port < 0 || port > 65535)
        throw Exception(FromUtf8("Port UDP incorrect : " + texte));
      AProgramme.PortUdp = static_cast<uint16_t>(port);
    }
    else {
      std::fprintf(stderr, "option inconnue : %s\n", option.c_str());
      return false;
    }
  }
  if (AServeur.Tube.empty()) throw Exception(u"Nom de tube vide");
  return true;
}

// The demonstration account (the server's administrator) and a few users.
std::vector<TypeUtilisateurDemonstration> UtilisateursParDefaut() {
  return {UtilisateurDemonstration(u"demo", u"demonstration", C_IdentAdminServeurAnonyme),
          UtilisateurDemonstration(u"claire.martin", u"demonstration", 2),
          UtilisateurDemonstration(u"paul.durand", u"demonstration", 3),
          UtilisateurDemonstration(u"lecteur", u"demonstration", 7)};
}

// Whether a console of this build runs for this user (whichever mode of its
// list of servers): the single-instance names the console holds.
bool ConsoleOuverte() {
  RefPtr<IInformationApplication> console = CreerInformationApplicationConsole();
  for (const char16_t* mode : {u"LOCAL", u"DISTANT"}) {
    RefPtr<TGestionInstancesApplication> instances = New<TGestionInstancesApplication>(console.get(), false, 4, mode);
    if (instances->InstanceEnCours(1)) return true;
  }
  return false;
}

// The demonstration's service (ServiceDemonstration.h), asked from a script:
// "--service-demarrer" registers it with the server's options that follow
// and starts it (it lives on after the script, until a console or
// "--service-arreter" stops it); "--service-arreter" stops it. 0 when done,
// 1 with the reason on the standard error, 2 for a bad command line.
int PiloterService(int argc, char** argv) {
  const std::string mode = argv[1];
  std::vector<String> arguments{NomFichierExecutable()};
  for (int i = 2; i < argc; ++i) arguments.push_back(FromUtf8(argv[i]));
  // The server's options are checked here, as the server would check them.
  std::vector<std::string> copie(argv + 2, argv + argc);
  std::vector<char*> pointeurs{argv[0]};
  for (std::string& a : copie) pointeurs.push_back(a.data());
  pointeurs.push_back(nullptr);
  TypeOptionsTcpDemonstration tcp;
  int n = RetirerOptionsTcpDemonstration(static_cast<int>(pointeurs.size() - 1), pointeurs.data(), tcp);
  TypeOptionsServeurDemonstration options;
  options.Tube = u"norvane-demonstration";
  TypeOptionsProgramme programme;
  try {
    if (!LireOptions(n, pointeurs.data(), options, programme)) {
      std::fputs(kUsage, stderr);
      return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n%s", e.what(), kUsage);
    return 2;
  }
  const String nom = NomServiceDemonstration(options.Tube);
  if (mode == "--service-arreter") {
    const String raison = ArreterServiceDemonstration(nom, 15000);
    if (raison.empty()) return 0;
    std::fprintf(stderr, "Le serveur de démonstration ne s'est pas arrêté : %s\n", ToUtf8(raison).c_str());
    return 1;
  }
  String raison = InscrireServiceDemonstration(nom, u"Serveur de démonstration (" + options.Tube + u")",
                                               LigneDeCommande(arguments));
  uint32_t pid = 0;
  if (raison.empty()) raison = DemarrerServiceDemonstration(nom, 20000, pid);
  if (!raison.empty()) {
    std::fprintf(stderr, "Le serveur de démonstration n'a pas démarré comme service : %s\n", ToUtf8(raison).c_str());
    return 1;
  }
  std::printf("SERVICE %u\n", pid);
  return 0;
}

bool EntreeEstUnTube() {
  struct stat etat {};
  return ::fstat(STDIN_FILENO, &etat) == 0 && S_ISFIFO(etat.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  RecenserServeurDemonstration();
  std::signal(SIGTERM, SurSignalArret);
  std::signal(SIGINT, SurSignalArret);

  if (argc >= 2) {
    const std::string mode = argv[1];
    if (mode == "--console-ouverte") return ConsoleOuverte() ? 0 : 1;
    if (mode == "--service-demarrer" || mode == "--service-arreter") return PiloterService(argc, argv);
  }
  // Its own command line, the one its service starts it with again.
  std::vector<String> ligneDeCommande{NomFichierExecutable()};
  for (int i = 1; i < argc; ++i) ligneDeCommande.push_back(FromUtf8(argv[i]));
  // Started by the console's service manager: it says how it stands.
  TEtatServiceDemonstration etatService;

  TypeOptionsServeurDemonstration options;
  options.Tube = u"norvane-demonstration";
  options.Nom = u"Serveur de démonstration";
  options.Descriptif = u"Le serveur fourni avec la console, pour la découvrir";
  options.Utilisateurs = UtilisateursParDefaut();
  // Connected to its controller, the demonstration's web service is in service at once.
  options.PublierALaConnexion = true;
  // Its update client answers the console's "Mise à jour automatique" tab.
  options.ConfigMaj = true;
  TypeOptionsTcpDemonstration tcp;
  tcp.Genre = GANV_ServeurDonnees;
  TypeOptionsProgramme programme;
  // The consoles' search port as the machine sets it, unless --port-udp says another.
  String erreurPort;
  programme.PortUdp = PortRechercheUDPParDefaut(&erreurPort);
  if (!erreurPort.empty()) std::fprintf(stderr, "%s\n", ToUtf8(erreurPort).c_str());
  argc = RetirerOptionsTcpDemonstration(argc, argv, tcp);
  try {
    if (!LireOptions(argc, argv, options, programme)) {
      std::fputs(kUsage, stderr);
      return 2;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n%s", e.what(), kUsage);
    return 2;
  }
  // The console's controller: the login of its user base's users, over TCP.
  if (tcp.Genre == GANV_Controleur && (!tcp.Actif || !programme.BaseUtilisateurs)) {
    std::fprintf(stderr, "--genre-tcp controleur demande --port-tcp et la base d'utilisateurs.\n%s", kUsage);
    return 2;
  }
  // Its data server's endpoint and, beside it, the controller's: one user
  // base, which the controller's consoles change and the data server serves.
  if (programme.PortControleur >= 0 && (!tcp.Actif || tcp.Genre != GANV_ServeurDonnees || !programme.BaseUtilisateurs)) {
    std::fprintf(stderr, "--port-controleur demande --port-tcp (un serveur de données) et la base d'utilisateurs.\n%s",
                 kUsage);
    return 2;
  }
  const bool controleur = tcp.Genre == GANV_Controleur || programme.PortControleur >= 0;

  try {
    // The console that must find the server: this build's, so the versions match.
    RefPtr<IInformationApplication> console = CreerInformationApplicationConsole();
    options.Version = console->GetVersion();
    options.VersionProposee = programme.VersionDisponible;
    // With its user base it is also the peer that gives it (8) and the
    // target of its modification commands (8192), as a controller is.
    TServeurDemonstration serveur(options,
                                  FonctionsTcpDemonstration(tcp) | (programme.BaseUtilisateurs ? (8 | 8192) : 0));
    TEtatServeurDemonstration& etat = serveur.Etat();
    String avertissement;
    serveur.ConserverEtat(DossierEtatDemonstration(), avertissement);
    if (!avertissement.empty()) std::fprintf(stderr, "%s\n", ToUtf8(avertissement).c_str());
    std::unique_ptr<TServicesBaseDemonstration> base;
    if (programme.BaseUtilisateurs) {
      TypeOptionsBaseDemonstration optionsBase;
      optionsBase.UtilisateursGeneres = programme.UtilisateursGeneres;
      // Its identifier as kept: the same web-service publication from run to run.
      optionsBase.GuidServiceWeb = etat.Options.Guid;
      if (controleur) {
        optionsBase.LoginCompte = programme.LoginControleur;
        optionsBase.MotDePasseCompte = programme.MotDePasseControleur;
      }
      // The generated users are added by Conserver, to the base read or made.
      TypeOptionsBaseDemonstration sansGeneres = optionsBase;
      sansGeneres.UtilisateursGeneres = 0;
      base = std::make_unique<TServicesBaseDemonstration>(etat, BaseInitialeDemonstration(sansGeneres), optionsBase);
      base->Conserver(DossierEtatDemonstration(), avertissement);
      if (!avertissement.empty()) std::fprintf(stderr, "%s\n", ToUtf8(avertissement).c_str());
    }
    // The console's word that it closes its copy of that base.
    RefPtr<IInterface> fermetureCopie;
    if (base) fermetureCopie = ServirFermetureCopieDemonstration(serveur.Interlocuteur()->GetListeProxies());
    RefPtr<TServiceLoginControleurDemonstration> loginControleur;
    if (controleur) loginControleur = ServirLoginControleurDemonstration(etat, *base);
    serveur.Ouvrir();
    uint16_t port = 0;
    RefPtr<IInterface> pointTcp = DemarrerServeurTcpDemonstration(serveur.Interlocuteur(), serveur.Attente(),
                                                                  options.Version, tcp, port,
                                                                  &etat.PointsTcpDesConsoles);
    uint16_t portControleur = 0;
    RefPtr<IInterface> pointControleur;
    if (programme.PortControleur >= 0) {
      TypeOptionsTcpDemonstration tcpControleur;
      tcpControleur.Actif = true;
      tcpControleur.Port = static_cast<uint16_t>(programme.PortControleur);
      tcpControleur.Genre = GANV_Controleur;
      pointControleur = DemarrerServeurTcpDemonstration(serveur.Interlocuteur(), serveur.Attente(), options.Version,
                                                        tcpControleur, portControleur, &etat.PointsTcpDesConsoles);
    }
    etat.Consigner(u"Serveur démarré");

    // Found by the consoles' search once it can be reached over TCP; a port
    // already taken (another server of the machine answers) is no failure.
    std::unique_ptr<TReponseRechercheUDPDemonstration> recherche;
    if (port) {
      TEnvoiHostServeur description;
      description.FGenreProduit = PNV_TS;
      description.FGenreApplication = tcp.Genre;
      description.FVersion = options.Version;
      description.FStrVersion = options.Version.EnChaine(u".");
      description.FPaysDeDistribution = console->GetPaysDistribution();
      description.FNomFichier = etat.Options.Nom;
      // Where it listens, not the machine's name (which may resolve elsewhere).
      description.FHost = kAdresseEcouteDemonstration;
      description.FPortTCP = port;
      try {
        recherche = std::make_unique<TReponseRechercheUDPDemonstration>(programme.PortUdp,
                                                                        kGroupeMulticastRechercheParDefaut, description);
        // Its controller answers too, so that a console's search for a
        // controller finds it.
        if (portControleur) {
          description.FGenreApplication = GANV_Controleur;
          description.FPortTCP = portControleur;
          recherche->AjouterPoint(description);
        }
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
      }
    }

    std::unique_ptr<TAnnonceServeurLocal> annonce;
    TypeInfosServeurAdministre entree;
    bool serviceInscrit = false;
    if (programme.Annoncer) {
      RefPtr<IDossierSpecial> dossiers(New<TDossierSpecial>(console.get()).get());
      annonce = std::make_unique<TAnnonceServeurLocal>(console, dossiers,
                                                       CodeGenreApplication(static_cast<uint8_t>(GANV_ServiceWeb)));
      entree.NomTubeNomme = NomCompletTube(options.Tube);
      entree.Nom = etat.Options.Nom;
      entree.Descriptif = etat.Options.Descriptif;
      entree.IdentifiantServiceWindows = NomServiceDemonstration(options.Tube);
      entree.CheminCompletExe = NomFichierExecutable();
      entree.Version = console->GetVersion();
      entree.Plateforme = PlateformeExecutable();
      entree.PaysDistribution = console->GetPaysDistribution();
      entree.GUID = etat.Options.Guid;
      annonce->Inscrire(entree);
      // A person brings it back from its tile once it has stopped.
      const String raisonService = InscrireServiceDemonstration(
          entree.IdentifiantServiceWindows, u"Serveur de démonstration (" + options.Tube + u")",
          LigneDeCommande(ligneDeCommande));
      serviceInscrit = raisonService.empty();
      if (!serviceInscrit)
        std::fprintf(stderr, "Le serveur de démonstration ne s'est pas inscrit comme service : %s\n",
                     ToUtf8(raisonService).c_str());
      // A console already running reads the file again now; none: it reads it when it starts.
      String raison;
      annonce->Signaler(serveur.Attente(), 2000, raison);
    }

    const std::string admin =
        serveur.PortAdministration() ? " admin=" + std::to_string(serveur.PortAdministration()) : std::string();
    const std::string pointDuControleur =
        portControleur ? " controleur=" + std::to_string(portControleur) : std::string();
    std::printf("PRET %d %s %s%s%s%s\n", static_cast<int>(::getpid()), ToUtf8(etat.Options.Guid).c_str(),
                ToUtf8(options.Tube).c_str(), port ? (" " + std::to_string(port)).c_str() : "", admin.c_str(),
                pointDuControleur.c_str());
    std::fflush(stdout);
    etatService.SignalerEnService();

    serveur.Servir(
        [&] {
          if (recherche) recherche->Traiter();
          return GArret.load();
        },
        EntreeEstUnTube());
    etat.Consigner(u"Serveur arrêté");
    // A stopped demonstration is no longer offered to the consoles, unless
    // its service brings it back: its tile then stays, to start it.
    if (annonce && !serviceInscrit) {
      annonce->Retirer(entree.IdentifiantServiceWindows);
      String raison;
      annonce->Signaler(serveur.Attente(), 1000, raison);
    }
    pointControleur = nullptr;
    pointTcp = nullptr;
    serveur.Fermer();
    loginControleur = nullptr;
    base.reset();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
