/*
 * Checks the idle service that runs an exchange manager's maximum-wait check during the
 * application's idle passes. The tests add exchanges to a counting manager, trigger passes with
 * Invoquer(dsiIdle) and read the counter to see whether the check ran. The service is expected to
 * be active exactly while its manager holds an exchange, and to stop reaching the manager once
 * that is released. SetUp registers the scheduler first, then fetches it from the extension
 * dictionary.
 */
#include "application/services/ServiceAttenteMaxInterlocuteur.h"

#include <gtest/gtest.h>

#include <functional>

#include "foundation/objects/DictionnaireExtensions.h"
#include "tests/communication/InterlocuteurBoucle.h"
#include "tests/support/TestSupport.h"

using nvtest::TInterlocuteurBoucle;

namespace {

class TAttenteMaxComptee : public TGestionAttenteMaxInterlocuteur {
 public:
  // Borrowed pointer to a local of the test, which must outlive the manager.
  int* Compteur = nullptr;
  std::function<void()> PendantVerification;
  void VerifierEchanges() override {
    if (Compteur) ++*Compteur;
    // Runs after the count, so a check whose hook releases another manager has already been
    // counted.
    if (PendantVerification) PendantVerification();
  }
};

class ServiceAttenteMaxInterlocuteurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserPlanificateurVerificationsAttente();
    planificateur = TSingletonDictionnaireExtensions::Get<IPlanificateurVerificationsAttente>();
    interlocuteur = New<TInterlocuteurBoucle>();
  }
  TPlanificateurVerificationsAttente* Planificateur() {
    // Gives null when the registered extension is of another class; the tests need the concrete
    // type to call ServiceDe.
    return dynamic_cast<TPlanificateurVerificationsAttente*>(planificateur.get());
  }
  void Ajouter(TGestionAttenteMaxInterlocuteur* gestion, int32_t id) {
    gestion->AjouterEchange(interlocuteur.get(), interlocuteur->GetIdentifiant(), NewGUID(), id, 0);
  }

  RefPtr<IPlanificateurVerificationsAttente> planificateur;
  RefPtr<TInterlocuteurBoucle> interlocuteur;
};

TEST_F(ServiceAttenteMaxInterlocuteurTest, RecenserDeuxFoisGardeLeMemePlanificateur) {
  ASSERT_NE(Planificateur(), nullptr);
  RecenserPlanificateurVerificationsAttente();
  EXPECT_EQ(TSingletonDictionnaireExtensions::Get<IPlanificateurVerificationsAttente>().get(), planificateur.get());
}

// The service is registered inactive with the manager, runs the check at the
// idle passes of a busy period only, answers done, and leaves with the manager.
TEST_F(ServiceAttenteMaxInterlocuteurTest, LeServiceSuitLesPeriodesOccupeesDuGestionnaire) {
  int verifications = 0;
  RefPtr<TAttenteMaxComptee> gestion = New<TAttenteMaxComptee>();
  gestion->Compteur = &verifications;
  TServiceAttenteMaxInterlocuteur* service = Planificateur()->ServiceDe(gestion.get());
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->Gestion(), gestion.get());
  EXPECT_FALSE(service->GetActif());
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  EXPECT_EQ(verifications, 0);

  Ajouter(gestion.get(), 1);
  Ajouter(gestion.get(), 2);
  EXPECT_TRUE(service->GetActif());
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));  // done: the loop may sleep
  EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));
  // One check per pass, not per exchange: two passes over two exchanges give 2, not 4.
  EXPECT_EQ(verifications, 2);

  gestion->EnleverEchange(interlocuteur.get(), 1);
  // Exchange 2 is still open, so removing exchange 1 must not end the busy period.
  EXPECT_TRUE(service->GetActif());
  gestion->EnleverEchange(interlocuteur.get(), 2);
  EXPECT_FALSE(service->GetActif());
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(verifications, 2);

  // A new busy period switches it on again.
  Ajouter(gestion.get(), 3);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(verifications, 3);

  // The service was only a bare pointer so far. This reference must be taken before the manager
  // goes, or the calls below could touch a destroyed object.
  RefPtr<IServiceNorvane> garde(service);
  gestion = nullptr;
  EXPECT_FALSE(garde->GetActif());
  EXPECT_FALSE(TServicesApplication::Enlever(garde.get()));  // no longer registered
  EXPECT_TRUE(garde->Executer());                            // and reaches no manager
  EXPECT_EQ(verifications, 3);
}

// A manager released during an idle pass, while that pass still holds its
// service, is never called again.
TEST_F(ServiceAttenteMaxInterlocuteurTest, UnGestionnaireLibereDansUnPassageNEstPlusAppele) {
  int verificationsA = 0, verificationsB = 0;
  RefPtr<TAttenteMaxComptee> a = New<TAttenteMaxComptee>();
  RefPtr<TAttenteMaxComptee> b = New<TAttenteMaxComptee>();
  a->Compteur = &verificationsA;
  b->Compteur = &verificationsB;
  Ajouter(a.get(), 1);
  Ajouter(b.get(), 1);
  // Drops the test's only reference to b in the middle of the pass. The expected 1 and 0 rely on
  // a's service running before b's, as a was the first to receive an exchange.
  a->PendantVerification = [&] { b = nullptr; };
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(verificationsA, 1);
  EXPECT_EQ(verificationsB, 0);
  a->PendantVerification = nullptr;
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(verificationsA, 2);
}

}  // namespace
