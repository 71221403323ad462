// Two processes over a loopback TCP connection of the program's protocol,
// each with the real stack: a facade, its network connector and a network
// interlocutor, waiting in the application loop as the console does. The
// server is this program started again in a server role.
//
// - Routed calls: the client calls the server's service through the proxy of
//   the server's image, enciphered with the channel key on both sides, small
//   and large arguments, then leaves.
// - Server-ordered disconnections and subscriptions by function: clients of
//   the console side get consecutive idents from the server, hear through
//   their subscriptions of the server's interlocutor coming and going, get
//   the reason of a disconnection through the callback they handed over, the
//   imminent-disconnection notice, and the disconnection of one of them; a
//   client acting as a relay takes the clients behind it with it when it
//   goes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include <arpa/inet.h>

#include <vector>

#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "application/services/AttenteApplicationVcl.h"
#include "application/tcp/GestionDeconnexionApplicatif.h"
#include "application/tcp/InterlocuteurReseau.h"
#include "communication/InitialisationCommunication.h"
#include "communication/interlocutors/AbonneurInterlocuteur.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/DeclProxyNotification.h"
#include "communication/remote/InvocateurMultipleCS.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "serialisation/Serialisation.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "tests/application/BoucleEssai.h"
#include "tests/application/ServiceDeconnexionEssai.h"
#include "tests/application/ServiceTcpEssai.h"
#include "tests/application/tcp/TcpEssai.h"
#include "tests/communication/AttenteServicesEssai.h"

extern char** environ;

namespace {

const TBytes kCleCanalTcp = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 12, 13, 14, 15, 16};
const char kRoleServeurTcp[] = "NV_ESSAI_TCP_SERVEUR_FD";
const char kRoleServeurDeconnexions[] = "NV_ESSAI_TCP_SERVEUR_DECONNEXIONS_FD";

template <class I>
RefPtr<IInfoServiceInvocable> DescriptionTcp() {
  RefPtr<TInfoServiceInvocableAuto> info = TInfoServiceInvocableAuto::Create(*TInterfaceDistante<I>::TypeInterface());
  return RefPtr<IInfoServiceInvocable>(info.get());
}

class TServiceTcp : public TAvecInterfaces<TServiceInvocable, IServiceTcpEssai> {
 public:
  explicit TServiceTcp(TListeProxiesServicesInvocables* liste) : TAvecInterfaces(liste) {}
  int32_t Additionner(int32_t A, int32_t B, const String& Libelle, String& Resume) override {
    Resume = Libelle + u" = " + IntToStr(A + B);
    return A + B;
  }
  int32_t Longueur(const String& Texte) override { return static_cast<int32_t>(Texte.size()); }

 protected:
  void DefinirProxies() override {
    RefPtr<TInfoServiceInvocableAuto> info =
        TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IServiceTcpEssai>::TypeInterface());
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(info.get())));
  }
};

// Every time, not once per process: a test before may have finalised the
// early singletons, the class registry among them; registering again is
// harmless.
void RecenserTcp() {
  RecenserSerialisation();
  RecenserCommunication();
  RecenserDeconnexionsApplicatives();
  RecenserInterfaceDistante<IServiceTcpEssai>();
  RecenserInterfaceDistante<IServiceDeconnexionEssai>();
}

bool AttendreBoucleTcp(IAttente* attente, const std::function<bool()>& fin, int64_t delaiMax) {
  nvtest::TConditionFonctionEssai condition(fin, delaiMax);
  attente->Attendre(&condition, 50);
  return fin();
}

// One side: facade, connector, network interlocutor, in the application loop.
struct TCoteTcp {
  essai::Boucle Boucle;
  RefPtr<IAttente> Attente{new TAttenteApplicationVcl};
  TNvClientServeur* Facade = nullptr;
  RefPtr<TConnecteurReseau> Connecteur;
  RefPtr<TInterlocuteurReseau> Interlocuteur;

