// The working session of a base: opened and closed with one event each time,
// and opened only while the base does not hold its changes back.
#include <gtest/gtest.h>

#include "communication/remote/InvocateurMultiple.h"
#include "database/bases/SessionDeTravail.h"
#include "tests/database/BaseEssai.h"

using namespace nvtest;

namespace {
struct TObservateurSession {
  std::vector<bool> Etats;
  void Changement(ISessionDeTravail* ASession) { Etats.push_back(ASession->EstOuverte()); }
};

class TProprietaireEssai : public TObjetInterfacable {
 public:
  explicit TProprietaireEssai(bool* AVivant) : TObjetInterfacable(true), FVivant(AVivant) { *FVivant = true; }
  ~TProprietaireEssai() override { *FVivant = false; }

 private:
  bool* FVivant;
};
}  // namespace

TEST(SessionDeTravail, OuvrirEtFermerAnnoncentChaqueChangementUneFois) {
  TBaseTenue<> base;
  RefPtr<TFournisseurTransactionsEssai> transactions = AttacherTransactions(base.Base);
  TGestionnaireInvocateursMultiples evenements(geiAbandonner);
  TObservateurSession observateur;
  evenements.GetInvocateur<void(ISessionDeTravail*)>()->Abonner(
      TSessionDeTravailChangeEvent(&observateur, &TObservateurSession::Changement), false);
  bool proprietaireVivant = false;
  {
    RefPtr<TNetSessionDeTravail> session =
        New<TNetSessionDeTravail>(&evenements, base.Base, New<TProprietaireEssai>(&proprietaireVivant)->InterfaceDeBase());
    EXPECT_TRUE(proprietaireVivant);
    EXPECT_FALSE(session->EstOuverte());
    session->Fermer();
    EXPECT_TRUE(observateur.Etats.empty());

    transactions->Retenus = true;
    session->Ouvrir();
    EXPECT_FALSE(session->EstOuverte());
    EXPECT_TRUE(observateur.Etats.empty());

    transactions->Retenus = false;
    session->Ouvrir();
    session->Ouvrir();
    EXPECT_TRUE(session->EstOuverte());
    session->Fermer();
    session->Fermer();
    EXPECT_EQ(observateur.Etats, (std::vector<bool>{true, false}));
  }
  // The session held its owner for its lifetime only.
  EXPECT_FALSE(proprietaireVivant);
}
