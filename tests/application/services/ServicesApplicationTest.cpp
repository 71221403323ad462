// The main thread's services: the registry by trigger and priority, the main
// loop's wait condition, and the loop that runs them and sleeps when all are
// done.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "application/services/AttenteApplicationVcl.h"
#include "foundation/system/ServicesApplication.h"
#include "tests/application/BoucleEssai.h"

using essai::EnService;
using essai::Service;

namespace {

// Each test starts with no list and the services of the previous test gone.
class ServicesApplication : public ::testing::Test {
 protected:
  // The registry as at the program's start, whatever ran before in the process.
  void SetUp() override {
    TServicesApplication::Arreter();
    TServicesApplication::Finaliser();
  }
  void TearDown() override {
    TServicesApplication::Arreter();
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  }
};

}  // namespace

// The main-loop trigger, closed at the start, opens once and stays open.
TEST_F(ServicesApplication, BeforeTheMainLoopTriggerOpensEverythingIsIdleAndRemovingCreatesNothing) {
  ASSERT_FALSE(TServicesApplication::DeclencheurBouclePrincipaleOuvert());
  const size_t recenses = TClasseFinalisable::NombreRecenses(cfFinalisationPrecoce);
  auto s = New<Service>();
  EXPECT_FALSE(TServicesApplication::Enlever(s.get()));
  EXPECT_EQ(TClasseFinalisable::NombreRecenses(cfFinalisationPrecoce), recenses);

  EXPECT_TRUE(TServicesApplication::Ajouter(EnService(s), dsiBouclePrincApp, psiIndifferent, true));
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(s->appels, 1);
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiBouclePrincApp));  // the idle lists again
  EXPECT_EQ(s->appels, 2);

  TServicesApplication::OuvrirDeclencheurBouclePrincipale();
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiBouclePrincApp));
  EXPECT_EQ(s->appels, 2);  // it was registered in the idle lists
  EXPECT_TRUE(TServicesApplication::Ajouter(EnService(New<Service>()), dsiBouclePrincApp, psiIndifferent, true));
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(s->appels, 3);
}

TEST_F(ServicesApplication, AServiceAddedTwiceWithTwoPrioritiesIsThereOnceAndGroupsRunInOrder) {
  TServicesApplication::OuvrirDeclencheurBouclePrincipale();
  std::vector<char> ordre;
  auto premier = New<Service>([&] { ordre.push_back('P'); return true; });
  auto dernier = New<Service>([&] { ordre.push_back('D'); return true; });
  auto deplace = New<Service>([&] { ordre.push_back('X'); return true; });
  TServicesApplication::Ajouter(EnService(dernier), dsiIdle, psiEnDernier, true);
  EXPECT_TRUE(TServicesApplication::Ajouter(EnService(deplace), dsiIdle, psiEnPremier, true));
  TServicesApplication::Ajouter(EnService(premier), dsiIdle, psiEnPremier, true);
  EXPECT_FALSE(TServicesApplication::Ajouter(EnService(deplace), dsiIdle, psiIndifferent, false));

  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(ordre, (std::vector<char>{'P', 'X', 'D'}));
  EXPECT_EQ(deplace->appels, 1);
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiBouclePrincApp));  // the other trigger has nothing
  EXPECT_EQ(deplace->appels, 1);

  // Moved to the other trigger, still once.
  EXPECT_FALSE(TServicesApplication::Ajouter(EnService(deplace), dsiBouclePrincApp, psiEnDernier, false));
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(deplace->appels, 1);
  TServicesApplication::Invoquer(dsiBouclePrincApp);
  EXPECT_EQ(deplace->appels, 2);
  EXPECT_TRUE(TServicesApplication::Enlever(deplace.get()));
  EXPECT_FALSE(TServicesApplication::Enlever(deplace.get()));
  EXPECT_EQ(deplace->CompteReferences(), 1);  // the registry let it go
}

TEST_F(ServicesApplication, ARaisingServiceLeavesTheResultUnchangedAndLaterServicesStillRun) {
  bool premierFini = true;
  auto premier = New<Service>([&] { return premierFini; });
  auto enEchec = New<Service>([]() -> bool { throw EConvertError(u"service en échec"); });
  auto apres = New<Service>();
  TServicesApplication::Ajouter(EnService(premier), dsiIdle, psiEnPremier, true);
  TServicesApplication::Ajouter(EnService(enEchec), dsiIdle, psiIndifferent, true);
  TServicesApplication::Ajouter(EnService(apres), dsiIdle, psiEnDernier, true);

  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  premierFini = false;
  EXPECT_FALSE(TServicesApplication::Invoquer(dsiIdle));  // every service still ran
  EXPECT_EQ(apres->appels, 2);
  EXPECT_EQ(enEchec->appels, 2);
  EXPECT_TRUE(enEchec->Entrer());  // it was let out after each failure
  enEchec->Sortir();

  // Something that is not an Exception is not the registry's to swallow.
  auto horsHierarchie = New<Service>([]() -> bool { throw std::runtime_error("autre"); });
  TServicesApplication::Ajouter(EnService(horsHierarchie), dsiIdle, psiIndifferent, true);
  EXPECT_THROW(TServicesApplication::Invoquer(dsiIdle), std::runtime_error);
  EXPECT_TRUE(horsHierarchie->Entrer());
  horsHierarchie->Sortir();
}