  void Creer(TNvClientServeur* facade, int32_t fonctions) {
    Facade = facade;
    RefPtr<TFabriqueInvocateursInterlocuteurs> fabrique = New<TFabriqueInvocateursInterlocuteurs>(32, Attente, nullptr);
    Connecteur = New<TConnecteurReseau>(RefPtr<ICommuniquantReseau>(facade),
                                        RefPtr<IFabriqueInvocateursInterlocuteurs>(fabrique.get()));
    Interlocuteur = New<TInterlocuteurReseau>(fonctions, RefPtr<IConnecteurReseau>(Connecteur.get()), nullptr, false);
  }
  RefPtr<IInterlocuteur> Image() const {
    TypeInterlocuteurs cibles = Interlocuteur->GetCiblesConnectees();
    return cibles.size() == 1 ? cibles[0] : nullptr;
  }
  ~TCoteTcp() {
    if (Interlocuteur) {
      Interlocuteur->Activer(false);
      Interlocuteur->Desabonner();
    }
    if (Facade) Facade->SetActif(false);
    Interlocuteur = nullptr;
    Connecteur = nullptr;
    if (Facade) Facade->Free();
  }
};

// The server role: listens, reports its port on the descriptor, serves until
// its client has come and gone.
int ServirTcp(int signal) {
  RecenserTcp();
  TCoteTcp cote;
  auto* serveur = NewObject<TNvServeur>(nullptr);
  serveur->SetAdresseLocal(u"127.0.0.1");
  serveur->SetPort(0);
  cote.Creer(serveur, 1024);
  RefPtr<TServiceTcp> service = New<TServiceTcp>(cote.Interlocuteur->GetListeProxies());
  serveur->SetActif(true);
  const uint16_t port = serveur->GetPort();
  if (::write(signal, &port, sizeof port) != sizeof port) return 2;
  ::close(signal);
  bool vu = false, cle = false;
  AttendreBoucleTcp(
      cote.Attente.get(),
      [&] {
        RefPtr<IInterlocuteur> image = cote.Image();
        if (image && !cle) {
          TInterlocuteurReseau::AffecterChiffrementCanal(image.get(), kCleCanalTcp);
          cle = vu = true;
        }
        return vu && !image;
      },
      60000);
  return vu ? 0 : 3;
}

// This program started again in a server role (the test named): the child
// writes its port on the descriptor the variable names. Killed when the test
// ends without having waited for it.
struct TEnfantServeur {
  pid_t Pid = -1;
  int Statut = -1;
  uint16_t Port = 0;

  TEnfantServeur(const char* variable, const char* test) {
    int tube[2];
    if (::pipe(tube) != 0) return;
    const std::string affectation = std::string(variable) + "=" + std::to_string(tube[1]);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(const_cast<char*>(affectation.c_str()));
    env.push_back(nullptr);
    std::string filtre = std::string("--gtest_filter=") + test;
    char* argv[] = {const_cast<char*>("/proc/self/exe"), filtre.data(), nullptr};
    if (::posix_spawn(&Pid, "/proc/self/exe", nullptr, nullptr, argv, env.data()) != 0) Pid = -1;
    ::close(tube[1]);
    if (Pid > 0 && ::read(tube[0], &Port, sizeof Port) != sizeof Port) Port = 0;
    ::close(tube[0]);
  }
  // The child's wait status.
  int Attendre() {
    if (Pid > 0 && Statut == -1 && ::waitpid(Pid, &Statut, 0) != Pid) Statut = -2;
    return Statut;
  }
  ~TEnfantServeur() {
    if (Pid > 0 && Statut == -1) {
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, nullptr, 0);
    }
  }
};

// Started again in the server role when the variable names a descriptor.
TEST(DeuxProcessusTcp, RoleServeurDuProcessusEnfant) {
  const char* fd = std::getenv(kRoleServeurTcp);
  if (!fd) return;  // this run is not the child's
  ::_exit(ServirTcp(std::atoi(fd)));
}

