/*
 * Checks that exchanges with a peer that does not answer are cut off once their time limit has
 * passed, on a clock the tests move by hand. A call goes from `Appeler` through the invoker, which
 * registers the exchange with the time-out and then waits in a nested loop. Each turn of that loop
 * runs `Pendant`, which moves the clock and then fires the idle services, where the time-out
 * compares its deadline with the clock. The last two tests drive the time-out directly, without
 * the invoker.
 */
#include "application/TimeoutInterlocuteur.h"

#include <gtest/gtest.h>

#include "application/OptionsLibrairies.h"
#include "application/ServiceAttenteMaxInterlocuteur.h"
#include "communication/InvocateurInterlocuteur.h"
#include "foundation/Horloges.h"
#include "tests/communication/InterlocuteurBoucle.h"
#include "tests/support/TestSupport.h"

using nvtest::TAttenteBoucle;
using nvtest::TInterlocuteurBoucle;

namespace {

constexpr GUID KGuidService = "{A1A2A3A4-B1B2-C1C2-D1D2-E1E2E3E4E5E6}"_guid;

// A time-out on a clock the test moves by hand.
class TTimeoutEssai : public TTimeoutInterlocuteur {
 public:
  using TTimeoutInterlocuteur::TTimeoutInterlocuteur;
  int64_t Horloge = 0;

 protected:
  int64_t Maintenant() override { return Horloge; }
};

class TimeoutInterlocuteurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserExceptionsSerialisables();
    RecenserExceptionsInterlocuteur();
    RecenserPlanificateurVerificationsAttente();
    interlocuteur = New<TInterlocuteurBoucle>();
    interlocuteur->Muet = true;  // a peer that never answers in time
    attente = New<TAttenteBoucle>(interlocuteur.get());
  }

  // The clock is set before an exchange can be registered, because the deadline counts from the
  // first registration: 1000 ms from 5000 gives 6000. The invoker is replaced too, so `Appeler`
  // works with the time-out created last.
  RefPtr<TTimeoutEssai> Creer(int32_t dureeMs, int64_t debut) {
    RefPtr<TTimeoutEssai> timeout = New<TTimeoutEssai>(dureeMs);
    timeout->Horloge = debut;
    invocateur = New<TInvocateurServiceInterlocuteur>(RefPtr<IInterlocuteur>(interlocuteur.get()), 32, NewGUID(),
                                                      RefPtr<IAttente>(attente.get()),
                                                      RefPtr<IGestionAttenteMaxInterlocuteur>(timeout.get()));
    return timeout;
  }

  // One synchronous call; the message of the exception that ends it.
  String Appeler() {
    TBytes resultat, parametres{1};
    // The interruption is caught ahead of the general type and other failures get a prefix, so a
    // message without the prefix also proves the exception's type.
    try {
      invocateur->Invoquer(resultat, KGuidService, 0, parametres, 0, false);
    } catch (const EInterruptionAttenteReponse& e) {
      return e.Message();
    } catch (const Exception& e) {
      return u"autre : " + e.Message();
    }
    return u"réponse";
  }

  // Every turn of the nested wait: the clock moves by `pas` and the main
  // loop's idle services run.
  void AvancerAChaqueTour(TTimeoutEssai* timeout, int64_t pas, std::function<void()> ensuite = nullptr) {
    // The raw pointer is copied into the closure, so the caller must keep the time-out alive while
    // waits run. `ensuite` comes last and so sees the outcome of this turn's check.
    attente->Pendant = [=] {
      timeout->Horloge += pas;
      TServicesApplication::Invoquer(dsiIdle);
      if (ensuite) ensuite();
    };
  }

  RefPtr<TInterlocuteurBoucle> interlocuteur;
  RefPtr<TAttenteBoucle> attente;
  RefPtr<TInvocateurServiceInterlocuteur> invocateur;
};

TEST_F(TimeoutInterlocuteurTest, UnAppelTropLongEstInterrompuAuPremierPassageApresLEcheance) {
  RefPtr<TTimeoutEssai> timeout = Creer(1000, 5000);
  int64_t echeanceVue = 0;
  AvancerAChaqueTour(timeout.get(), 100, [&] { if (!echeanceVue) echeanceVue = timeout->Echeance(); });
  EXPECT_EQ(Appeler(), u"La durée d'exécution maximale est dépassée.");
  EXPECT_EQ(echeanceVue, 6000);
  EXPECT_EQ(timeout->Horloge, 6100);  // 6000 itself is not past the deadline
  // Ending the call takes its exchange off the list, and the empty list clears both the
  // interruption and the deadline.
  EXPECT_EQ(timeout->NombreEchanges(), 0u);
  EXPECT_FALSE(timeout->InterruptionEnCours());
  EXPECT_EQ(timeout->Echeance(), TTimeoutInterlocuteur::SansEcheance);
}