TEST_F(ServicesApplication, APassRunsTheServicesOfItsStartOnlyActiveOnesAndNeverTheRunningOneAgain) {
  auto inactif = New<Service>();
  auto ajoute = New<Service>();
  int appelsImbriques = 0;
  RefPtr<Service> reentrant;
  reentrant = New<Service>([&] {
    // Registers another service, and runs a nested pass as a modal loop would.
    TServicesApplication::Ajouter(EnService(ajoute), dsiIdle, psiIndifferent, true);
    if (reentrant->appels == 1) {
      TServicesApplication::Invoquer(dsiIdle);
      ++appelsImbriques;
    }
    return true;
  });
  TServicesApplication::Ajouter(EnService(inactif), dsiIdle, psiEnPremier, false);
  TServicesApplication::Ajouter(EnService(reentrant), dsiIdle, psiIndifferent, true);

  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(inactif->appels, 0);
  EXPECT_EQ(reentrant->appels, 1);  // refused inside its own run
  EXPECT_EQ(appelsImbriques, 1);
  EXPECT_EQ(ajoute->appels, 1);     // by the nested pass, not by the outer one
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(ajoute->appels, 2);

  inactif->SetActif(true);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(inactif->appels, 1);
}

TEST_F(ServicesApplication, StoppingSwitchesOffAndReleasesEveryServiceAndLaterOnesAreStillAccepted) {
  auto a = New<Service>();
  auto b = New<Service>();
  TServicesApplication::Ajouter(EnService(a), dsiIdle, psiEnPremier, true);
  TServicesApplication::Ajouter(EnService(b), dsiBouclePrincApp, psiEnDernier, true);
  TServicesApplication::Arreter();
  EXPECT_FALSE(a->GetActif());
  EXPECT_FALSE(b->GetActif());
  EXPECT_EQ(a->CompteReferences(), 1);
  EXPECT_EQ(b->CompteReferences(), 1);
  EXPECT_FALSE(TServicesApplication::Enlever(a.get()));

  EXPECT_TRUE(TServicesApplication::Ajouter(EnService(a), dsiIdle, psiEnPremier, true));
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(a->appels, 1);
}

TEST_F(ServicesApplication, TheMainLoopConditionRunsTheMainLoopServicesOnlyBeforeSleep) {
  TServicesApplication::OuvrirDeclencheurBouclePrincipale();
  bool fini = false;
  auto s = New<Service>([&] { return fini; });
  TServicesApplication::Ajouter(EnService(s), dsiBouclePrincApp, psiIndifferent, true);
  RefPtr<IConditionFinDAttente> condition = CreerConditionAttenteBouclePrincipale();
  EXPECT_FALSE(condition->EstRemplie(false, false));
  EXPECT_EQ(s->appels, 0);
  EXPECT_TRUE(condition->EstRemplie(false, true));  // work left: do not sleep
  fini = true;
  EXPECT_FALSE(condition->EstRemplie(true, true));  // the last question at the end of the run
  EXPECT_EQ(s->appels, 2);
}

TEST_F(ServicesApplication, AMainLoopServiceWithWorkLeftKeepsTheLoopTurningWithoutAnyMessage) {
  TServicesApplication::OuvrirDeclencheurBouclePrincipale();
  essai::Boucle boucle;
  auto idle = New<Service>();
  int restant = 500;
  auto travail = New<Service>([&] {
    if (--restant > 0) return false;
    boucle.app.Terminate();
    return true;
  });
  TServicesApplication::Ajouter(EnService(idle), dsiIdle, psiIndifferent, true);
  TServicesApplication::Ajouter(EnService(travail), dsiBouclePrincApp, psiIndifferent, true);
  RefPtr<IConditionFinDAttente> condition = CreerConditionAttenteBouclePrincipale();
  boucle.app.Run(condition.get());  // would sleep for ever if a pass with work left slept
  EXPECT_EQ(travail->appels, 500);
  EXPECT_GE(idle->appels, 500);  // idle services run at every pass
}

TEST_F(ServicesApplication, WithNoActiveServiceTheLoopSleepsInsteadOfSpinning) {
  TServicesApplication::OuvrirDeclencheurBouclePrincipale();
  essai::Boucle boucle;
  auto eteint = New<Service>();
  auto idle = New<Service>();
  TServicesApplication::Ajouter(EnService(eteint), dsiBouclePrincApp, psiIndifferent, false);
  TServicesApplication::Ajouter(EnService(idle), dsiIdle, psiIndifferent, true);
  std::thread arret([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    boucle.app.Queue([&] { boucle.app.Terminate(); });
  });
  RefPtr<IConditionFinDAttente> condition = CreerConditionAttenteBouclePrincipale();
  const double avant = essai::TempsProcesseurMs();
  boucle.app.Run(condition.get());
  const double consomme = essai::TempsProcesseurMs() - avant;
  arret.join();
  EXPECT_LT(consomme, 50.0);
  EXPECT_LE(idle->appels, 3);  // a pass before the sleep, one after the wake-up
  EXPECT_EQ(eteint->appels, 0);
}