TEST(DeuxProcessusTcp, AppelsRoutesEntreDeuxProcessus) {
  TEnfantServeur enfant(kRoleServeurTcp, "DeuxProcessusTcp.RoleServeurDuProcessusEnfant");
  ASSERT_NE(enfant.Port, 0);
  const uint16_t port = enfant.Port;

  RecenserTcp();
  {
    TCoteTcp cote;
    auto* client = NewObject<TNvClient>(nullptr);
    client->SetAdresseDistant(u"127.0.0.1");
    client->SetPort(port);
    cote.Creer(client, 1);
    cote.Interlocuteur->Connecter(true);
    ASSERT_TRUE(AttendreBoucleTcp(cote.Attente.get(), [&] { return cote.Image() != nullptr; }, 60000));
    RefPtr<IInterlocuteur> image = cote.Image();
    TInterlocuteurReseau::AffecterChiffrementCanal(image.get(), kCleCanalTcp);
    image->PreparerProxies(nullptr);
    RefPtr<IServiceTcpEssai> distant = image->GetListeProxies()->GetService<IServiceTcpEssai>();
    ASSERT_TRUE(distant);
    // The server sets its key when it sees our image: the first call may come before.
    String resume;
    int32_t somme = 0;
    for (int essai = 0;; ++essai) {
      try {
        somme = distant->Additionner(20, 22, u"Réponse", resume);
        break;
      } catch (const Exception& e) {
        ASSERT_LT(essai, 50) << ToUtf8(e.Message());
        AttendreBoucleTcp(cote.Attente.get(), [] { return false; }, 20);
      }
    }
    EXPECT_EQ(somme, 42);
    EXPECT_EQ(resume, u"Réponse = 42");
    // Large arguments cross in many socket writes and reads.
    const String grand(700000, u'é');
    EXPECT_EQ(distant->Longueur(grand), 700000);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(distant->Additionner(i, 1, u"n", resume), i + 1);
    distant = nullptr;
    image = nullptr;
  }
  const int statut = enfant.Attendre();
  EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << statut;
}

// ---------------------------------------------------------------------------
// Server-ordered disconnections and subscriptions by function

// Sets the channel key of each image of a peer as it appears, on this side,
// before any keyed message of the peer can arrive; on a client, also hands
// the peer's INotifCSDeconnexion notifications to a receiver while the peer
// is there.
class TAbonneCleTcp : public TAbonneInterlocuteurSansEffet {
 public:
  TAbonneCleTcp() {}
  RefPtr<INotifCSDeconnexion> Recepteur;

  void SurConnexion(RefPtr<IInterlocuteur> i) override {
    if (!i || !i->EstImage()) return;
    TInterlocuteurReseau::AffecterChiffrementCanal(i.get(), kCleCanalTcp);
    if (Recepteur)
      i->GetGestionnaireInvocateursCS()
          ->GetInvocateurService(DescriptionTcp<INotifCSDeconnexion>())
          ->Abonner(RefPtr<IInterface>(Recepteur.get()), false);
  }
  void SurDeconnexion(RefPtr<IInterlocuteur> i) override {
    if (i && i->EstImage() && Recepteur)
      i->GetGestionnaireInvocateursCS()
          ->GetInvocateurService(DescriptionTcp<INotifCSDeconnexion>())
          ->Desabonner(RefPtr<IInterface>(Recepteur.get()));
  }
};

// The server keeps the callbacks its clients hand over.
class TServiceSignalementTcp
    : public TAvecInterfaces<TServiceInvocable, IServiceSignalementCallbackRaisonDeconnexion> {
 public:
  explicit TServiceSignalementTcp(TListeProxiesServicesInvocables* liste) : TAvecInterfaces(liste) {}
  void FournirCallback(const RefPtr<ICallbackRaisonDeconnexion>& ACallback) override { Rappels.push_back(ACallback); }
  std::vector<RefPtr<ICallbackRaisonDeconnexion>> Rappels;

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionTcp<IServiceSignalementCallbackRaisonDeconnexion>()));
  }
};