// Two calls 800 ms apart under 1000 ms: both end at the first one's deadline.
TEST_F(TimeoutInterlocuteurTest, DesAppelsImbriquesPartagentLEcheanceDuPremier) {
  RefPtr<TTimeoutEssai> timeout = Creer(1000, 0);
  String messageSecond;
  int64_t momentInterruption = -1;
  bool secondLance = false;
  // The second call starts inside the first one's wait, at 800, and its own wait runs this same
  // callback again, hence the flag set before the call. Alone it would have until 1800; sharing
  // the running period, it ends with the first on the first turn past 1000, which is 1100.
  AvancerAChaqueTour(timeout.get(), 100, [&] {
    if (momentInterruption < 0 && timeout->InterruptionEnCours()) momentInterruption = timeout->Horloge;
    if (timeout->Horloge == 800 && !secondLance) {
      secondLance = true;
      EXPECT_EQ(timeout->Echeance(), 1000);
      messageSecond = Appeler();
    }
  });
  EXPECT_EQ(Appeler(), u"La durée d'exécution maximale est dépassée.");
  EXPECT_EQ(messageSecond, u"La durée d'exécution maximale est dépassée.");
  EXPECT_EQ(momentInterruption, 1100);
  EXPECT_EQ(timeout->NombreEchanges(), 0u);

  // The busy period is over: the next call gets a deadline of its own.
  timeout->Horloge = 50000;
  interlocuteur->PomperTout();
  // From here the peer answers, and with `Pendant` cleared the wait no longer moves the clock or
  // fires the idle services.
  interlocuteur->Muet = false;
  interlocuteur->Serveur = [](const nvtest::TRequeteEnvoyee&) { return TBytes{9}; };
  attente->Pendant = nullptr;
  EXPECT_EQ(Appeler(), u"réponse");
}

// Deadlines seen from the manager itself: none for 0 or below; a new one only
// after the list has been empty; registrations refused while interrupting.
TEST_F(TimeoutInterlocuteurTest, EcheancesParPeriodeOccupee) {
  for (int32_t duree : {0, -5}) {
    RefPtr<TTimeoutEssai> sansLimite = New<TTimeoutEssai>(duree);
    sansLimite->AjouterEchange(interlocuteur.get(), GUID{}, GUID{}, 1, 0);
    EXPECT_EQ(sansLimite->Echeance(), TTimeoutInterlocuteur::SansEcheance);
    // A clock this close to the maximum is past any ordinary deadline, so the absence of an
    // interruption shows that 0 and -5 set none.
    sansLimite->Horloge = std::numeric_limits<int64_t>::max() - 1;
    TServicesApplication::Invoquer(dsiIdle);
    EXPECT_FALSE(sansLimite->InterruptionEnCours()) << duree;
    EXPECT_EQ(interlocuteur->EnAttente(), 0u) << duree;
    sansLimite->EnleverEchange(interlocuteur.get(), 1);
  }

  RefPtr<TTimeoutEssai> timeout = New<TTimeoutEssai>(1000);
  auto ajouter = [&](int32_t id) { timeout->AjouterEchange(interlocuteur.get(), GUID{}, GUID{}, id, 0); };
  ajouter(1);
  EXPECT_EQ(timeout->Echeance(), 1000);
  timeout->Horloge = 500;
  // Emptying the list at 500 drops the deadline of 1000. Exchange 2 then opens a period at 900,
  // due at 1900, and exchange 3 does not push that to 2500.
  timeout->EnleverEchange(interlocuteur.get(), 1);
  EXPECT_EQ(timeout->Echeance(), TTimeoutInterlocuteur::SansEcheance);
  timeout->Horloge = 900;
  ajouter(2);
  timeout->Horloge = 1500;
  ajouter(3);  // joins the running period
  EXPECT_EQ(timeout->Echeance(), 1900);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_FALSE(timeout->InterruptionEnCours());
  timeout->Horloge = 1901;
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_TRUE(timeout->InterruptionEnCours());
  EXPECT_EQ(interlocuteur->EnAttente(), 2u);  // both exchanges answered once
  // A second pass during the interruption must not answer the same exchanges again, so the count
  // stays at 2.
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(interlocuteur->EnAttente(), 2u);
  try {
    ajouter(4);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Interruption en cours.");
  }
  // The interruption lasts until the last registered exchange is removed. Exchange 5 is then
  // accepted at 1901 and is due at 2901.
  timeout->EnleverEchange(interlocuteur.get(), 2);
  timeout->EnleverEchange(interlocuteur.get(), 3);
  EXPECT_FALSE(timeout->InterruptionEnCours());
  ajouter(5);
  EXPECT_EQ(timeout->Echeance(), 2901);
}

TEST_F(TimeoutInterlocuteurTest, LaDureeParDefautEstLOptionDesLibrairiesEtLHorlogeLeTickCount) {
  const int32_t avant = OptionsLibrairies.Interlocuteur.DelaiAttenteMax;
  OptionsLibrairies.Interlocuteur.DelaiAttenteMax = 2500;
  RefPtr<TTimeoutInterlocuteur> parDefaut = New<TTimeoutInterlocuteur>();
  // Putting the global option back before `DureeMs` is read shows that the duration is taken at
  // construction and kept.
  OptionsLibrairies.Interlocuteur.DelaiAttenteMax = avant;
  EXPECT_EQ(parDefaut->DureeMs(), 2500);

  // The real clock, with a duration no test run can reach.
  const int64_t debut = TickCountMs();
  parDefaut->AjouterEchange(interlocuteur.get(), GUID{}, GUID{}, 1, 0);
  const int64_t fin = TickCountMs();
  // The tick used inside `AjouterEchange` lies between `debut` and `fin`, so the deadline can be
  // bracketed without knowing it exactly.
  EXPECT_GE(parDefaut->Echeance(), debut + 2500);
  EXPECT_LE(parDefaut->Echeance(), fin + 2500);
  RefPtr<TTimeoutInterlocuteur> long_ = New<TTimeoutInterlocuteur>(3600 * 1000);
  long_->AjouterEchange(interlocuteur.get(), GUID{}, GUID{}, 1, 0);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_FALSE(long_->InterruptionEnCours());
  long_->EnleverEchange(interlocuteur.get(), 1);
  parDefaut->EnleverEchange(interlocuteur.get(), 1);
}

}  // namespace
