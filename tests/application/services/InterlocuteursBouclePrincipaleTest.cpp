// Two processes whose interlocutors talk over a named pipe while both main
// threads wait in the application loop, as the console's do: the
// communication threads hand their loops to the main loops' sleeps, which
// read the channels themselves. Small calls, large arguments (sends left to
// the loop) and calls made while the other side is busy all come back right.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "application/services/AttenteApplicationVcl.h"
#include "communication/InitialisationCommunication.h"
#include "communication/channels/PointDAttacheTubesNommes.h"
#include "communication/interlocutors/ConnecteurServiceCommunication.h"
#include "communication/interlocutors/InterlocuteurServiceCommunication.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "serialisation/Serialisation.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "tests/application/BoucleEssai.h"
#include "tests/application/ServiceTcpEssai.h"
#include "tests/communication/AttenteServicesEssai.h"

extern char** environ;

namespace {

const TBytes kCleCanal = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
const char kRoleServeur[] = "NV_ESSAI_TUBE_BOUCLE_SERVEUR";
// The parent's root, where the pipe's name lives: the child takes it as its own.
const char kRacineParent[] = "NV_ESSAI_TUBE_BOUCLE_RACINE";

class TServiceCalcul : public TAvecInterfaces<TServiceInvocable, IServiceTcpEssai> {
 public:
  explicit TServiceCalcul(TListeProxiesServicesInvocables* liste) : TAvecInterfaces(liste) {}
  int32_t Additionner(int32_t A, int32_t B, const String& Libelle, String& Resume) override {
    // Now and then the server is busy longer than its channel waits for it.
    if (A % 50 == 49) std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
void Recenser() {
  RecenserSerialisation();
  RecenserCommunication();
  RecenserInterfaceDistante<IServiceTcpEssai>();
}

const String kNomTube = u"\\\\.\\pipe\\Norvane\\Test\\BouclePrincipale";

bool AttendreBoucle(IAttente* attente, const std::function<bool()>& fin, int64_t delaiMax) {
  nvtest::TConditionFonctionEssai condition(fin, delaiMax);
  attente->Attendre(&condition, 50);
  return fin();
}

// One side: the application loop, a pipe connector and its interlocutor.
struct TCote {
  essai::Boucle Boucle;
  RefPtr<IAttente> Attente{new TAttenteApplicationVcl};
  RefPtr<TConnecteurServiceCommunication> Connecteur;
  RefPtr<TInterlocuteurServiceCommunication> Interlocuteur;

  explicit TCote(bool serveur) {
    RefPtr<IPointDAttacheCanauxCommunication> point;
    if (serveur)
      point = RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheServeurTubesNommes>(
          kNomTube, ModeOuvertureTubesSignalement, 0, 255, 65536, 65536, 50, u""));
    else
      point = RefPtr<IPointDAttacheCanauxCommunication>(
          NewObject<TPointDAttacheClientTubeNomme>(kNomTube, AccesClientTubes, 0));
    RefPtr<TFabriqueInvocateursInterlocuteurs> fabrique = New<TFabriqueInvocateursInterlocuteurs>(32, Attente, nullptr);
    Connecteur = New<TConnecteurServiceCommunication>(point, Attente,
                                                      RefPtr<IFabriqueInvocateursInterlocuteurs>(fabrique.get()), 14);
    Interlocuteur = New<TInterlocuteurServiceCommunication>(
        serveur ? 1024 : 1, RefPtr<IConnecteurServiceCommunication>(Connecteur.get()), nullptr, false);
  }
  ~TCote() {
    if (Interlocuteur) Interlocuteur->Activer(false);
    if (Connecteur) Connecteur->Connecter(false);
    Interlocuteur = nullptr;
    Connecteur = nullptr;
  }
  RefPtr<IInterlocuteur> Image() const {
    TypeInterlocuteurs cibles = Interlocuteur->GetCiblesConnectees();
    return cibles.size() == 1 ? cibles[0] : nullptr;
  }
};

// The server role: listens, says so on the descriptor, serves until its
// client has come and gone.
int Servir(int signal) {
  Recenser();
  TCote cote(true);
  RefPtr<TServiceCalcul> service = New<TServiceCalcul>(cote.Interlocuteur->GetListeProxies());
  cote.Interlocuteur->Connecter(true);
  const char pret = 'p';
  if (::write(signal, &pret, 1) != 1) return 2;
  ::close(signal);
  bool vu = false, cle = false;
  AttendreBoucle(
      cote.Attente.get(),
      [&] {
        RefPtr<IInterlocuteur> image = cote.Image();
        if (image && !cle) {
          TInterlocuteurServiceCommunication::AffecterChiffrementCanal(image.get(), kCleCanal);
          cle = vu = true;
        }
        return vu && !image;
      },
      60000);
  return vu ? 0 : 3;
}

// Started again in the server role when the variable names a descriptor.
TEST(InterlocuteursBouclePrincipale, RoleServeurDuProcessusEnfant) {
  const char* fd = std::getenv(kRoleServeur);
  if (!fd) return;  // this run is not the child's
  if (const char* racine = std::getenv(kRacineParent)) ::setenv("NORVANE_ROOT", racine, 1);
  ::_exit(Servir(std::atoi(fd)));
}

TEST(InterlocuteursBouclePrincipale, AppelsEntreDeuxBouclesPrincipales) {
  int tube[2];
  ASSERT_EQ(::pipe(tube), 0);
  const std::string variable = std::string(kRoleServeur) + "=" + std::to_string(tube[1]);
  const std::string racine = std::string(kRacineParent) + "=" + std::getenv("NORVANE_ROOT");
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(const_cast<char*>(variable.c_str()));
  env.push_back(const_cast<char*>(racine.c_str()));
  env.push_back(nullptr);
  std::string filtre = "--gtest_filter=InterlocuteursBouclePrincipale.RoleServeurDuProcessusEnfant";
  char* argv[] = {const_cast<char*>("/proc/self/exe"), filtre.data(), nullptr};
  pid_t enfant = -1;
  ASSERT_EQ(::posix_spawn(&enfant, "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
  ::close(tube[1]);
  char pret = 0;
  const bool pretLu = ::read(tube[0], &pret, 1) == 1;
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
  ASSERT_TRUE(pretLu);

  Recenser();
  {
    TCote cote(false);
    cote.Interlocuteur->Connecter(true);
    ASSERT_TRUE(AttendreBoucle(cote.Attente.get(), [&] { return cote.Image() != nullptr; }, 15000));
    RefPtr<IInterlocuteur> image = cote.Image();
    TInterlocuteurServiceCommunication::AffecterChiffrementCanal(image.get(), kCleCanal);
    image->PreparerProxies(nullptr);
    RefPtr<IServiceTcpEssai> distant = image->GetListeProxies()->GetService<IServiceTcpEssai>();
    ASSERT_TRUE(distant);
    // The server sets its key when it sees our image: the first call may come before.
    String resume;
    for (int essai = 0;; ++essai) {
      try {
        distant->Additionner(1, 1, u"premier", resume);
        break;
      } catch (const Exception& e) {
        ASSERT_LT(essai, 50) << ToUtf8(e.Message());
        AttendreBoucle(cote.Attente.get(), [] { return false; }, 20);
      }
    }
    for (int32_t i = 0; i < 300; ++i) {
      ASSERT_EQ(distant->Additionner(i, 1000, u"n" + IntToStr(i), resume), i + 1000);
      ASSERT_EQ(resume, u"n" + IntToStr(i) + u" = " + IntToStr(i + 1000));
      if (i % 100 == 0) {
        const String grand(300000 + i, u'é');
        ASSERT_EQ(distant->Longueur(grand), 300000 + i);
      }
    }
    distant = nullptr;
    image = nullptr;
  }
  int statut = 0;
  ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
  fin.statut = statut;
  EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0) << statut;
}

}  // namespace