class TServiceDeconnexionTcp : public TAvecInterfaces<TServiceInvocable, IServiceDeconnexionEssai> {
 public:
  TServiceDeconnexionTcp(TListeProxiesServicesInvocables* liste, TNvServeur* serveur,
                         RefPtr<INotifCSDeconnexion> notification, TServiceSignalementTcp* signalement)
      : TAvecInterfaces(liste), FServeur(serveur), FNotification(std::move(notification)), FSignalement(signalement) {}
  void AnnoncerRaison(TypeModeDeconnexionApplicatif AMode) override {
    for (const auto& rappel : FSignalement->Rappels) rappel->SurDeconnexionParLeServeur(AMode);
  }
  void AnnoncerImminente(TypeModeDeconnexionApplicatif AMode) override { FNotification->SurDeconnexionImminente(AMode); }
  void Deconnecter(int32_t AIdent, TypeModeDeconnexionApplicatif AMode, int64_t ADelai) override {
    FServeur->Serveur()->DeconnecterClientAvecRaison(AIdent, AMode, ADelai);
  }
  int32_t NombreClients() override {
    TXiClientConnecte* table = FServeur->Serveur()->TableClientConnecte();
    return table ? static_cast<int32_t>(table->Nombre()) : -1;
  }
  void Finir() override { Fini = true; }
  bool Fini = false;

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionTcp<IServiceDeconnexionEssai>()));
  }

 private:
  TNvServeur* FServeur;
  RefPtr<INotifCSDeconnexion> FNotification;
  TServiceSignalementTcp* FSignalement;
};

// Declares, on the server, the proxy that sends INotifCSDeconnexion to its clients.
class TDeclNotifDeconnexion : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;

 protected:
  void DefinirProxies() override { DeclarerProxyInterface(*TInterfaceDistante<INotifCSDeconnexion>::TypeInterface()); }
};

// A client disconnected with a reason hears it from every client's notice first.
struct TRelaisDeconnecteClient {
  RefPtr<INotifCSDeconnexion> Notification;
  void Sur(TEvenementDeconnecteClient& e) {
    if (Notification) Notification->SurDeconnecteClient(e.IdentConnexion, 0, e.Mode, e.DelaiAvantReconnexionMs);
  }
};

// The server role of the disconnections: functions 84 (the controller's),
// the two services, the notices; serves until told to end.
int ServirDeconnexions(int signal) {
  RecenserTcp();
  TRelaisDeconnecteClient relais;
  TCoteTcp cote;
  auto* serveur = NewObject<TNvServeur>(nullptr);
  serveur->SetAdresseLocal(u"127.0.0.1");
  serveur->SetPort(0);
  cote.Creer(serveur, 84);
  RefPtr<TAbonneCleTcp> cle = New<TAbonneCleTcp>();
  cote.Interlocuteur->GetAbonnes()->Abonner(RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(cle.get())), false);
  TGestionnaireInvocateursMultiplesCS* cs = cote.Interlocuteur->GetGestionnaireInvocateursCS();
  TDeclProxyNotification::Executer<TDeclNotifDeconnexion>(
      cs, CreerInvocateurNotificationInterlocuteur(
              RefPtr<IInterlocuteur>(static_cast<IInterlocuteur*>(cote.Interlocuteur.get())), 1024));
  relais.Notification = cs->GetInvocateurService(DescriptionTcp<INotifCSDeconnexion>())->Diffuseur<INotifCSDeconnexion>();
  AbonnerEvenement(serveur->Evenements(), &relais, &TRelaisDeconnecteClient::Sur);
  RefPtr<TServiceSignalementTcp> signalement = New<TServiceSignalementTcp>(cote.Interlocuteur->GetListeProxies());
  RefPtr<TServiceDeconnexionTcp> service = New<TServiceDeconnexionTcp>(cote.Interlocuteur->GetListeProxies(), serveur,
                                                                       relais.Notification, signalement.get());
  serveur->SetActif(true);
  const uint16_t port = serveur->GetPort();
  if (::write(signal, &port, sizeof port) != sizeof port) return 2;
  ::close(signal);
  const bool fini = AttendreBoucleTcp(cote.Attente.get(), [&] { return service->Fini; }, 90000);
  DesabonnerEvenement(serveur->Evenements(), &relais, &TRelaisDeconnecteClient::Sur);
  signalement->Rappels.clear();
  return fini ? 0 : 3;
}

TEST(DeuxProcessusTcp, RoleServeurDeconnexions) {
  const char* fd = std::getenv(kRoleServeurDeconnexions);
  if (!fd) return;  // this run is not the child's
  ::_exit(ServirDeconnexions(std::atoi(fd)));
}

