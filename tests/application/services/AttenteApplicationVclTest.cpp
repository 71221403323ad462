// The blocking waits of the main thread: nested message loops, the wake-up
// timer shared by nested waits, the end of the application during a wait,
// and the forwarding notification event.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "application/services/AttenteApplicationVcl.h"
#include "tests/application/BoucleEssai.h"
#include "platform/system/Ticks.h"

using essai::Condition;

TEST(AttenteApplicationVcl, AWaitOf200MsNestedInAWaitOf1000MsTicksAt200ThenBackAt1000) {
  essai::Boucle boucle;
  RefPtr<IAttente> attente(new TAttenteApplicationVcl);

  // Each sleep of a wait ends on a tick of the timer (nothing else wakes the
  // loop here), so the times of the questions asked before each sleep give
  // the period of the timer.
  std::vector<uint64_t> sommeilsInterne, sommeilsExterne;
  bool interneFinie = false;
  auto interne = New<Condition>([&](bool, bool avantSommeil) {
    if (avantSommeil) sommeilsInterne.push_back(GetTickCount64());
    return sommeilsInterne.size() >= 4;
  });
  bool dansInterne = false;
  auto externe = New<Condition>([&](bool, bool avantSommeil) {
    if (!interneFinie) {
      dansInterne = attente->AttenteEnCours();
      attente->Attendre(interne.get(), 200);
      interneFinie = true;
      return false;
    }
    if (avantSommeil) sommeilsExterne.push_back(GetTickCount64());
    return sommeilsExterne.size() >= 2;
  });
  attente->Attendre(externe.get(), 1000);
  EXPECT_TRUE(dansInterne);
  EXPECT_FALSE(attente->AttenteEnCours());

  ASSERT_EQ(sommeilsInterne.size(), 4u);
  for (size_t i = 1; i < sommeilsInterne.size(); ++i) EXPECT_GE(sommeilsInterne[i] - sommeilsInterne[i - 1], 150u);
  // Three ticks of 1000 ms would take at least 3000 ms.
  EXPECT_LT(sommeilsInterne.back() - sommeilsInterne.front(), 2000u);
  ASSERT_EQ(sommeilsExterne.size(), 2u);
  EXPECT_GE(sommeilsExterne[1] - sommeilsExterne[0], 900u);  // 1000 ms again

  // Both waits put back what they found: the timer is off, only a wake-up
  // ends this wait's sleep.
  bool reveille = false;
  int sommeils = 0;
  auto parReveil = New<Condition>([&](bool, bool avantSommeil) {
    if (avantSommeil) ++sommeils;
    return reveille;
  });
  std::thread t([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // past a 1000 ms tick
    boucle.app.Queue([&] { reveille = true; });
    attente->Reveiller();
  });
  attente->Attendre(parReveil.get(), 0);
  t.join();
  EXPECT_EQ(sommeils, 1);
}

TEST(AttenteApplicationVcl, TheApplicationEndingDuringAWaitCallsTheQuitHookOnceAndAsksTheConditionToStop) {
  essai::Boucle boucle;
  struct Crochet {
    int appels = 0;
    void Quitter() { ++appels; }
  } crochet;
  boucle.app.SetQuitHook(TApplication::TQuitHook(&crochet, &Crochet::Quitter));
  RefPtr<IAttente> attente(new TAttenteApplicationVcl);
  auto interne = New<Condition>([](bool arret, bool) { return arret; });
  auto externe = New<Condition>([&](bool arret, bool) {
    if (arret) return true;
    boucle.app.Terminate();  // WM_QUIT reaches the nested loop
    attente->Attendre(interne.get(), 100);
    return false;
  });
  attente->Attendre(externe.get(), 500);
  EXPECT_TRUE(boucle.app.Terminated());
  EXPECT_EQ(crochet.appels, 1);
  EXPECT_EQ(interne->questionsArret, 1);
  EXPECT_EQ(externe->questionsArret, 1);

  // A wait that starts while the application ends asks at once with AArret.
  auto tardive = New<Condition>([](bool arret, bool) { return arret; });
  attente->Attendre(tardive.get(), 100);
  EXPECT_EQ(tardive->questionsArret, 1);
}

TEST(AttenteApplicationVcl, AnExceptionOfTheConditionLeavesTheWaitRestored) {
  essai::Boucle boucle;
  RefPtr<IAttente> attente(new TAttenteApplicationVcl);
  auto enEchec = New<Condition>([&](bool, bool) -> bool {
    EXPECT_TRUE(attente->AttenteEnCours());
    throw EConvertError(u"condition en échec");
  });
  EXPECT_THROW(attente->Attendre(enEchec.get(), 50), EConvertError);
  EXPECT_FALSE(attente->AttenteEnCours());

  // The 50 ms interval was given back: nothing ticks during this wait.
  int sommeils = 0;
  auto courte = New<Condition>([&](bool, bool avantSommeil) {
    if (avantSommeil) ++sommeils;
    return sommeils > 0 && !avantSommeil;
  });
  std::thread t([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    attente->Reveiller();
  });
  const uint64_t debut = GetTickCount64();
  attente->Attendre(courte.get(), 0);
  t.join();
  EXPECT_EQ(sommeils, 1);
  EXPECT_GE(GetTickCount64() - debut, 150u);  // ended by the wake-up, not by a tick
  EXPECT_EQ(attente->DesactiverFenetres(), nullptr);  // no window system here
  attente->ReactiverFenetres(nullptr);
}

TEST(AttenteApplicationVcl, AWaitNeedsAnApplicationObject) {
  RefPtr<IAttente> attente(new TAttenteApplicationVcl);
  auto condition = New<Condition>();
  EXPECT_THROW(attente->Attendre(condition.get(), 0), EInvalidOperation);
  EXPECT_FALSE(attente->AttenteEnCours());
}

TEST(AttenteApplicationVcl, AForwardNotifyEventCallsItsProcedureAndLivesAsLongAsItsOwner) {
  auto suivi = std::make_shared<std::vector<TObject*>>();
  std::weak_ptr<std::vector<TObject*>> temoin = suivi;
  auto* proprietaire = new TComponent(nullptr);
  TNotifyEvent evenement = CreerForwardNotifyEvent(proprietaire, [suivi](TObject* emetteur) {
    suivi->push_back(emetteur);
  });
  suivi.reset();
  EXPECT_EQ(proprietaire->ComponentCount(), 1);
  evenement(proprietaire);
  ASSERT_FALSE(temoin.expired());
  EXPECT_EQ(*temoin.lock(), (std::vector<TObject*>{proprietaire}));
  delete proprietaire;
  EXPECT_TRUE(temoin.expired());  // the procedure went with the component
}
