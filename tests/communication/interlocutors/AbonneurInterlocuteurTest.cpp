// Subscriptions by server function over real interlocutors of this process,
// joined and parted as their channels do: which masks are told, the late
// subscriber told at once, the end of the subscriptions, and the subscriber
// base that remembers its interlocutor.
#include "communication/interlocutors/AbonneurInterlocuteur.h"

#include <gtest/gtest.h>

#include <functional>

#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "communication/interlocutors/MessagesInterlocuteur.h"
#include "communication/interlocutors/ServiceGestionProxies.h"
#include "communication/interlocutors/ServiceVerificationContraintesApplicatives.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "serialisation/Serialisation.h"
#include "serialisation/calls/SerialisateursParametres.h"

namespace {

// What the subscribers were told, in order: "<name> + <functions>" for a
// connection, "<name> - <functions>" for a disconnection (functions of the
// interlocutor handled, "?" when none).
using Journal = std::vector<std::string>;

class TAbonneJournal : public TAbonneNotifCS {
 public:
  TAbonneJournal(Journal& journal, std::string nom) : FJournal(journal), FNom(std::move(nom)) {}
  std::function<void()> PendantAppel;

 protected:
  void TraiterChangementInterlocuteur(bool AConnecte, const RefPtr<IInterlocuteur>& AInterlocuteur) override {
    FJournal.push_back(FNom + (AConnecte ? " + " : " - ") +
                       (AInterlocuteur ? std::to_string(AInterlocuteur->GetFonctions()) : std::string("?")));
    if (PendantAppel) PendantAppel();
  }

 private:
  Journal& FJournal;
  std::string FNom;
};

class AbonneurInterlocuteurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserSerialisateursParametres();
    RecenserExceptionsInterlocuteur();
    RecenserExceptionsMessagesInterlocuteur();
    RecenserProxiesServicesInvocables();
    RecenserServiceGestionProxies();
    RecenserServiceVerificationContraintesApplicatives();
  }
  void TearDown() override {
    if (FGestionnaire) {
      TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireInterlocuteurs::IID);
      FGestionnaire->Vider();
    }
    for (auto& i : FCrees)
      if (i->EstConnecte()) i->Activer(false);
  }

  RefPtr<TInterlocuteur> Creer(int32_t fonctions) {
    RefPtr<TInterlocuteur> i = New<TInterlocuteur>(fonctions, nullptr, nullptr, false);
    FCrees.push_back(i);
    return i;
  }
  RefPtr<TAbonneJournal> Abonne(const std::string& nom) { return New<TAbonneJournal>(FJournal, nom); }
  // The process's published interlocutors.
  void Publier(const RefPtr<TInterlocuteur>& i) {
    if (!FGestionnaire) {
      FGestionnaire = New<TGestionnaireInterlocuteurs>();
      TSingletonDictionnaireExtensions::AjouterExtensions({IGestionnaireInterlocuteurs::IID},
                                                          FGestionnaire->InterfaceDeBase());
    }
    FGestionnaire->Publier(i.get());
  }

  Journal FJournal;
  std::vector<RefPtr<TInterlocuteur>> FCrees;
  RefPtr<TGestionnaireInterlocuteurs> FGestionnaire;
};

TEST_F(AbonneurInterlocuteurTest, ChaqueMasqueEntendCeuxQuiLeContiennent) {
  RefPtr<TInterlocuteur> client = Creer(1);
  RefPtr<TAbonneurInterlocuteur> abonneur = New<TAbonneurInterlocuteur>(RefPtr<IInterlocuteur>(client.get()));
  RefPtr<TAbonneJournal> a20 = Abonne("a20"), tous = Abonne("tous"), b20 = Abonne("b20"), a512 = Abonne("a512");
  abonneur->Abonner(20, 1, a20);
  abonneur->Abonner(0, 1, tous);
  abonneur->Abonner(20, 1, b20);
  abonneur->Abonner(512, 1, a512);
  EXPECT_TRUE(FJournal.empty());  // nothing connected, no manager

  RefPtr<TInterlocuteur> controleur = Creer(84), autre = Creer(4);
  RelierInterlocuteurs(client.get(), controleur.get());  // 4 and 16 are in 84
  RelierInterlocuteurs(client.get(), autre.get());        // 16 is not in 4
  DelierInterlocuteurs(client.get(), controleur.get());
  // In list order: the entry of 20 (first subscribed), then 0; 512 never.
  EXPECT_EQ(FJournal, (Journal{"a20 + 84", "b20 + 84", "tous + 84", "tous + 4", "a20 - 84", "b20 - 84", "tous - 84"}));
  // One interlocutor is remembered: the last told, forgotten when it goes.
  EXPECT_EQ(a20->InterlocuteurCourant(), nullptr);
  EXPECT_EQ(tous->InterlocuteurCourant(), nullptr);

  // The first subscription goes; the entry stays.
  FJournal.clear();
  abonneur->Abonner(20, 1, a20);
  abonneur->Desabonner(20, a20.get());
  abonneur->Desabonner(20, b20.get());
  abonneur->Desabonner(64, b20.get());  // no entry: nothing
  ASSERT_EQ(abonneur->AbonnesParFonction().size(), 3u);
  EXPECT_EQ(abonneur->AbonnesParFonction()[0].Abonnes.size(), 1u);
  RelierInterlocuteurs(client.get(), controleur.get());
  EXPECT_EQ(FJournal, (Journal{"a20 + 84", "tous + 84"}));
}

