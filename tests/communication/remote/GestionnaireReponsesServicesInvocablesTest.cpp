/*
 * Checks the registry that gives each waiting subscriber an integer identifier and later routes
 * responses, exceptions and interruptions to it by that number. The tests register TAbonneTrace
 * objects, which turn what they are told into one string, so a single comparison proves content
 * and order together. A wait begins with Enregistrer and ends with a Terminer notification, after
 * which the identifier can be given out again.
 */
#include "communication/remote/GestionnaireReponsesServicesInvocables.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/TestSupport.h"

namespace {

// Records what the registry tells it, in order.
class TAbonneTrace : public TAvecInterfaces<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  TAbonneTrace() : TAvecInterfaces(true) {}
  void RecevoirReponse(int32_t indice, IContexteSerialisation*, const TBytes& octets, int32_t) override {
    // Only the size of the body is kept: "R-1:3;" is index -1 with three bytes.
    Trace += u"R" + IntToStr(indice) + u":" + IntToStr(static_cast<int64_t>(octets.size())) + u";";
  }
  void RecevoirException(std::unique_ptr<Exception> e) override { Trace += u"E" + e->Message() + u";"; }
  void Terminer(bool enErreur, const String& message) override {
    Trace += String(enErreur ? u"T!" : u"T") + message + u";";
  }
  String Trace;
};

}  // namespace

TEST(GestionnaireReponses, IdentifiersStartAtOneAndWrapAfterTheLargest) {
  RefPtr<TGestionnaireReponsesServicesInvocables> g = New<TGestionnaireReponsesServicesInvocables>();
  auto a = New<TAbonneTrace>();
  EXPECT_EQ(g->Enregistrer(a.get()), 1);
  EXPECT_EQ(g->Enregistrer(a.get()), 2);
  // Moving the counter close to the limit reaches the wrap in two registrations.
  g->SetDernierIdentifiant(std::numeric_limits<int32_t>::max() - 1);
  EXPECT_EQ(g->Enregistrer(a.get()), std::numeric_limits<int32_t>::max());
  // 1 is still in use after the full turn: refused, not replaced.
  try {
    g->Enregistrer(a.get());
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"Doublons non autorisés");
  }
  // The numbering moved on: 2 is free.
  g->Interrompre(2, false, u"");
  // The refused attempt still used up number 1, so the numbering resumes at 2, which the
  // interruption has just released.
  EXPECT_EQ(g->Enregistrer(a.get()), 2);
}

TEST(GestionnaireReponses, FinalResponseReachesItsWaiterOnce) {
  RefPtr<TGestionnaireReponsesServicesInvocables> g = New<TGestionnaireReponsesServicesInvocables>();
  g->SetDernierIdentifiant(4);
  auto a = New<TAbonneTrace>();
  ASSERT_EQ(g->Enregistrer(a.get()), 5);
  // Index -1 ends the wait: the subscriber gets the response, then Terminer, and leaves the
  // registry. The second response to 5 finds nobody and is ignored.
  g->TransmettreReponse(5, -1, nullptr, TBytes{1, 2, 3}, 0);
  g->TransmettreReponse(5, -1, nullptr, TBytes{1}, 0);
  EXPECT_EQ(a->Trace, u"R-1:3;T;");
  EXPECT_TRUE(g->EstVide());
}

TEST(GestionnaireReponses, CallbackInvocationsKeepTheSubscriberUntilReleased) {
  RefPtr<TGestionnaireReponsesServicesInvocables> g = New<TGestionnaireReponsesServicesInvocables>();
  g->SetDernierIdentifiant(6);
  auto a = New<TAbonneTrace>();
  ASSERT_EQ(g->Enregistrer(a.get()), 7);
  // Index 3, unlike -1, does not end the wait, and an empty body is still delivered, as "R3:0;".
  g->TransmettreReponse(7, 3, nullptr, TBytes{}, 0);
  g->TransmettreReponse(7, 3, nullptr, TBytes{9}, 0);
  EXPECT_FALSE(g->EstVide());
  g->Interrompre(7, false, u"");
  EXPECT_TRUE(g->EstVide());
  EXPECT_EQ(a->Trace, u"R3:0;R3:1;T;");
}

TEST(GestionnaireReponses, ExceptionsAndInterruptions) {
  RefPtr<TGestionnaireReponsesServicesInvocables> g = New<TGestionnaireReponsesServicesInvocables>();
  auto a = New<TAbonneTrace>();
  auto b = New<TAbonneTrace>();
  auto c = New<TAbonneTrace>();
  int32_t ia = g->Enregistrer(a.get());
  g->Enregistrer(b.get());
  g->Enregistrer(c.get());
  // An exception ends the wait too, but with enErreur false: the trace holds "T;" and not "T!".
  g->TransmettreException(ia, std::make_unique<Exception>(u"panne"));
  g->TransmettreException(ia, std::make_unique<Exception>(u"orpheline"));  // dropped, freed
  EXPECT_EQ(a->Trace, u"Epanne;T;");
  // Numbering starts at 1, so 0 names no single subscriber: it interrupts those still waiting, b
  // and c.
  g->Interrompre(0, true, u"connexion perdue");
  EXPECT_EQ(b->Trace, u"T!connexion perdue;");
  EXPECT_EQ(c->Trace, u"T!connexion perdue;");
  EXPECT_TRUE(g->EstVide());
}

TEST(GestionnaireReponses, RecentCallsAreInterruptedWhenTheAnnexDataFail) {
  RefPtr<TGestionnaireReponsesServicesInvocables> g = New<TGestionnaireReponsesServicesInvocables>();
  auto ancien = New<TAbonneTrace>();
  g->Enregistrer(ancien.get());
  // Forgetting the recent calls does not end them: ancien stays registered but is out of reach of
  // InterrompreRecents.
  g->OublierRecents();
  auto a = New<TAbonneTrace>();
  auto b = New<TAbonneTrace>();
  g->Enregistrer(a.get());
  g->Enregistrer(b.get());
  g->InterrompreRecents(u"jeton refusé");
  EXPECT_EQ(a->Trace, u"T!jeton refusé;");
  EXPECT_EQ(b->Trace, u"T!jeton refusé;");
  EXPECT_EQ(ancien->Trace, u"");
  EXPECT_FALSE(g->EstVide());
  g->InterrompreRecents(u"encore");  // the list was emptied
  EXPECT_EQ(a->Trace, u"T!jeton refusé;");
}