// The controller client's handling as the reasons reach it: passed on to
// its disconnection handling.
class TGestionClientTcp : public TAvecInterfaces<TObjetInterfacable, IGestionClient> {
 public:
  explicit TGestionClientTcp(RefPtr<IGestionDeconnexionApplicatif> AGestion)
      : TAvecInterfaces(true), FGestion(std::move(AGestion)) {}
  void Deconnecter(TypeModeDeconnexionApplicatif AMode, int64_t ADelai, bool ADesactiver) override {
    FGestion->SignalerDeconnexion(AMode, ADelai, ADesactiver);
  }

 private:
  RefPtr<IGestionDeconnexionApplicatif> FGestion;
};

// One client of the console side: facade, connector, network interlocutor
// (functions 1), the handling of server-ordered disconnections, and a
// journal of its handler, its two events and the ends of its connection.
// The application loop and its wait are the test's, shared by all clients.
class TPileClientTcp {
 public:
  TPileClientTcp(const RefPtr<IAttente>& attente, uint16_t port) {
    Facade = NewObject<TNvClient>(nullptr);
    Facade->SetAdresseDistant(u"127.0.0.1");
    Facade->SetPort(port);
    RefPtr<TFabriqueInvocateursInterlocuteurs> fabrique = New<TFabriqueInvocateursInterlocuteurs>(32, attente, nullptr);
    Connecteur = New<TConnecteurReseau>(RefPtr<ICommuniquantReseau>(Facade),
                                        RefPtr<IFabriqueInvocateursInterlocuteurs>(fabrique.get()));
    Interlocuteur = New<TInterlocuteurReseau>(1, RefPtr<IConnecteurReseau>(Connecteur.get()), nullptr, false);
    Gestion = New<TGestionDeconnexionApplicatifClientLicence>(
        &Facade->Evenements(),
        [this](TObject*, int32_t ident, TypeModeDeconnexionApplicatif mode, int64_t delai) {
          Journal.push_back("gestionnaire " + std::to_string(ident) + " " + std::to_string(mode) + " " +
                            std::to_string(delai));
        },
        Facade, [this] { return Facade->Connecte(); });
    Cle = New<TAbonneCleTcp>();
    Cle->Recepteur = RefPtr<INotifCSDeconnexion>(static_cast<INotifCSDeconnexion*>(Gestion.get()));
    Interlocuteur->GetAbonnes()->Abonner(RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(Cle.get())), false);
    AbonnerEvenement(Facade->Evenements(), this, &TPileClientTcp::Applicatif);
    AbonnerEvenement(Facade->Evenements(), this, &TPileClientTcp::BasNiveau);
    AbonnerEvenement(Facade->Evenements(), this, &TPileClientTcp::FinConnexion);
    Interlocuteur->Connecter(true);
  }
  ~TPileClientTcp() {
    DesabonnerEvenement(Facade->Evenements(), this, &TPileClientTcp::Applicatif);
    DesabonnerEvenement(Facade->Evenements(), this, &TPileClientTcp::BasNiveau);
    DesabonnerEvenement(Facade->Evenements(), this, &TPileClientTcp::FinConnexion);
    Interlocuteur->Activer(false);
    Interlocuteur->Desabonner();
    Facade->SetActif(false);
    Cle->Recepteur = nullptr;
    Interlocuteur = nullptr;
    Connecteur = nullptr;
    Gestion = nullptr;
    Facade->Free();
  }
  TPileClientTcp(const TPileClientTcp&) = delete;
  TPileClientTcp& operator=(const TPileClientTcp&) = delete;

  // The image of the server's interlocutor (the server also passes on the
  // routes of its other clients).
  RefPtr<IInterlocuteur> Image() const {
    for (const RefPtr<IInterlocuteur>& cible : Interlocuteur->GetCiblesConnectees())
      if (cible->GetFonctions() == 84) return cible;
    return nullptr;
  }
  int32_t Ident() const { return Facade->IdentConnexionDirecte(); }
  String Canal() const {
    String canal;
    Facade->GetNomCanalSocket(canal);
    return canal;
  }
  // The server's service I, the image's proxies fetched first (which also
  // delivers the notices that waited for them).
  template <class I>
  RefPtr<I> Service() {
    RefPtr<IInterlocuteur> image = Image();
    if (!image) return nullptr;
    image->PreparerProxies(nullptr);
    return image->GetListeProxies()->GetService<I>();
  }

  void Applicatif(TEvenementDeconnexionApplicatif& e) {
    Journal.push_back("applicatif " + std::to_string(e.CauseDeconnexion) + " " +
                      std::to_string(e.DelaiAvantReconnexionMs));
  }
  void BasNiveau(TEvenementDeconnexionApplicatifBasNiveau& e) {
    Journal.push_back("basniveau [" + ToUtf8(e.NomCanal) + "] " + std::to_string(e.CauseDeconnexion) + " " +
                      std::to_string(e.DelaiAvantReconnexionMs));
  }
  void FinConnexion(TEvenementDeconnexionServeur& e) { Fins.push_back(e.NomCanal); }

  TNvClient* Facade = nullptr;
  RefPtr<TConnecteurReseau> Connecteur;
  RefPtr<TInterlocuteurReseau> Interlocuteur;
  RefPtr<TGestionDeconnexionApplicatifClientLicence> Gestion;
  RefPtr<TAbonneCleTcp> Cle;
  std::vector<std::string> Journal;
  std::vector<String> Fins;
};