TEST_F(AbonneurInterlocuteurTest, LAbonneTardifEstPrevenuAussitot) {
  RefPtr<TInterlocuteur> client = Creer(1), controleur = Creer(84), publie = Creer(0x100);
  Publier(client);
  Publier(publie);
  RelierInterlocuteurs(client.get(), controleur.get());
  RefPtr<TAbonneurInterlocuteur> abonneur = New<TAbonneurInterlocuteur>(RefPtr<IInterlocuteur>(client.get()));

  // Through the targets of the interlocutor published for the access function.
  RefPtr<TAbonneJournal> tardif = Abonne("tardif");
  tardif->PendantAppel = [&] { FJournal.push_back("pendant Abonner"); };
  abonneur->Abonner(20, 1, tardif);
  tardif->PendantAppel = nullptr;
  FJournal.push_back("après Abonner");
  // Published for the function itself; a function nobody offers; no access.
  abonneur->Abonner(0x100, 1, Abonne("publie"));
  abonneur->Abonner(0x200, 1, Abonne("absent"));
  abonneur->Abonner(4, 0x400, Abonne("sansAcces"));
  EXPECT_EQ(FJournal, (Journal{"tardif + 84", "pendant Abonner", "après Abonner", "publie + 256"}));
  EXPECT_EQ(tardif->InterlocuteurCourant().get(), static_cast<IInterlocuteur*>(controleur.get()));

  // Without the manager, nothing is found.
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionnaireInterlocuteurs::IID);
  FJournal.clear();
  abonneur->Abonner(20, 1, Abonne("sansGestionnaire"));
  EXPECT_TRUE(FJournal.empty());
  TSingletonDictionnaireExtensions::AjouterExtensions({IGestionnaireInterlocuteurs::IID},
                                                      FGestionnaire->InterfaceDeBase());
}

TEST_F(AbonneurInterlocuteurTest, TerminerPrevientChacunAvecSonInterlocuteur) {
  RefPtr<TInterlocuteur> client = Creer(1), controleur = Creer(84);
  RefPtr<TAbonneurInterlocuteur> abonneur = New<TAbonneurInterlocuteur>(RefPtr<IInterlocuteur>(client.get()));
  RefPtr<TAbonneJournal> connu = Abonne("connu"), jamais = Abonne("jamais");
  abonneur->Abonner(16, 1, connu);
  abonneur->Abonner(8, 1, jamais);
  RelierInterlocuteurs(client.get(), controleur.get());
  abonneur->Terminer();
  // The one told of the controller hears of it going; the other hears nothing.
  EXPECT_EQ(FJournal, (Journal{"connu + 84", "connu - 84"}));
  EXPECT_TRUE(abonneur->AbonnesParFonction().empty());
  // Left: later connections reach nobody.
  FJournal.clear();
  abonneur->Abonner(16, 1, connu);
  DelierInterlocuteurs(client.get(), controleur.get());
  RelierInterlocuteurs(client.get(), controleur.get());
  EXPECT_TRUE(FJournal.empty());

  // The end of the last reference ends the subscriptions the same way.
  RefPtr<TAbonneurInterlocuteur> second = New<TAbonneurInterlocuteur>(RefPtr<IInterlocuteur>(client.get()));
  second->Abonner(4, 1, Abonne("second"));
  DelierInterlocuteurs(client.get(), controleur.get());
  RelierInterlocuteurs(client.get(), controleur.get());
  second = nullptr;
  EXPECT_EQ(FJournal, (Journal{"second - 84", "second + 84", "second - 84"}));
  FJournal.clear();
  DelierInterlocuteurs(client.get(), controleur.get());
  EXPECT_TRUE(FJournal.empty());
}

TEST_F(AbonneurInterlocuteurTest, UnChangementPendantLaNotificationCompteEnsuite) {
  RefPtr<TInterlocuteur> client = Creer(1), controleur = Creer(84);
  RefPtr<TAbonneurInterlocuteur> abonneur = New<TAbonneurInterlocuteur>(RefPtr<IInterlocuteur>(client.get()));
  RefPtr<TAbonneJournal> premier = Abonne("premier"), ajoute = Abonne("ajoute"), retire = Abonne("retire");
  abonneur->Abonner(4, 1, premier);
  abonneur->Abonner(4, 1, retire);
  premier->PendantAppel = [&] {
    abonneur->Abonner(4, 1, ajoute);
    abonneur->Desabonner(4, retire.get());
    premier->PendantAppel = nullptr;
  };
  RelierInterlocuteurs(client.get(), controleur.get());
  EXPECT_EQ(FJournal, (Journal{"premier + 84", "retire + 84"}));
  FJournal.clear();
  DelierInterlocuteurs(client.get(), controleur.get());
  EXPECT_EQ(FJournal, (Journal{"premier - 84", "ajoute - 84"}));
}

TEST(AbonneNotifCS, LaDeconnexionNommeLInterlocuteurRetenu) {
  Journal journal;
  RefPtr<TAbonneJournal> abonne = New<TAbonneJournal>(journal, "a");
  // Never told of a connection: a notice without interlocutor does nothing.
  abonne->SurChangementInterlocuteur(false, nullptr);
  EXPECT_TRUE(journal.empty());
  RefPtr<TInterlocuteur> i = New<TInterlocuteur>(20, nullptr, nullptr, false);
  abonne->SurChangementInterlocuteur(true, RefPtr<IInterlocuteur>(i.get()));
  abonne->SurChangementInterlocuteur(false, nullptr);
  abonne->SurChangementInterlocuteur(false, nullptr);
  EXPECT_EQ(journal, (Journal{"a + 20", "a - 20"}));
  EXPECT_EQ(abonne->InterlocuteurCourant(), nullptr);
  i->Activer(false);
}

}  // namespace
