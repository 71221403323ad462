// The remote-call waiter with real calls: this test program, started again
// in the servant's role, serves a slow service over a named pipe; the test
// calls it from the main thread waiting in the application loop (as the
// console does), with the waiter as the calls' maximum wait. A thread moves
// the queue's clock with real time, so that the loop's timers (the gauge's,
// the wait's) tick as they would.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "application/services/AttenteApplicationVcl.h"
#include "application/services/ServiceAttenteMaxInterlocuteur.h"
#include "application/services/ServiceNorvaneActualisation.h"
#include "application/services/TimeoutInterlocuteur.h"
#include "communication/InitialisationCommunication.h"
#include "communication/channels/PointDAttacheTubesNommes.h"
#include "communication/interlocutors/ConnecteurServiceCommunication.h"
#include "communication/interlocutors/InterlocuteurServiceCommunication.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/waiting/NVFichePatience.h"
#include "controls/waiting/NVGaugeInfinie.h"
#include "controls/waiting/PatienceInterlocuteur.h"
#include "foundation/system/ServicesApplication.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/loop/MessageQueue.h"
#include "serialisation/Serialisation.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "tests/communication/AttenteServicesEssai.h"
#include "tests/controls/waiting/ServiceLentEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

extern char** environ;

using namespace forms;

namespace {

const TBytes kCleCanalLent = {7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0, 4, 5, 2};
const char kRoleServantLent[] = "NV_ESSAI_SERVANT_LENT";
const char kRacineServantLent[] = "NV_ESSAI_SERVANT_LENT_RACINE";
const char kTubeServantLent[] = "NV_ESSAI_SERVANT_LENT_TUBE";

class TServiceLent : public TAvecInterfaces<TServiceInvocable, IServiceLentEssai> {
 public:
  explicit TServiceLent(TListeProxiesServicesInvocables* liste) : TAvecInterfaces(liste) {}
  int32_t Patienter(int32_t ADureeMs) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(ADureeMs));
    return ADureeMs;
  }

 protected:
  void DefinirProxies() override {
    RefPtr<TInfoServiceInvocableAuto> info =
        TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IServiceLentEssai>::TypeInterface());
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(info.get())));
  }
};

// Every time, not once per process: a test before may have finalised the
// early singletons, the class registry among them; registering again is
// harmless.
void RecenserServantLent() {
  RecenserSerialisation();
  RecenserCommunication();
  RecenserInterfaceDistante<IServiceLentEssai>();
  RecenserPlanificateurVerificationsAttente();
}

// One end of the pipe: its connector and interlocutor.
struct TCoteTubeLent {
  RefPtr<IAttente> Attente;
  RefPtr<TConnecteurServiceCommunication> Connecteur;
  RefPtr<TInterlocuteurServiceCommunication> Interlocuteur;

  TCoteTubeLent(bool serveur, const String& tube, RefPtr<IAttente> attente,
                RefPtr<IGestionAttenteMaxInterlocuteur> gestion)
      : Attente(std::move(attente)) {
    RefPtr<IPointDAttacheCanauxCommunication> point;
    if (serveur)
      point = RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheServeurTubesNommes>(
          tube, ModeOuvertureTubesSignalement, 0, 255, 65536, 65536, 50, u""));
    else
      point = RefPtr<IPointDAttacheCanauxCommunication>(
          NewObject<TPointDAttacheClientTubeNomme>(tube, AccesClientTubes, 0));
    RefPtr<TFabriqueInvocateursInterlocuteurs> fabrique =
        New<TFabriqueInvocateursInterlocuteurs>(32, Attente, std::move(gestion));
    Connecteur = New<TConnecteurServiceCommunication>(point, Attente,
                                                      RefPtr<IFabriqueInvocateursInterlocuteurs>(fabrique.get()), 14);
    Interlocuteur = New<TInterlocuteurServiceCommunication>(
        serveur ? 1024 : 1, RefPtr<IConnecteurServiceCommunication>(Connecteur.get()), nullptr, false);
  }
  ~TCoteTubeLent() {
    if (Interlocuteur) Interlocuteur->Activer(false);
    if (Connecteur) Connecteur->Connecter(false);
  }
  RefPtr<IInterlocuteur> Image() const {
    TypeInterlocuteurs cibles = Interlocuteur->GetCiblesConnectees();
    return cibles.size() == 1 ? cibles[0] : nullptr;
  }
};