// What a subscriber by function hears: "<name> + <functions>" or "<name> - <functions>".
class TAbonneFonctionTcp : public TAbonneNotifCS {
 public:
  TAbonneFonctionTcp(std::vector<std::string>& journal, std::string nom) : FJournal(journal), FNom(std::move(nom)) {}

 protected:
  void TraiterChangementInterlocuteur(bool AConnecte, const RefPtr<IInterlocuteur>& AInterlocuteur) override {
    FJournal.push_back(FNom + (AConnecte ? " + " : " - ") + std::to_string(AInterlocuteur->GetFonctions()));
  }

 private:
  std::vector<std::string>& FJournal;
  std::string FNom;
};

std::string LigneTcp(const char* quoi, int64_t valeur, int mode, int64_t delai) {
  return std::string(quoi) + " " + std::to_string(valeur) + " " + std::to_string(mode) + " " + std::to_string(delai);
}
std::string LigneCanalTcp(const String& canal, int mode, int64_t delai) {
  return "basniveau [" + ToUtf8(canal) + "] " + std::to_string(mode) + " " + std::to_string(delai);
}

TEST(DeuxProcessusTcp, DeconnexionsOrdonneesEtAbonnementsParFonction) {
  TEnfantServeur enfant(kRoleServeurDeconnexions, "DeuxProcessusTcp.RoleServeurDeconnexions");
  ASSERT_NE(enfant.Port, 0);
  RecenserTcp();
  essai::Boucle boucle;
  RefPtr<IAttente> attente(new TAttenteApplicationVcl);
  const auto attendre = [&](const std::function<bool()>& fin) { return AttendreBoucleTcp(attente.get(), fin, 15000); };
  RefPtr<TGestionnaireInterlocuteurs> publies = New<TGestionnaireInterlocuteurs>();
  RefPtr<TCallbackRaisonDeconnexion> rappel;
  {
    TPileClientTcp a(attente, enfant.Port);
    // A's interlocutor published for the process, until A goes.
    TSingletonDictionnaireExtensions::AjouterExtensions({IGestionnaireInterlocuteurs::IID}, publies->InterfaceDeBase());
    publies->Publier(a.Interlocuteur.get());
    struct Retrait {
      RefPtr<TGestionnaireInterlocuteurs> p;
      ~Retrait() {
        TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireInterlocuteurs::IID);
        p->Vider();
      }
    } retrait{publies};
    std::vector<std::string> fonctions;
    RefPtr<TAbonneurInterlocuteur> abonneur =
        New<TAbonneurInterlocuteur>(RefPtr<IInterlocuteur>(static_cast<IInterlocuteur*>(a.Interlocuteur.get())));
    abonneur->Abonner(20, 1, New<TAbonneFonctionTcp>(fonctions, "f20"));
    abonneur->Abonner(512, 1, New<TAbonneFonctionTcp>(fonctions, "f512"));

    ASSERT_TRUE(attendre([&] { return a.Image() != nullptr; }));
    // The server's interlocutor (84) holds 20; not 512.
    EXPECT_EQ(fonctions, std::vector<std::string>{"f20 + 84"});
    RefPtr<IServiceDeconnexionEssai> service = a.Service<IServiceDeconnexionEssai>();
    RefPtr<IServiceSignalementCallbackRaisonDeconnexion> signalement =
        a.Service<IServiceSignalementCallbackRaisonDeconnexion>();
    ASSERT_TRUE(service && signalement);

    TPileClientTcp b(attente, enfant.Port);
    ASSERT_TRUE(attendre([&] { return b.Image() != nullptr; }));
    ASSERT_TRUE(b.Service<IServiceDeconnexionEssai>());
    // Two clients accepted in a row get consecutive idents.
    EXPECT_EQ(b.Ident(), a.Ident() + 1);
    const int32_t identA = a.Ident(), identB = b.Ident();
    const String canalA = a.Canal(), canalB = b.Canal();

    // A late subscriber hears at once of the server's interlocutor, found
    // among the targets of the interlocutor published for function 1.
    abonneur->Abonner(4, 1, New<TAbonneFonctionTcp>(fonctions, "tardif"));
    EXPECT_EQ(fonctions, (std::vector<std::string>{"f20 + 84", "tardif + 84"}));

    // The reason through the callback A handed over: events, no deactivation.
    RefPtr<TGestionClientTcp> gestionClient =
        New<TGestionClientTcp>(RefPtr<IGestionDeconnexionApplicatif>(a.Gestion.get()));
    rappel = New<TCallbackRaisonDeconnexion>(RefPtr<IGestionClient>(static_cast<IGestionClient*>(gestionClient.get())));
    signalement->FournirCallback(RefPtr<ICallbackRaisonDeconnexion>(static_cast<ICallbackRaisonDeconnexion*>(rappel.get())));
    service->AnnoncerRaison(MDA_ArretFonctionServeur);
    ASSERT_TRUE(attendre([&] { return a.Journal.size() >= 3; }));
    EXPECT_EQ(a.Journal, (std::vector<std::string>{LigneTcp("gestionnaire", identA, 4, 0), "applicatif 4 0",
                                                   LigneCanalTcp(canalA, 4, 0)}));
    EXPECT_TRUE(a.Facade->EstActif());

    // The imminent disconnection reaches every client; the connections stay.
    service->AnnoncerImminente(MDA_DeconnexionParAdministrateur);
    ASSERT_TRUE(attendre([&] { return a.Journal.size() >= 6 && b.Journal.size() >= 3; }));
    const std::vector<std::string> imminente = {LigneTcp("gestionnaire", 0, 2, 0), "applicatif 2 0",
                                                LigneCanalTcp(String(), 2, 0)};
    EXPECT_EQ(std::vector<std::string>(a.Journal.begin() + 3, a.Journal.end()), imminente);
    EXPECT_EQ(b.Journal, imminente);
    EXPECT_TRUE(a.Facade->EstActif() && b.Facade->EstActif());

    // B disconnected by the server, blacklisted for 5 s: B hears it and
    // deactivates, its hop and the server's image go; A ignores the notice.
    service->Deconnecter(identB, MDA_AdresseIpBlacklistee, 5000);
    ASSERT_TRUE(attendre([&] { return b.Journal.size() >= 6 && !b.Image(); }));
    EXPECT_EQ(std::vector<std::string>(b.Journal.begin() + 3, b.Journal.end()),
              (std::vector<std::string>{LigneTcp("gestionnaire", identB, 6, 5000), "applicatif 6 5000",
                                        LigneCanalTcp(canalB, 6, 5000)}));
    EXPECT_FALSE(b.Facade->EstActif());
    EXPECT_EQ(b.Fins, std::vector<String>{canalB});
    EXPECT_EQ(service->NombreClients(), 1);
    EXPECT_EQ(a.Journal.size(), 6u);
    EXPECT_TRUE(a.Facade->EstActif());

    // A as a relay announces two clients behind it, then goes: the server
    // removes them with it.
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(4000);
    ::inet_pton(AF_INET, "10.1.2.3", &adresse.sin_addr);
    a.Facade->Client()->DemanderIdentConnexion(11, u"derrière #11", adresse);
    a.Facade->Client()->DemanderIdentConnexion(12, u"derrière #12", adresse);
    EXPECT_EQ(service->NombreClients(), 3);
    service = nullptr;
    signalement = nullptr;
    fonctions.clear();
    a.Facade->SetActif(false);
    // Its subscribers by function hear that the server's interlocutor went.
    ASSERT_TRUE(attendre([&] { return a.Image() == nullptr; }));
    EXPECT_EQ(fonctions, (std::vector<std::string>{"f20 - 84", "tardif - 84"}));
    EXPECT_EQ(a.Fins, std::vector<String>{canalA});
    abonneur = nullptr;

    TPileClientTcp c(attente, enfant.Port);
    ASSERT_TRUE(attendre([&] { return c.Image() != nullptr; }));
    EXPECT_EQ(c.Ident(), identB + 3);  // after B, the two behind A
    RefPtr<IServiceDeconnexionEssai> serviceC = c.Service<IServiceDeconnexionEssai>();
    ASSERT_TRUE(serviceC);
    EXPECT_EQ(serviceC->NombreClients(), 1);
    serviceC->Finir();
  }
  // The callback ended with A's interlocutor: its target is let go.
  EXPECT_FALSE(rappel->CibleTenue());
  const int statut = enfant.Attendre();
  EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << statut;
}

}  // namespace

