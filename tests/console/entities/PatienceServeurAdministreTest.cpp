// The wait form of a signalled server's remote calls, as the console
// registers it: a web-publication entity talks to the test server over its
// real pipe, the test's main thread waits in the application loop (as the
// console does). A call that lasts (the server process is stopped, then
// continued once the test has seen what it waits for) shows the wait form,
// which goes when the call ends; while a progress form the server drives
// itself is shown, the wait form stays hidden; without the console's
// registration the calls run without a waiter.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "administration/entities/PatienceInterlocuteurAS.h"
#include "application/services/AttenteApplicationVcl.h"
#include "application/services/ServiceAttenteMaxInterlocuteur.h"
#include "console/InitialisationConsole.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/waiting/NVMerePatience.h"
#include "foundation/texts/Horloges.h"
#include "platform/forms/WinApi.h"
#include "platform/loop/MessageQueue.h"
#include "tests/console/entities/EntitesServeurEssai.h"

namespace {

using essai_entites::TServiceWebEntitesEssai;
using nvtest::TServeurEssaiAdministration;

TNVMerePatience* FicheAttenteVisible() {
  for (int i = 0; i < forms::Screen()->FormCount(); ++i)
    if (auto* f = dynamic_cast<TNVMerePatience*>(forms::Screen()->Forms(i)); f && f->Visible()) return f;
  return nullptr;
}

int NombreFichesAttente() {
  int n = 0;
  for (int i = 0; i < forms::Screen()->FormCount(); ++i)
    if (dynamic_cast<TNVMerePatience*>(forms::Screen()->Forms(i))) ++n;
  return n;
}

// The console's registration for one test, withdrawn however the test ends
// (a failed assertion leaves nothing registered for the next one).
struct TConsoleInitialisee {
  TConsoleInitialisee() { InitialiserConsole(); }
  ~TConsoleInitialisee() { FinaliserConsole(); }
  TConsoleInitialisee(const TConsoleInitialisee&) = delete;
  TConsoleInitialisee& operator=(const TConsoleInitialisee&) = delete;
};

// How the server stands, for a call that failed: a server that has ended
// points outside the console.
std::string EtatServeur(TServeurEssaiAdministration& AServeur) {
  if (!AServeur.Termine()) return "server still running";
  const int statut = AServeur.Statut();
  if (WIFSIGNALED(statut)) return "server killed by signal " + std::to_string(WTERMSIG(statut));
  return "server exited with code " + std::to_string(WEXITSTATUS(statut));
}

// What the main loop showed while a call waited.
struct TObservationsAttente {
  int Passages = 0;
  int PassagesFenetreActive = 0;  // the test's form enabled during the call
  int PassagesAvecFiche = 0;
  int64_t Affichage = 0;  // tick count when the wait form was first seen
  String Titre, Bouton;   // its title and its button then
  bool BoutonVisible = false;
};

class PatienceServeurAdministre : public essai_entites::TEntitesServeurEssai {
 protected:
  void SetUp() override {
    TEntitesServeurEssai::SetUp();
    RecenserPlanificateurVerificationsAttente();
    Boucle = RefPtr<IAttente>(new TAttenteApplicationVcl);
    Fiche->Show();
    essai_forms::Pomper();
    forms::Application()->SetMainForm(Fiche.get());
    forms::Application()->AddIdleHandler(::TApplication::TIdleEvent(this, &PatienceServeurAdministre::SurIdle));
    // The loop's timers (the gauge's, the wait's) tick with real time.
    Horloge = std::thread([this] {
      while (!Arret) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        MainThreadMessageQueue().AdvanceClock(10);
      }
    });
  }
  void TearDown() override {
    Arret = true;
    Horloge.join();
    forms::Application()->RemoveIdleHandler(::TApplication::TIdleEvent(this, &PatienceServeurAdministre::SurIdle));
    forms::Application()->SetMainForm(nullptr);
    EnregistrerFabriquePatienceServeurAdministre(nullptr);
    TEntitesServeurEssai::TearDown();
  }

