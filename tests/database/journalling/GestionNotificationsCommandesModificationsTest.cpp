// The client's subscriber to the command notifications of a base, and the
// callback that drops the notifications held back while a whole base was built.
#include <gtest/gtest.h>

#include "communication/interlocutors/Interlocuteur.h"
#include "communication/remote/InvocateurMultiple.h"
#include "database/InitialisationDatabase.h"
#include "database/commands/CommandesArticles.h"
#include "database/commands/LectureEcritureCommandesModifications.h"
#include "database/journalling/GestionNotificationsCommandesModifications.h"
#include "serialisation/Serialisation.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "tests/database/NetBaseTransEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

namespace {

// Notes the "from this client" flag of each stream played.
class TAbonneExecutionEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneExecutionCommandesSurClient> {
 public:
  TAbonneExecutionEssai() : TAvecInterfaces(true) {}
  std::vector<bool> Emetteurs;
  void SurAvantExecutionCommandes(bool AEstEmetteur) override { Emetteurs.push_back(AEstEmetteur); }
  void SurApresExecutionCommandes(bool) override {}
};

class GestionNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
  }

  // The bytes of the "MA" creating a card in the source base.
  TBytes FluxCreation(const String& ANom) {
    const uint32_t n = CreerFiche(source.Base->Fiches, ANom);
    RefPtr<TCommandeModificationArticleElementaire> ma =
        New<TCommandeModificationArticleElementaire>(source->BlocFiches(), 0, n);
    return source->LectureEcritureCommandes()->SerialiserCommande(ma.get()).Flux;
  }
  // What the server does: a notification on the fan-out of the client's in-memory base.
  void Notifier(TBaseXi* ABase, const TBytes& AFlux, const GUID& ASource) {
    RefPtr<TObjInvocateurMultipleInterface> invocateur =
        ABase->Invocateurs()->TrouverInvocateurService(INotifieurCSCommandesModifications::IID);
    ASSERT_NE(invocateur, nullptr);
    invocateur->Diffuseur<INotifieurCSCommandesModifications>()->SurNotificationCommandes(AFlux, ASource);
  }

  TBaseTransEssai source{InstanciateurTransEssai()};
};

}  // namespace

TEST_F(GestionNotificationsTest, LesCommandesNotifieesSontJoueesSurLaCopie) {
  TBaseTransEssai client{InstanciateurTransEssai(), 1};
  RefPtr<TGestionNotificationsCommandesModifications> gestion =
      New<TGestionNotificationsCommandesModifications>(client.NetBase);
  RefPtr<TAbonneExecutionEssai> abonne = New<TAbonneExecutionEssai>();
  RecenserInterfaceDistante<IAbonneExecutionCommandesSurClient>();
  client.Base->Invocateurs()
      ->GetInvocateurService(RefPtr<IInfoServiceInvocable>(
          TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IAbonneExecutionCommandesSurClient>::TypeInterface())
              .get()))
      ->Abonner(abonne->InterfaceDeBase(), false);

  // An empty notification does nothing.
  Notifier(client.Base, {}, GUID{});
  EXPECT_TRUE(abonne->Emetteurs.empty());

  RefPtr<TInterlocuteur> publication = New<TInterlocuteur>(1, nullptr, nullptr, false);
  Notifier(client.Base, FluxCreation(u"Un"), publication->GetIdentifiant());
  ASSERT_EQ(client.Base->Fiches->GetNombre(), 1);
  // Its source is the base's publication interlocutor: from this client.
  client->SetInterlocuteurPublication(publication.get());
  Notifier(client.Base, FluxCreation(u"Deux"), publication->GetIdentifiant());
  Notifier(client.Base, FluxCreation(u"Trois"), NewGUID());
  EXPECT_EQ(abonne->Emetteurs, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(client.Base->Fiches->GetNombre(), 3);

  // Under a transaction, refused and kept; executed at its end.
  RefPtr<ITransactionBase> t = client->DemarrerTransaction(true);
  Notifier(client.Base, FluxCreation(u"Quatre"), NewGUID());
  EXPECT_EQ(client.Base->Fiches->GetNombre(), 3);
  t->Rollback();
  EXPECT_EQ(client.Base->Fiches->GetNombre(), 4);
  client->SetInterlocuteurPublication(nullptr);
  publication->Activer(false);
}

TEST_F(GestionNotificationsTest, LaDestructionDeLaBaseEnMemoireRetireLAbonne) {
  TBaseXi* base = nullptr;
  TNetBase* netBase = nullptr;
  RefPtr<TInstanciateurBaseTransEssai> instanciateur = InstanciateurTransEssai();
  instanciateur->Instancier(1, base, netBase);
  netBase->SetVersion(instanciateur->Version, false);
  TGestionNotificationsCommandesModifications* gestion;
  {
    RefPtr<TGestionNotificationsCommandesModifications> g = New<TGestionNotificationsCommandesModifications>(netBase);
    gestion = g.get();
  }
  // Held by the in-memory base: alive, subscribed.
  RefPtr<TObjInvocateurMultipleInterface> invocateur =
      base->Invocateurs()->TrouverInvocateurService(INotifieurCSCommandesModifications::IID);
  ASSERT_EQ(invocateur->GetNombreAbonnes(), 1);
  EXPECT_EQ(gestion->NetBase(), netBase);
  // The persistent base goes first: later notifications do nothing.
  netBase->Liberer();
  EXPECT_EQ(gestion->NetBase(), nullptr);
  EXPECT_NO_THROW(invocateur->Diffuseur<INotifieurCSCommandesModifications>()->SurNotificationCommandes(
      TBytes{1, 2, 3}, GUID{}));
  // The in-memory base goes: the subscription with it.
  base->Free();
  EXPECT_EQ(invocateur->GetNombreAbonnes(), 0);
}

TEST_F(GestionNotificationsTest, LaFinDeFabricationDuFluxVideLesNotificationsRetenues) {
  // The interlocutor's held-back notifications: what a stand-in peer records.
  class TInterlocuteurRetenant : public TInterlocuteur {
   public:
    using TInterlocuteur::TInterlocuteur;
    int32_t Vidages = 0;
    void ViderNotificationsCSEnAttente() override {
      ++Vidages;
      TInterlocuteur::ViderNotificationsCSEnAttente();
    }
  };
  RefPtr<TInterlocuteurRetenant> interlocuteur = New<TInterlocuteurRetenant>(1, nullptr, nullptr, false);
  RefPtr<ICallbackFinFabricationFlux> callback(
      New<TCallbackFinFabricationFluxNetBase>(RefPtr<IInterlocuteur>(interlocuteur.get())).get());
  callback->SurFinTraitementServeur();
  EXPECT_EQ(interlocuteur->Vidages, 1);
  interlocuteur->Activer(false);
}