// The servant's role: serves until its client has come and gone (or its
// parent kills it).
int ServirLentement(int signal, const String& tube) {
  RecenserServantLent();
  RefPtr<nvtest::TAttenteServicesEssai> attente(new nvtest::TAttenteServicesEssai);
  TCoteTubeLent cote(true, tube, RefPtr<IAttente>(attente.get()), nullptr);
  RefPtr<TServiceLent> service = New<TServiceLent>(cote.Interlocuteur->GetListeProxies());
  cote.Interlocuteur->Connecter(true);
  const char pret = 'p';
  if (::write(signal, &pret, 1) != 1) return 2;
  ::close(signal);
  bool vu = false;
  nvtest::AttendreServices(
      attente.get(),
      [&] {
        RefPtr<IInterlocuteur> image = cote.Image();
        if (image && !vu) {
          TInterlocuteurServiceCommunication::AffecterChiffrementCanal(image.get(), kCleCanalLent);
          vu = true;
        }
        return vu && !image;
      },
      60000);
  return vu ? 0 : 3;
}

TEST(PatienceInterlocuteurServant, RoleDuProcessusEnfant) {
  const char* fd = std::getenv(kRoleServantLent);
  if (!fd) return;  // this run is not the servant's
  if (const char* racine = std::getenv(kRacineServantLent)) ::setenv("NORVANE_ROOT", racine, 1);
  ::_exit(ServirLentement(std::atoi(fd), FromUtf8(std::getenv(kTubeServantLent))));
}

// The servant process, started at construction, killed at the end.
class TServantLent {
 public:
  TServantLent() {
    static int compteur = 0;
    Tube = u"\\\\.\\pipe\\Norvane\\Test\\ServantLent" + IntToStr(::getpid()) + u"-" + IntToStr(++compteur);
    int tube[2];
    if (::pipe(tube) != 0) return;
    const std::string role = std::string(kRoleServantLent) + "=" + std::to_string(tube[1]);
    const std::string racine = std::string(kRacineServantLent) + "=" + std::getenv("NORVANE_ROOT");
    const std::string nom = std::string(kTubeServantLent) + "=" + ToUtf8(Tube);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    for (const std::string* v : {&role, &racine, &nom}) env.push_back(const_cast<char*>(v->c_str()));
    env.push_back(nullptr);
    std::string filtre = "--gtest_filter=PatienceInterlocuteurServant.RoleDuProcessusEnfant";
    char* argv[] = {const_cast<char*>("/proc/self/exe"), filtre.data(), nullptr};
    if (::posix_spawn(&FPid, "/proc/self/exe", nullptr, nullptr, argv, env.data()) != 0) FPid = -1;
    ::close(tube[1]);
    char pret = 0;
    Pret = FPid > 0 && ::read(tube[0], &pret, 1) == 1;
    ::close(tube[0]);
  }
  ~TServantLent() {
    if (FPid > 0) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, nullptr, 0);
    }
  }
  String Tube;
  bool Pret = false;

 private:
  pid_t FPid = -1;
};

// What the main loop shows while a call waits.
struct TObservationsAppel {
  int Passages = 0;
  int PassagesFenetresActives = 0;  // the main form's window enabled during the call
  int PassagesAvecFiche = 0;        // a wait form visible
};

// A subscriber of the refresh service whose refresh is a procedure.
class TActualisableEssai : public TAvecInterfaces<TObjetInterfacable, IActualisable> {
 public:
  explicit TActualisableEssai(std::function<void()> AProcedure)
      : TAvecInterfaces(true), FProcedure(std::move(AProcedure)) {}
  void Actualiser() override { FProcedure(); }

 private:
  std::function<void()> FProcedure;
};

TNVMerePatience* FichePatienceVisible() {
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (auto* f = dynamic_cast<TNVMerePatience*>(Screen()->Forms(i)); f && f->Visible()) return f;
  return nullptr;
}

int NombreFichesPatience() {
  int n = 0;
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (dynamic_cast<TNVMerePatience*>(Screen()->Forms(i))) ++n;
  return n;
}

class PatienceInterlocuteurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserServantLent();
    principale = new TForm(nullptr);
    principale->SetBounds(200, 200, 600, 400);
    principale->SetCaption(u"Console");
    forms::Application()->SetMainForm(principale);
    principale->Show();
    seconde = new TForm(nullptr);
    seconde->SetBounds(300, 300, 300, 200);
    seconde->Show();
    essai_forms::Pomper();
    forms::Application()->AddIdleHandler(::TApplication::TIdleEvent(this, &PatienceInterlocuteurTest::SurIdle));
    horloge = std::thread([this] {
      while (!arret) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        MainThreadMessageQueue().AdvanceClock(10);
      }
    });
  }
  void TearDown() override {
    arret = true;
    horloge.join();
    forms::Application()->RemoveIdleHandler(::TApplication::TIdleEvent(this, &PatienceInterlocuteurTest::SurIdle));
    forms::Application()->SetMainForm(nullptr);
    delete seconde;
    delete principale;
  }

  // The program's idle handler: the idle services run (the waiter's check
  // among them), then what the test looks at.
  void SurIdle(TObject*, bool& fait) {
    fait = TServicesApplication::Invoquer(dsiIdle) && fait;
    if (pendantAppel) pendantAppel();
  }

  // A client of the servant with the waiter as its maximum wait, its first
  // call made (the servant sets the channel key when it sees us).
  std::unique_ptr<TCoteTubeLent> Connecter(const TServantLent& servant, IGestionAttenteMaxInterlocuteur* gestion,
                                           RefPtr<IServiceLentEssai>& distant) {
    auto client = std::make_unique<TCoteTubeLent>(false, servant.Tube, RefPtr<IAttente>(new TAttenteApplicationVcl),
                                                  RefPtr<IGestionAttenteMaxInterlocuteur>(gestion));
    client->Interlocuteur->Connecter(true);
    nvtest::TConditionFonctionEssai condition([&] { return client->Image() != nullptr; }, 15000);
    client->Attente->Attendre(&condition, 50);
    RefPtr<IInterlocuteur> image = client->Image();
    if (!image) return client;
    TInterlocuteurServiceCommunication::AffecterChiffrementCanal(image.get(), kCleCanalLent);
    image->PreparerProxies(nullptr);
    distant = image->GetListeProxies()->GetService<IServiceLentEssai>();
    for (int essai = 0; distant; ++essai) {
      try {
        distant->Patienter(0);
        break;
      } catch (const Exception&) {
        if (essai > 50) distant = nullptr;
        nvtest::TConditionFonctionEssai pause([] { return false; }, 20);
        client->Attente->Attendre(&pause, 10);
      }
    }
    return client;
  }

  // The servant's call lasts far longer than the test: a peer that does not
  // answer.
  static constexpr int32_t kSansReponseMs = 20000;

  // Two servants, A called through a time-out, B through the wait form.
  struct TDeuxServants {
    TServantLent ServantA, ServantB;
    RefPtr<TTimeoutInterlocuteur> Limite;
    RefPtr<TPatienceInterlocuteur> Patience;
    RefPtr<IServiceLentEssai> DistantA, DistantB;
    std::unique_ptr<TCoteTubeLent> ClientA, ClientB;
    bool Imbrique = false;
    String MessageImbrique = u"(pas de réponse)";

    // From the loop of A's wait, once A's call is under way: B called, once,
    // the message of its failure kept.
    void AppelerBPendantA() {
      if (Imbrique || Limite->NombreEchanges() == 0) return;
      Imbrique = true;
      try {
        DistantB->Patienter(kSansReponseMs);
      } catch (const Exception& e) {
        MessageImbrique = e.Message();
      }
    }
  };

  // Both servants started and connected, A's maximum wait `ALimiteMs` (0:
  // without limit).
  void ConnecterDeux(TDeuxServants& ADeux, int32_t ALimiteMs) {
    ASSERT_TRUE(ADeux.ServantA.Pret);
    ASSERT_TRUE(ADeux.ServantB.Pret);
    ADeux.Limite = New<TTimeoutInterlocuteur>(ALimiteMs);
    ADeux.Patience = New<TPatienceInterlocuteur>(true);
    ADeux.ClientA = Connecter(ADeux.ServantA, ADeux.Limite.get(), ADeux.DistantA);
    ADeux.ClientB = Connecter(ADeux.ServantB, ADeux.Patience.get(), ADeux.DistantB);
    ASSERT_TRUE(ADeux.DistantA);
    ASSERT_TRUE(ADeux.DistantB);
  }

  TForm* principale = nullptr;
  TForm* seconde = nullptr;
  std::function<void()> pendantAppel;
  std::atomic<bool> arret{false};
  std::thread horloge;
};