  // The program's idle step: the idle services (the waiter's checks among
  // them), then what the test looks at.
  void SurIdle(TObject*, bool& AFait) {
    AFait = TServicesApplication::Invoquer(dsiIdle) && AFait;
    if (PendantAppel) PendantAppel();
  }

  // An entity whose calls wait in the application loop, connected.
  nvtest::TEntitePossedee<TServiceWebEntitesEssai> EntiteConnectee(const TServeurEssaiAdministration& AServeur) {
    nvtest::TEntitePossedee<TServiceWebEntitesEssai> entite(NewObject<TServiceWebEntitesEssai>(
        RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurPointDAttacheTubeNomme>(AServeur.Tube())), u"",
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), nullptr, Boucle,
        nullptr));
    nvtest::TConditionFonctionEssai connecte([&] { return entite->EstConnecte(); }, 15000);
    Boucle->Attendre(&connecte, 50);
    return entite;
  }
  RefPtr<IServiceControleServeurEssai> Controle(TServiceWebEntitesEssai* AEntite) {
    return AEntite->GetService<IServiceControleServeurEssai>();
  }

  // A call made while the server process is stopped: `AReprendre`, asked at
  // each idle pass of the wait, says when the server may go on (after a
  // minute in any case, so that a missing form fails the test, not hangs it).
  int32_t AppelLent(TServiceWebEntitesEssai* AEntite, TServeurEssaiAdministration& AServeur, TObservationsAttente& AVu,
                    std::function<bool(const TObservationsAttente&)> AReprendre) {
    const pid_t pid = AServeur.Pid();
    RefPtr<IServiceControleServeurEssai> controle = Controle(AEntite);
    if (!controle) return -1;
    bool repris = false;
    const int64_t debut = TickCountMs();
    const int64_t limite = debut + 60000;
    PendantAppel = [&] {
      if (repris) return;
      ++AVu.Passages;
      if (forms::IsWindowEnabled(Fiche->Handle())) ++AVu.PassagesFenetreActive;
      if (TNVMerePatience* fiche = FicheAttenteVisible()) {
        ++AVu.PassagesAvecFiche;
        if (AVu.Affichage == 0) {
          AVu.Affichage = TickCountMs();
          AVu.Titre = fiche->FLabelTitre->Caption();
          AVu.Bouton = fiche->FBoutonInterrompre->Caption();
          AVu.BoutonVisible = fiche->FBoutonInterrompre->Visible();
        }
      }
      if (AReprendre(AVu) || TickCountMs() > limite) {
        repris = true;
        ::kill(pid, SIGCONT);
      }
    };
    ::kill(pid, SIGSTOP);
    int32_t resultat = -1;
    try {
      resultat = controle->NombreRefusSansLogin();
    } catch (const Exception& e) {
      ADD_FAILURE() << ToUtf8(e.Message()) << " after " << TickCountMs() - debut << " ms, " << AVu.Passages
                    << " passes; " << EtatServeur(AServeur);
    }
    if (!repris) ::kill(pid, SIGCONT);
    PendantAppel = nullptr;
    return resultat;
  }

  RefPtr<IAttente> Boucle;
  std::function<void()> PendantAppel;
  std::atomic<bool> Arret{false};
  std::thread Horloge;
};

// Registered by the console: a call still pending after three seconds shows
// the wait form; the other windows take no input during the call; all is
// back once it ends.
TEST_F(PatienceServeurAdministre, UnAppelQuiDureMontreLaFicheDAttentePuisLaRetire) {
  TConsoleInitialisee console;
  TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = EntiteConnectee(serveur);
  ASSERT_TRUE(entite->EstConnecte()) << ToUtf8(entite->DerniereErreur());
  TPatienceInterlocuteurAS* patience = entite->Patience();
  ASSERT_NE(patience, nullptr);

  TObservationsAttente vu;
  const int64_t debut = TickCountMs();
  // The server goes on once the wait form has been seen.
  EXPECT_EQ(AppelLent(entite.get(), serveur, vu, [](const TObservationsAttente& v) { return v.Affichage != 0; }),
            0);
  ASSERT_NE(vu.Affichage, 0) << "aucune fiche d'attente";
  EXPECT_GE(vu.Affichage - debut, TPatienceInterlocuteur::kDelaiAffichageMs);
  // The user may end the wait.
  EXPECT_EQ(vu.Titre, u"Traitement en cours...");
  EXPECT_EQ(vu.Bouton, u"&Interrompre");
  EXPECT_TRUE(vu.BoutonVisible);
  EXPECT_EQ(vu.PassagesFenetreActive, 0) << "the windows took input during the call";
  EXPECT_EQ(patience->NombreEchanges(), 0u);
  EXPECT_EQ(patience->Progression(), nullptr);
  EXPECT_EQ(NombreFichesAttente(), 0);
  EXPECT_TRUE(forms::IsWindowEnabled(Fiche->Handle()));
  EXPECT_EQ(forms::Screen()->Cursor(), forms::crDefault);
}

