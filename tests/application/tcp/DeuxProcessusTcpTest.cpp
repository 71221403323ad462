// Two processes over a loopback TCP connection of the program's protocol,
// each with the real stack: a facade, its network connector and a network
// interlocutor, waiting in the application loop as the console does. The
// server (this program started again in its server role) offers a service;
// the client calls it through the proxy of the server's image, enciphered
// with the channel key on both sides, small and large arguments, then leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include "application/services/AttenteApplicationVcl.h"
#include "application/tcp/InterlocuteurReseau.h"
#include "communication/InitialisationCommunication.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "serialisation/Serialisation.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "tests/application/BoucleEssai.h"
#include "tests/application/ServiceTcpEssai.h"
#include "tests/communication/AttenteServicesEssai.h"

extern char** environ;

namespace {

const TBytes kCleCanalTcp = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 12, 13, 14, 15, 16};
const char kRoleServeur[] = "NV_ESSAI_TCP_SERVEUR_FD";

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

void RecenserTcp() {
  static bool fait = false;
  if (fait) return;
  fait = true;
  RecenserSerialisation();
  RecenserCommunication();
  RecenserInterfaceDistante<IServiceTcpEssai>();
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
int Servir(int signal) {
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

// Started again in the server role when the variable names a descriptor.
TEST(DeuxProcessusTcp, RoleServeurDuProcessusEnfant) {
  const char* fd = std::getenv(kRoleServeur);
  if (!fd) return;  // this run is not the child's
  ::_exit(Servir(std::atoi(fd)));
}

TEST(DeuxProcessusTcp, AppelsRoutesEntreDeuxProcessus) {
  int tube[2];
  ASSERT_EQ(::pipe(tube), 0);
  const std::string variable = std::string(kRoleServeur) + "=" + std::to_string(tube[1]);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(const_cast<char*>(variable.c_str()));
  env.push_back(nullptr);
  std::string filtre = "--gtest_filter=DeuxProcessusTcp.RoleServeurDuProcessusEnfant";
  char* argv[] = {const_cast<char*>("/proc/self/exe"), filtre.data(), nullptr};
  pid_t enfant = -1;
  ASSERT_EQ(::posix_spawn(&enfant, "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
  ::close(tube[1]);
  uint16_t port = 0;
  const bool portLu = ::read(tube[0], &port, sizeof port) == sizeof port;
  ::close(tube[0]);
  struct Fin {
    pid_t p;
    int statut = -1;
    ~Fin() {
      if (p > 0 && statut == -1) {
        ::kill(p, SIGKILL);
        ::waitpid(p, nullptr, 0);
      }
    }
  } fin{enfant};
  ASSERT_TRUE(portLu);

  RecenserTcp();
  {
    TCoteTcp cote;
    auto* client = NewObject<TNvClient>(nullptr);
    client->SetAdresseDistant(u"127.0.0.1");
    client->SetPort(port);
    cote.Creer(client, 1);
    cote.Interlocuteur->Connecter(true);
    ASSERT_TRUE(AttendreBoucleTcp(cote.Attente.get(), [&] { return cote.Image() != nullptr; }, 15000));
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
  int statut = 0;
  ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
  fin.statut = statut;
  EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << statut;
}

}  // namespace
