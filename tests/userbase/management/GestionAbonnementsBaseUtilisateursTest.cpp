// The followers of a user base that really subscribe to its notifications:
// each is taken off the base's fan-outs before it is freed, whoever frees it
// (its events manager, a refused second registration, the base going), and
// hears nothing once gone.
#include <gtest/gtest.h>

#include "database/InitialisationDatabase.h"
#include "serialisation/Serialisation.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/GestionBaseEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/management/GestionAbonnementsBaseUtilisateurs.h"

using namespace nvtest;

namespace {

class GestionAbonnementsBaseUtilisateursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
    RecenserUserbase();
  }
};

struct TSuiviAbonnesSynchro {
  int Entendus = 0;
  int Detruits = 0;
};

// Subscribed, by its base class, to the synchronisation needs and the token holders' notifications.
class TAbonneSynchroEssai : public TAbonneTousEvenementsBaseUtilisateurs {
 public:
  TAbonneSynchroEssai(TBaseXi* ABase, TNetBase* ANetBase, TSuiviAbonnesSynchro* ASuivi)
      : TAbonneTousEvenementsBaseUtilisateurs(ABase, ANetBase), FSuivi(ASuivi) {}
  ~TAbonneSynchroEssai() override { ++FSuivi->Detruits; }
  void SurBesoinSynchroUtilisateurs() override { ++FSuivi->Entendus; }

 private:
  TSuiviAbonnesSynchro* FSuivi;
};

class TInstanciateurSynchroEssai : public TInstanciateurAbonneEvenementsBaseUtilisateurs<TAbonneSynchroEssai> {
 public:
  explicit TInstanciateurSynchroEssai(TSuiviAbonnesSynchro* ASuivi) : FSuivi(ASuivi) {}

 protected:
  TCustomAbonneEvenementsBaseUtilisateurs* CreerAbonne(TBaseXi* ABase, TNetBase* ANetBase) override {
    return NewObject<TAbonneSynchroEssai>(ABase, ANetBase, FSuivi);
  }

 private:
  TSuiviAbonnesSynchro* FSuivi;
};

// The subscribers of a notification interface on the base's fan-out (0 when it was never made).
template <class I>
int32_t AbonnesNotification(TBaseXi* ABase) {
  RefPtr<TObjInvocateurMultipleInterface> invocateur = ABase->Invocateurs()->TrouverInvocateurService(I::IID);
  return invocateur ? invocateur->GetNombreAbonnes() : 0;
}

// What the controller's notification does on the client: the base's fan-out.
void NotifierBesoinSynchro(TBaseXi* ABase) {
  RefPtr<TObjInvocateurMultipleInterface> invocateur =
      ABase->Invocateurs()->TrouverInvocateurService(INotifieurCSBesoinSynchroUTIBaseProduit::IID);
  ASSERT_NE(invocateur, nullptr);
  invocateur->Diffuseur<INotifieurCSBesoinSynchroUTIBaseProduit>()->SurBesoinSynchroUtilisateurs();
}

}  // namespace

TEST_F(GestionAbonnementsBaseUtilisateursTest, UnAbonneQuiSAbonneEstDesabonneAvantDEtreLibere) {
  TSuiviAbonnesSynchro suivi;
  TGestionBaseEssai g;
  g->CreerBase();
  TBaseXi* base = g->GetBase();
  {
    TGestionEvenementsBaseUtilisateurs evenements(g.Gestion, New<TInstanciateurSynchroEssai>(&suivi));
    EXPECT_EQ(AbonnesNotification<INotifieurCSBesoinSynchroUTIBaseProduit>(base), 1);
    EXPECT_EQ(AbonnesNotification<INotifieurCSGestionJetonsUTI>(base), 1);
    NotifierBesoinSynchro(base);
    EXPECT_EQ(suivi.Entendus, 1);

    // A second subscriber of the class is refused and freed, taken off first; the first one stays.
    RefPtr<TInstanciateurSynchroEssai> second = New<TInstanciateurSynchroEssai>(&suivi);
    EXPECT_NE(MessageLeve([&] { second->InstancierAbonne(base, g->GetNetBase()); }), u"(rien)");
    EXPECT_EQ(suivi.Detruits, 1);
    EXPECT_EQ(AbonnesNotification<INotifieurCSBesoinSynchroUTIBaseProduit>(base), 1);
    NotifierBesoinSynchro(base);
    EXPECT_EQ(suivi.Entendus, 2);
  }
  // The events manager gone: its subscriber left the fan-outs and was freed.
  EXPECT_EQ(suivi.Detruits, 2);
  EXPECT_EQ(base->Objet<TAbonneSynchroEssai>(), nullptr);
  EXPECT_EQ(AbonnesNotification<INotifieurCSBesoinSynchroUTIBaseProduit>(base), 0);
  EXPECT_EQ(AbonnesNotification<INotifieurCSGestionJetonsUTI>(base), 0);
  NotifierBesoinSynchro(base);
  EXPECT_EQ(suivi.Entendus, 2);

  // Removed by its instantiator while subscribed.
  RefPtr<TInstanciateurSynchroEssai> instanciateur = New<TInstanciateurSynchroEssai>(&suivi);
  instanciateur->InstancierAbonne(base, g->GetNetBase());
  EXPECT_EQ(AbonnesNotification<INotifieurCSBesoinSynchroUTIBaseProduit>(base), 1);
  instanciateur->SupprimerAbonne(base);
  EXPECT_EQ(suivi.Detruits, 3);
  EXPECT_EQ(AbonnesNotification<INotifieurCSBesoinSynchroUTIBaseProduit>(base), 0);

  // Freed with its base, once.
  instanciateur->InstancierAbonne(base, g->GetNetBase());
  g->LibererBase();
  EXPECT_EQ(suivi.Detruits, 4);
}