// While a progress form the server drives is shown, a call that lasts shows
// no wait form of its own; once the server hides it, the next one does.
TEST_F(PatienceServeurAdministre, PasDeFicheDAttentePendantUneProgressionDuServeur) {
  TConsoleInitialisee console;
  TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = EntiteConnectee(serveur);
  ASSERT_TRUE(entite->EstConnecte()) << ToUtf8(entite->DerniereErreur());
  TPatienceInterlocuteurAS* patience = entite->Patience();
  ASSERT_NE(patience, nullptr);
  // The server's own form: created, then shown.
  Controle(entite.get())->PiloterProgression(0);
  Controle(entite.get())->PiloterProgression(1);
  nvtest::TConditionFonctionEssai affichee([&] { return entite->ProgressionAffichee(); }, 15000);
  Boucle->Attendre(&affichee, 50);
  ASSERT_TRUE(entite->ProgressionAffichee());

  // The server goes on a second after the wait form would have shown.
  TObservationsAttente vu;
  EXPECT_EQ(AppelLent(entite.get(), serveur, vu,
                      [&](const TObservationsAttente&) {
                        return patience->Echeance() != 0 && TickCountMs() > patience->Echeance() + 1000;
                      }),
            0);
  EXPECT_GT(vu.Passages, 0);
  EXPECT_EQ(vu.PassagesAvecFiche, 0) << "a wait form over the server's own";
  EXPECT_EQ(vu.PassagesFenetreActive, 0) << "the windows are disabled all the same";

  // Hidden by the server: the veto is lifted.
  Controle(entite.get())->PiloterProgression(3);
  nvtest::TConditionFonctionEssai masquee([&] { return !entite->ProgressionAffichee(); }, 15000);
  Boucle->Attendre(&masquee, 50);
  ASSERT_FALSE(entite->ProgressionAffichee());
  TObservationsAttente ensuite;
  EXPECT_EQ(
      AppelLent(entite.get(), serveur, ensuite, [](const TObservationsAttente& v) { return v.Affichage != 0; }),
      0);
  EXPECT_NE(ensuite.Affichage, 0) << "no wait form once the server's form is hidden";
  EXPECT_EQ(NombreFichesAttente(), 0);
}

// Without the console's registration the entity has no waiter: its calls
// still go through, and nothing disables the windows while they wait.
TEST_F(PatienceServeurAdministre, SansLaFabriqueDeLaConsoleLesAppelsPassentSansAttente) {
  InitialiserConsole();
  FinaliserConsole();
  TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = EntiteConnectee(serveur);
  ASSERT_TRUE(entite->EstConnecte()) << ToUtf8(entite->DerniereErreur());
  EXPECT_EQ(entite->Patience(), nullptr);
  TObservationsAttente vu;
  // The server goes on after a few passes of the loop.
  EXPECT_EQ(AppelLent(entite.get(), serveur, vu, [](const TObservationsAttente& v) { return v.Passages >= 20; }),
            0);
  EXPECT_GE(vu.Passages, 20);
  EXPECT_EQ(vu.PassagesFenetreActive, vu.Passages);
  EXPECT_EQ(vu.PassagesAvecFiche, 0);
  EXPECT_EQ(NombreFichesAttente(), 0);
}

}  // namespace