// ---------------------------------------------------------------------------
// Peers gone before the server reached them

// A peer that connects and leaves at once (a port probe, as the console's
// launcher makes): the server's hop for it declares its first routes while
// the connection closes under it, and is freed once that send is over, not
// within it. Left by a closing (FIN) and by a reset (RST); the server then
// serves the next connection the same way.
TEST(DeuxProcessusTcp, UnPairPartiAussitotLaisseLeServeurEntier) {
  RecenserTcp();
  TCoteTcp cote;
  auto* serveur = NewObject<TNvServeur>(nullptr);
  serveur->SetAdresseLocal(u"127.0.0.1");
  serveur->SetPort(0);
  cote.Creer(serveur, 1024);
  serveur->SetActif(true);
  const uint16_t port = serveur->GetPort();
  ASSERT_NE(port, 0);
  essaitcp::Enregistreur evenements(*cote.Connecteur->GetGestionnaireEvenements());

  const struct {
    const char* depart;
    bool reinitialisation;
  } departs[] = {{"fermeture", false}, {"réinitialisation", true}};
  size_t attendus = 0;
  for (const auto& d : departs) {
    SCOPED_TRACE(d.depart);
    for (int i = 0; i < 3; ++i) {
      const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      ASSERT_GE(s, 0);
      sockaddr_in adresse{};
      adresse.sin_family = AF_INET;
      adresse.sin_port = htons(port);
      adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
      if (d.reinitialisation) {
        const linger aussitot{1, 0};
        ::setsockopt(s, SOL_SOCKET, SO_LINGER, &aussitot, sizeof aussitot);
      }
      ::close(s);
    }
    attendus += 3;
    // Each one's departure told (one already gone when accepted gets no
    // ident: it never reached the point of hearing one), the server still
    // listening.
    EXPECT_TRUE(AttendreBoucleTcp(
        cote.Attente.get(), [&] { return evenements.Deconnexions.size() >= attendus; }, 60000))
        << evenements.Deconnexions.size();
    EXPECT_LE(evenements.Idents.size(), attendus);
    EXPECT_TRUE(serveur->EstActif());
  }
  // No hop left behind for any of them: a hop holds the interlocutor, whose
  // connector holds the facade (its freeing at the end would be refused).
  for (int32_t ident = 1; ident <= static_cast<int32_t>(attendus); ++ident) {
    TTestIdentAttribue test{ident, false};
    DiffuserEvenement(*cote.Connecteur->GetGestionnaireEvenements(), test);
    EXPECT_FALSE(test.Attribue) << ident;
  }
  EXPECT_TRUE(cote.Interlocuteur->GetCiblesConnectees().empty());
}
