#include "application/services/TimeoutInterlocuteur.h"

#include <gtest/gtest.h>

#include "application/settings/OptionsLibrairies.h"
#include "application/services/ServiceAttenteMaxInterlocuteur.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "foundation/texts/Horloges.h"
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

// A call that would take 1500 ms under a 1000 ms limit (the peer never
// answers in time) ends at the first idle pass after its deadline.
TEST_F(TimeoutInterlocuteurTest, UnAppelTropLongEstInterrompuAuPremierPassageApresLEcheance) {
  RefPtr<TTimeoutEssai> timeout = Creer(1000, 5000);
  int64_t echeanceVue = 0;
  AvancerAChaqueTour(timeout.get(), 100, [&] { if (!echeanceVue) echeanceVue = timeout->Echeance(); });
  EXPECT_EQ(Appeler(), u"La durée d'exécution maximale est dépassée.");
  EXPECT_EQ(echeanceVue, 6000);
  EXPECT_EQ(timeout->Horloge, 6100);  // 6000 itself is not past the deadline
  EXPECT_EQ(timeout->NombreEchanges(), 0u);
  EXPECT_FALSE(timeout->InterruptionEnCours());
  EXPECT_EQ(timeout->Echeance(), TTimeoutInterlocuteur::SansEcheance);
}

// Two calls 800 ms apart under 1000 ms: each ends at its own deadline, the
// second one not cut short by the first one's.
TEST_F(TimeoutInterlocuteurTest, ChaqueAppelEstBorneParSonPropreDebut) {
  RefPtr<TTimeoutEssai> timeout = Creer(1000, 0);
  String messageSecond;
  bool secondLance = false;
  std::vector<std::pair<int64_t, int64_t>> echeances;  // (clock, nearest deadline) at each change
  AvancerAChaqueTour(timeout.get(), 100, [&] {
    if (echeances.empty() || echeances.back().second != timeout->Echeance())
      echeances.emplace_back(timeout->Horloge, timeout->Echeance());
    if (timeout->Horloge == 800 && !secondLance) {
      secondLance = true;
      messageSecond = Appeler();
      EXPECT_EQ(timeout->Horloge, 1900);  // the inner call ran to its own deadline
    }
  });
  EXPECT_EQ(Appeler(), u"La durée d'exécution maximale est dépassée.");
  EXPECT_EQ(messageSecond, u"La durée d'exécution maximale est dépassée.");
  // First deadline 1000, passed at 1100; the second's (1800) passed at 1900.
  const std::vector<std::pair<int64_t, int64_t>> attendues = {
      {100, 1000}, {1100, 1800}, {1900, TTimeoutInterlocuteur::SansEcheance}};
  EXPECT_EQ(echeances, attendues);
  EXPECT_FALSE(timeout->InterruptionEnCours());
  EXPECT_EQ(timeout->NombreEchanges(), 0u);

  // A call after them gets its own deadline and its answer.
  interlocuteur->PomperTout();
  interlocuteur->Muet = false;
  interlocuteur->Serveur = [](const nvtest::TRequeteEnvoyee&) { return TBytes{9}; };
  attente->Pendant = nullptr;
  EXPECT_EQ(Appeler(), u"réponse");
}

// Deadlines seen from the manager itself: none for 0 or below; one per
// exchange from its own registration; an overrun interrupts that exchange
// alone, once, and refuses no later registration.
TEST_F(TimeoutInterlocuteurTest, EcheancesParEchange) {
  for (int32_t duree : {0, -5}) {
    RefPtr<TTimeoutEssai> sansLimite = New<TTimeoutEssai>(duree);
    sansLimite->AjouterEchange(interlocuteur.get(), GUID{}, GUID{}, 1, 0);
    EXPECT_EQ(sansLimite->Echeance(), TTimeoutInterlocuteur::SansEcheance);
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
  timeout->EnleverEchange(interlocuteur.get(), 1);
  EXPECT_EQ(timeout->Echeance(), TTimeoutInterlocuteur::SansEcheance);
  timeout->Horloge = 900;
  ajouter(2);
  timeout->Horloge = 1500;
  ajouter(3);
  EXPECT_EQ(timeout->Echeance(), 1900);
  timeout->Horloge = 1900;  // not past yet
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(interlocuteur->EnAttente(), 0u);
  timeout->Horloge = 1901;
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(interlocuteur->EnAttente(), 1u);  // exchange 2 alone
  EXPECT_EQ(timeout->Echeance(), 2500);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(interlocuteur->EnAttente(), 1u);  // not answered twice
  EXPECT_FALSE(timeout->InterruptionEnCours());
  ajouter(4);  // a time-out refuses nothing
  EXPECT_EQ(timeout->Echeance(), 2500);
  timeout->Horloge = 2501;
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(interlocuteur->EnAttente(), 2u);  // then exchange 3
  EXPECT_EQ(timeout->Echeance(), 2901);

  // Interrupting everything still refuses newcomers, and skips the exchanges
  // already answered.
  timeout->Interrompre(u"arrêt");
  EXPECT_EQ(interlocuteur->EnAttente(), 3u);  // only exchange 4 was left
  try {
    ajouter(5);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Interruption en cours.");
  }
  for (int32_t id : {2, 3, 4}) timeout->EnleverEchange(interlocuteur.get(), id);
  EXPECT_FALSE(timeout->InterruptionEnCours());
  EXPECT_EQ(timeout->NombreEchanges(), 0u);
  ajouter(6);
  EXPECT_EQ(timeout->Echeance(), 3501);
}

TEST_F(TimeoutInterlocuteurTest, LaDureeParDefautEstLOptionDesLibrairiesEtLHorlogeLeTickCount) {
  const int32_t avant = OptionsLibrairies.Interlocuteur.DelaiAttenteMax;
  OptionsLibrairies.Interlocuteur.DelaiAttenteMax = 2500;
  RefPtr<TTimeoutInterlocuteur> parDefaut = New<TTimeoutInterlocuteur>();
  OptionsLibrairies.Interlocuteur.DelaiAttenteMax = avant;
  EXPECT_EQ(parDefaut->DureeMs(), 2500);

  // The real clock, with a duration no test run can reach.
  const int64_t debut = TickCountMs();
  parDefaut->AjouterEchange(interlocuteur.get(), GUID{}, GUID{}, 1, 0);
  const int64_t fin = TickCountMs();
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