// A call answered within three seconds: no wait form, yet the other windows
// take no input during the call; all is back afterwards.
TEST_F(PatienceInterlocuteurTest, UnAppelCourtNAfficheRienMaisDesactiveLesFenetres) {
  TServantLent servant;
  ASSERT_TRUE(servant.Pret);
  RefPtr<TPatienceInterlocuteur> patience = New<TPatienceInterlocuteur>(true);
  RefPtr<IServiceLentEssai> distant;
  auto client = Connecter(servant, patience.get(), distant);
  ASSERT_TRUE(distant);
  ASSERT_TRUE(IsWindowEnabled(principale->Handle()));

  TObservationsAppel vu;
  pendantAppel = [&] {
    if (patience->NombreEchanges() == 0) return;
    ++vu.Passages;
    if (IsWindowEnabled(principale->Handle()) || IsWindowEnabled(seconde->Handle())) ++vu.PassagesFenetresActives;
    if (FichePatienceVisible()) ++vu.PassagesAvecFiche;
  };
  const auto debut = std::chrono::steady_clock::now();
  EXPECT_EQ(distant->Patienter(1500), 1500);
  const auto duree = std::chrono::steady_clock::now() - debut;
  pendantAppel = nullptr;
  EXPECT_GE(duree, std::chrono::milliseconds(1500));
  EXPECT_GT(vu.Passages, 0) << "la boucle n'a pas tourné pendant l'appel";
  EXPECT_EQ(vu.PassagesFenetresActives, 0);
  EXPECT_EQ(vu.PassagesAvecFiche, 0);
  EXPECT_EQ(NombreFichesPatience(), 0);
  EXPECT_EQ(patience->Progression(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(principale->Handle()));
  EXPECT_TRUE(IsWindowEnabled(seconde->Handle()));
  EXPECT_EQ(Screen()->Cursor(), crDefault);
}

// A ten-second call: the wait form shows after about three seconds, with the
// endless gauge moving, the default title and "&Interrompre"; pressing it
// makes the call fail with the user's interruption.
TEST_F(PatienceInterlocuteurTest, UnAppelLongAfficheLaFicheApresTroisSecondesEtSInterrompt) {
  TServantLent servant;
  ASSERT_TRUE(servant.Pret);
  RefPtr<TPatienceInterlocuteur> patience = New<TPatienceInterlocuteur>(true);
  RefPtr<IServiceLentEssai> distant;
  auto client = Connecter(servant, patience.get(), distant);
  ASSERT_TRUE(distant);

  std::chrono::steady_clock::time_point debut, affichage;
  bool clic = false, fenetresActivesAvant = false;
  int positionGauge = 0, positionPlusTard = 0;
  String titre, bouton;
  bool jaugeVisible = false, barreVisible = true, boutonVisible = false, ficheActive = false;
  pendantAppel = [&] {
    if (patience->NombreEchanges() == 0 || clic) return;
    TNVMerePatience* fiche = FichePatienceVisible();
    if (!fiche) {
      if (IsWindowEnabled(principale->Handle())) fenetresActivesAvant = true;
      return;
    }
    const auto maintenant = std::chrono::steady_clock::now();
    if (affichage == std::chrono::steady_clock::time_point{}) {
      affichage = maintenant;
      positionGauge = fiche->FJaugeInfinie->Position();
      titre = fiche->FLabelTitre->Caption();
      bouton = fiche->FBoutonInterrompre->Caption();
      jaugeVisible = fiche->FJaugeInfinie->Visible() && fiche->FJaugeInfinie->EnMarche();
      barreVisible = fiche->FProgressBar->Visible();
      boutonVisible = fiche->FBoutonInterrompre->Visible();
      ficheActive = IsWindowEnabled(fiche->Handle());
      return;
    }
    // Half a second on screen, then the press.
    if (maintenant - affichage < std::chrono::milliseconds(500)) return;
    positionPlusTard = fiche->FJaugeInfinie->Position();
    clic = true;
    essai_forms::Cliquer(fiche->FBoutonInterrompre, 10, 10);
  };
  debut = std::chrono::steady_clock::now();
  String message;
  try {
    distant->Patienter(10000);
    ADD_FAILURE() << "l'appel n'a pas été interrompu";
  } catch (const Exception& e) {
    message = e.Message();
  }
  const auto fin = std::chrono::steady_clock::now();
  pendantAppel = nullptr;
  EXPECT_EQ(message, u"Appel interrompu sur demande de l'utilisateur");
  ASSERT_NE(affichage, std::chrono::steady_clock::time_point{}) << "aucune fiche d'attente affichée";
  EXPECT_GE(affichage - debut, std::chrono::milliseconds(3000));
  EXPECT_LT(affichage - debut, std::chrono::milliseconds(4500));
  EXPECT_LT(fin - debut, std::chrono::milliseconds(7000)) << "l'interruption a attendu la réponse";
  EXPECT_FALSE(fenetresActivesAvant);
  EXPECT_EQ(titre, u"Traitement en cours...");
  EXPECT_EQ(bouton, u"&Interrompre");
  EXPECT_TRUE(jaugeVisible);
  EXPECT_FALSE(barreVisible);
  EXPECT_TRUE(boutonVisible);
  EXPECT_TRUE(ficheActive);
  EXPECT_NE(positionPlusTard, positionGauge) << "la jauge n'a pas bougé";
  // Everything comes back once the call has ended.
  EXPECT_EQ(NombreFichesPatience(), 0);
  EXPECT_TRUE(IsWindowEnabled(principale->Handle()));
  EXPECT_TRUE(IsWindowEnabled(seconde->Handle()));
  EXPECT_EQ(Screen()->Cursor(), crDefault);
}

// A call whose maximum wait is 4 s, and, from the loop of its wait (as the
// refresh of another server's screens does), a call to a second peer that
// does not answer either, waited on with the wait form: at the maximum wait
// the nested call is abandoned too, and the first one fails with its own
// message at once, though nobody pressed "Interrompre".
TEST_F(PatienceInterlocuteurTest, LEcheanceDUnAppelAbandonneLAppelImbriqueQuiNeRepondPas) {
  TDeuxServants deux;
  ASSERT_NO_FATAL_FAILURE(ConnecterDeux(deux, 4000));

  bool ficheVue = false;
  pendantAppel = [&] {
    if (FichePatienceVisible()) ficheVue = true;
    deux.AppelerBPendantA();
  };
  const auto debut = std::chrono::steady_clock::now();
  String message;
  try {
    deux.DistantA->Patienter(kSansReponseMs);
    ADD_FAILURE() << "l'appel n'a pas été interrompu";
  } catch (const Exception& e) {
    message = e.Message();
  }
  const auto duree = std::chrono::steady_clock::now() - debut;
  pendantAppel = nullptr;
  EXPECT_TRUE(deux.Imbrique);
  EXPECT_TRUE(ficheVue) << "l'appel imbriqué n'a pas montré sa fiche d'attente";
  EXPECT_EQ(message, u"La durée d'exécution maximale est dépassée.");
  EXPECT_EQ(deux.MessageImbrique, u"La durée d'exécution maximale est dépassée.");
  EXPECT_LT(duree, std::chrono::milliseconds(8000)) << "l'échéance a attendu l'appel imbriqué";
  EXPECT_EQ(deux.Limite->NombreEchanges(), 0u);
  EXPECT_EQ(deux.Patience->NombreEchanges(), 0u);
  EXPECT_EQ(NombreFichesPatience(), 0);
  EXPECT_TRUE(IsWindowEnabled(principale->Handle()));
}

// A call to a peer that does not answer, through a manager without limit
// (another server's calls, as "Gestion des plannings" makes them), and,
// from the loop of its wait (another tile chosen meanwhile), a call to a
// second silent peer waited on with the wait form. "Interrompre" pressed
// once ends both: the person stops waiting, the call below too.
TEST_F(PatienceInterlocuteurTest, InterrompreFinitAussiLAppelEnDessousDUnAutreGestionnaire) {
  TDeuxServants deux;
  ASSERT_NO_FATAL_FAILURE(ConnecterDeux(deux, 0));

  int clics = 0;
  std::chrono::steady_clock::time_point affichage;
  pendantAppel = [&] {
    if (TNVMerePatience* fiche = FichePatienceVisible(); fiche && clics == 0) {
      const auto maintenant = std::chrono::steady_clock::now();
      if (affichage == std::chrono::steady_clock::time_point{}) affichage = maintenant;
      if (maintenant - affichage < std::chrono::milliseconds(500)) return;
      ++clics;
      essai_forms::Cliquer(fiche->FBoutonInterrompre, 10, 10);
      return;
    }
    deux.AppelerBPendantA();
  };
  String message = u"(pas de réponse)";
  try {
    deux.DistantA->Patienter(kSansReponseMs);
    ADD_FAILURE() << "l'appel du dessous a attendu la réponse de son serveur";
  } catch (const Exception& e) {
    message = e.Message();
  }
  pendantAppel = nullptr;
  EXPECT_TRUE(deux.Imbrique);
  EXPECT_EQ(clics, 1);
  EXPECT_EQ(deux.MessageImbrique, u"Appel interrompu sur demande de l'utilisateur");
  EXPECT_EQ(message, u"Appel interrompu sur demande de l'utilisateur");
  EXPECT_EQ(deux.Limite->NombreEchanges(), 0u);
  EXPECT_EQ(deux.Patience->NombreEchanges(), 0u);
  EXPECT_FALSE(deux.Limite->InterruptionEnCours());
  EXPECT_FALSE(deux.Patience->InterruptionEnCours());
  EXPECT_EQ(NombreFichesPatience(), 0);
  EXPECT_TRUE(IsWindowEnabled(principale->Handle()));
}

// A refresh pass of two screens of one server that does not answer: the
// first one's call shows the wait form, "Interrompre" is pressed once; the
// pass ends there, the second screen does not call (it would wait on the
// same silent peer, its form back three seconds later).
TEST_F(PatienceInterlocuteurTest, InterrompreFinitLaPasseDActualisation) {
  TServantLent servant;
  ASSERT_TRUE(servant.Pret);
  RefPtr<TPatienceInterlocuteur> patience = New<TPatienceInterlocuteur>(true);
  RefPtr<IServiceLentEssai> distant;
  auto client = Connecter(servant, patience.get(), distant);
  ASSERT_TRUE(distant);

  int appels = 0;
  bool premierFini = false;
  String message;
  auto premier = New<TActualisableEssai>([&] {
    ++appels;
    try {
      distant->Patienter(kSansReponseMs);
    } catch (const Exception& e) {
      message = e.Message();
      premierFini = true;
      throw;
    }
    premierFini = true;
  });
  auto second = New<TActualisableEssai>([&] {
    ++appels;
    distant->Patienter(kSansReponseMs);
  });
  // Made as its owners make it (NewObject marks it constructed, without
  // which ArreterEtLiberer never frees it).
  TServiceNorvaneActualisation* actualisation = NewObject<TServiceNorvaneActualisation>(3600);
  actualisation->Ajouter(RefPtr<IActualisable>(premier.get()), true);
  actualisation->Ajouter(RefPtr<IActualisable>(second.get()), true);

  int clics = 0;
  std::chrono::steady_clock::time_point affichage;
  pendantAppel = [&] {
    TNVMerePatience* fiche = FichePatienceVisible();
    if (!fiche || clics > 0) return;
    const auto maintenant = std::chrono::steady_clock::now();
    if (affichage == std::chrono::steady_clock::time_point{}) affichage = maintenant;
    if (maintenant - affichage < std::chrono::milliseconds(500)) return;
    ++clics;
    essai_forms::Cliquer(fiche->FBoutonInterrompre, 10, 10);
  };
  const auto debut = std::chrono::steady_clock::now();
  actualisation->SetActif(true);
  // The pass runs from the loop's idle step; then the loop turns on a while.
  nvtest::TConditionFonctionEssai fin([&] { return premierFini; }, 40000);
  client->Attente->Attendre(&fin, 50);
  const auto duree = std::chrono::steady_clock::now() - debut;
  nvtest::TConditionFonctionEssai apres([] { return false; }, 4000);
  client->Attente->Attendre(&apres, 50);
  pendantAppel = nullptr;
  actualisation->ArreterEtLiberer();

  EXPECT_EQ(clics, 1);
  EXPECT_EQ(message, u"Appel interrompu sur demande de l'utilisateur");
  EXPECT_EQ(appels, 1) << "la passe a continué après l'interruption";
  EXPECT_LT(duree, std::chrono::milliseconds(8000)) << "l'interruption n'a pas fini l'attente";
  EXPECT_EQ(patience->NombreEchanges(), 0u);
  EXPECT_EQ(NombreFichesPatience(), 0);
  EXPECT_TRUE(IsWindowEnabled(principale->Handle()));
}

}  // namespace
