// The managed entity without a server: its description, its companions, the
// forced refreshes posted as deferred treatments (once, repeated, dropped
// with their entity), the tab selection, and the queue of server messages
// with its 20-second purge.
#include <gtest/gtest.h>

#include "administration/entities/GestionASMessages.h"
#include "administration/entities/GestionServeurAdministre.h"
#include "foundation/texts/Horloges.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "tests/support/TestSupport.h"

namespace {

using nvtest::TEntitePossedee;

// Exercises a managed entity without a server: tab construction, description, periodic and forced
// refreshes, deferred treatments and the queue of server messages. The small entity class supplies
// fixed answers to the abstract questions and lets a test set the name and the descriptive text
// directly. The fixture builds it with the shared lock and the deferred-treatment manager. Forced
// refreshes go through that manager, so the tests wait and then read the counters of subscribed
// objects, and the refresh must be switched on first or the request is dropped. Message tests
// attach companions to the entity, then drive time through an injected clock or the display
// through a fake control.
class TEntiteSimpleEssai : public TEntiteAdministrable {
 public:
  using TEntiteAdministrable::TEntiteAdministrable;
  std::unique_ptr<TCollectionAffichage> ConstruireAffichages() override {
    auto onglets = std::make_unique<TCollectionAffichage>();
    onglets->Ajouter(u"UN", u"Un", u"I");
    return onglets;
  }
  void SetVerrouille(bool AVerrouille) override { FVerrouille = AVerrouille; }
  uint8_t GetGenreEntite() override { return kGenreEntiteRacine; }
  bool EstAccessible() override { return true; }
  String GetMessageInaccessibilite() override { return {}; }
  bool Deverrouiller() override { return true; }
  void Nommer(String ANom, String ADescriptif) {
    FNom = std::move(ANom);
    FDescriptif = std::move(ADescriptif);
  }
};

// Counts the refreshes it receives. A test reads the counter before and after an action and
// compares the difference, so passes already made do not disturb the check.
class TCompteurActualisations : public TAvecInterfaces<TObjetInterfacable, IActualisable> {
 public:
  TCompteurActualisations() : TAvecInterfaces(true) {}
  void Actualiser() override { ++Nombre; }
  int Nombre = 0;
};

class EntiteAdministrableTest : public nvtest::TAdministrationEssai {
 protected:
  // Each call builds a new entity on the lock and treatment manager of the fixture. The returned
  // holder owns it, and resetting the holder destroys the entity, which the abandoned-treatment
  // test relies on.
  TEntitePossedee<TEntiteSimpleEssai> Entite() {
    return TEntitePossedee<TEntiteSimpleEssai>(NewObject<TEntiteSimpleEssai>(
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), u"Icone", u"Icone64"));
  }
};

TEST_F(EntiteAdministrableTest, LaDescriptionEstLeNomSeulSansDescriptif) {
  TEntitePossedee<TEntiteSimpleEssai> entite = Entite();
  // With an empty descriptive text the separator must vanish too: the result is "SRV1", not "SRV1"
  // followed by two blank line breaks.
  entite->Nommer(u"SRV1", u"");
  EXPECT_EQ(entite->GetDescription(), u"SRV1");
  entite->Nommer(u"SRV1", u"Publication de l'IUT");
  EXPECT_EQ(entite->GetDescription(), u"SRV1\r\n\r\nPublication de l'IUT");
  ASSERT_NE(entite->Affichages(), nullptr);
  EXPECT_EQ(entite->Affichages()->Nombre(), 1);
  EXPECT_EQ(entite->GetObjet<TGestionASMessages>(), nullptr) << "une classe jamais recensée ne donne rien";
}

TEST_F(EntiteAdministrableTest, UneActualisationForceeSansRepetitionPasseUneFois) {
  TEntitePossedee<TEntiteSimpleEssai> entite = Entite();
  RefPtr<TCompteurActualisations> prioritaire = New<TCompteurActualisations>();
  RefPtr<TCompteurActualisations> normal = New<TCompteurActualisations>();
  entite->AbonnerActualisable(RefPtr<IActualisable>(prioritaire.get()), true);
  entite->AbonnerActualisable(RefPtr<IActualisable>(prioritaire.get()), true);  // once only
  entite->AbonnerActualisable(RefPtr<IActualisable>(normal.get()), false);

  // While the refresh service is off, a forced refresh is dropped as obsolete.
  entite->ForcerActualisation();
  // A forced refresh is not run inside the call, so the counters mean nothing until the queue has
  // had time to work. The empty queue checked afterwards shows that the request was dropped rather
  // than merely delayed.
  Patienter(100);
  EXPECT_EQ(prioritaire->Nombre + normal->Nombre, 0);
  EXPECT_FALSE(Traitements->EnAttente());

  entite->SetActualisationActive(true);
  Patienter(100);  // the first periodic pass
  const int avantP = prioritaire->Nombre, avantN = normal->Nombre;
  // One pass gives exactly 1 although this object subscribed twice: a duplicate entry would have
  // given 2.
  EXPECT_EQ(avantP, 1);
  EXPECT_EQ(avantN, 1);
  // The first argument leaves out the priority list; the two zeros ask for no repetition.
  entite->ForcerActualisationDifferee(false, 0, 0);  // the normal list only
  ASSERT_TRUE(Attendre([&] { return normal->Nombre == avantN + 1; }));
  // The wait above stops as soon as the count is reached. This extra delay would let an unwanted
  // second pass show itself before the counts are compared.
  Patienter(100);
  EXPECT_EQ(prioritaire->Nombre, avantP);
  EXPECT_EQ(normal->Nombre, avantN + 1);
  entite->ForcerActualisation();  // both
  ASSERT_TRUE(Attendre([&] { return prioritaire->Nombre == avantP + 1; }));
  // Read without another wait: once the priority object has been refreshed, the same forced pass
  // must have served the normal list too. The total is 2 above the start, one for each forced
  // refresh.
  EXPECT_EQ(normal->Nombre, avantN + 2);
  // The flag must name the list used when subscribing: true for the priority one, false for the
  // normal one.
  entite->DesabonnerActualisable(prioritaire.get(), true);
  entite->DesabonnerActualisable(normal.get(), false);
}

// Each pass waits 400 ms after the previous one and none is posted after
// 4000 ms: at most 11 passes, however fast the machine (and a slow one
// makes fewer).
TEST_F(EntiteAdministrableTest, UneActualisationPendantQuatreSecondesRepasseAuPlusOnzeFois) {
  TEntitePossedee<TEntiteSimpleEssai> entite = Entite();
  RefPtr<TCompteurActualisations> compteur = New<TCompteurActualisations>();
  entite->AbonnerActualisable(RefPtr<IActualisable>(compteur.get()), false);
  entite->SetActualisationActive(true);
  Patienter(50);
  // Taken after a short wait so that passes made since the activation are not counted as forced
  // ones.
  const int depart = compteur->Nombre;
  const int64_t debut = TickCountMs();
  entite->ForcerActualisationPendant(4000, 400);
  // Both conditions are needed: once 4000 ms have gone by, a last pass may still be waiting in the
  // queue and would be missed by the count below.
  ASSERT_TRUE(Attendre([&] { return !Traitements->EnAttente() && TickCountMs() - debut > 4000; }, 20000));
  const int passes = compteur->Nombre - depart;
  EXPECT_GE(passes, 2);
  // 4000 / 400 gives 10 intervals, and the pass at time 0 makes 11. The lower bound stays at 2 so
  // that a loaded machine does not fail the test.
  EXPECT_LE(passes, 11);
  entite->DesabonnerActualisable(compteur.get(), false);
}

TEST_F(EntiteAdministrableTest, UnTraitementDUneEntiteDetruiteEstAbandonneSansLaToucher) {
  TEntitePossedee<TEntiteSimpleEssai> entite = Entite();
  entite->SetActualisationActive(true);
  // The test holds its own reference, so the treatment outlives the entity it was given. That is
  // the situation to check: a queued treatment whose target has gone.
  RefPtr<TTraitementDiffereForcerActualisation> traitement =
      New<TTraitementDiffereForcerActualisation>(entite.get(), true, 0, 1000);
  // The same living entity gives two answers: still waiting when asked with false, obsolete when
  // asked with true.
  EXPECT_EQ(traitement->Etat(false), etdEnAttente);
  EXPECT_EQ(traitement->Etat(true), etdObsolete);
  entite.reset();
  // From this point the treatment must find out that its entity is gone without reading through
  // the pointer it received. Its state becomes obsolete even for the argument that gave "waiting"
  // before.
  EXPECT_FALSE(traitement->EntiteConnue());
  EXPECT_EQ(traitement->Etat(false), etdObsolete);
  traitement->Executer();  // nothing to touch
}

// ---------------------------------------------------------------------------
// Server messages

TEST_F(EntiteAdministrableTest, LesMessagesDePlusDeVingtSecondesSontPurges) {
  TEntitePossedee<TEntiteSimpleEssai> entite = Entite();
  double maintenant = 46000.5;  // a local date-time, in days
  // The clock is a lambda that captures the variable by reference, so adding to it ages the queued
  // messages without any real waiting. The entity finds the companion again by its class, as the
  // next check shows.
  auto* file = NewObject<TGestionASMessages>(entite.get(), [&] { return TDateTime(maintenant); });
  EXPECT_EQ(entite->GetObjet<TGestionASMessages>(), file);
  // Date-times count in days, and a day has 86400 seconds.
  const double seconde = 1.0 / 86400.0;
  file->SurAjoutMessage(u"premier", u"T", false);
  maintenant += 1 * seconde;
  file->SurAjoutMessage(u"second", u"T", true);
  // 20 s after the first: still there; 21 s: purged.
  maintenant += 19 * seconde;
  // The first message is now 1 + 19 = 20 s old and the second 19 s: the limit itself is still
  // accepted, so both stay.
  file->PurgerMessages();
  EXPECT_EQ(file->Nombre(), 2u);
  maintenant += 1 * seconde;
  TypeMessagesServeur message;
  // One second later the first is 21 s old and the second 20 s. No purge is called, yet the second
  // message comes out: extraction discards expired entries itself before it takes the oldest one
  // left.
  ASSERT_TRUE(file->ExtraireMessage(message));
  EXPECT_EQ(message.Message, u"second");
  EXPECT_TRUE(message.FormatHTML);
  EXPECT_FALSE(file->ExtraireMessage(message));
  // Every message old: the queue empties.
  file->SurAjoutMessage(u"a", u"T", false);
  file->SurAjoutMessage(u"b", u"T", false);
  // Both messages are 60 s old, which checks that a purge goes on past the first expired entry
  // until the queue is empty.
  maintenant += 60 * seconde;
  file->PurgerMessages();
  EXPECT_EQ(file->Nombre(), 0u);
}

TEST_F(EntiteAdministrableTest, UnMessageNEstMontreQueQuandLEntiteEstAffichee) {
  TEntitePossedee<TEntiteSimpleEssai> entite = Entite();
  auto* file = NewObject<TGestionASMessages>(entite.get());
  auto* afficheur = NewObject<TAfficheurMessagesServeurAS>(entite.get());
  entite->SetActualisationActive(true);
  file->SurAjoutMessage(u"Bonjour", u"Serveur", false);
  Patienter(200);
  EXPECT_TRUE(Ecrans->Messages.empty()) << "pas affichée";
  // The message waits in the queue instead of being lost while the entity has no display control.
  EXPECT_EQ(file->Nombre(), 1u);
  RefPtr<nvtest::TControleAffichageEssai> controle = New<nvtest::TControleAffichageEssai>();
  entite->SetControleAffichage(RefPtr<IControleAffichageEntite>(controle.get()));
  // A second display started from inside a box (a nested loop) does nothing.
  Ecrans->PendantBoite = [&] { afficheur->AfficherMessages(); };
  // Showing messages is driven by the refresh, so a forced pass avoids depending on the periodic
  // one.
  entite->ForcerActualisationDifferee(false, 0, 0);
  // The box callback tries to start a second display while the first is open. Without the guard
  // against re-entry, the nested call could work on the queue in the middle of the outer loop.
  ASSERT_TRUE(Attendre([&] { return Ecrans->Messages.size() == 1; }));
  EXPECT_EQ(Ecrans->Messages[0].Texte, u"Bonjour");
}

TEST_F(EntiteAdministrableTest, LaSelectionDOngletPrendLePremierSelectionnable) {
  // Builds a connectable entity for a given pipe name. Both halves of the test use it, so that
  // they differ by the pipe and by whether a server answers there.
  auto creer = [&](const String& ATube) {
    return TEntitePossedee<nvtest::TEntiteEssai>(NewObject<nvtest::TEntiteEssai>(
        New<TInstanciateurPointDAttacheTubeNomme>(ATube), u"", RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), nullptr, false, u"I",
        u"I64", GANV_ServiceWeb, RefPtr<IAttente>(Attente.get())));
  };
  // Unreachable (nobody serves its pipe): nothing is selected.
  TEntitePossedee<nvtest::TEntiteEssai> absente = creer(u"\\.\\pipe\\Norvane\\Essai\\Personne");
  absente->SelectionnerOnglet(u"PUBLICATION");
  EXPECT_EQ(absente->Affichages()->Courant(), nullptr);
  nvtest::TServeurEssaiAdministration serveur;
  TEntitePossedee<nvtest::TEntiteEssai> entite = creer(serveur.Tube());
  // The tabs become selectable through the connection, so nothing about them can be checked before
  // it is up.
  ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); }));
  RefPtr<nvtest::TControleAffichageEssai> controle = New<nvtest::TControleAffichageEssai>();
  entite->SetControleAffichage(RefPtr<IControleAffichageEntite>(controle.get()));
  // The tab bar is rebuilt when a tab's state changes.
  ASSERT_TRUE(Attendre([&] { return controle->Reconstructions > 0; }));
  EXPECT_TRUE(entite->Affichages()->GetItemFromID(u"PUBLICATION")->Selectionnable());
  // Locked: it only becomes current; an unknown identifier gives the first selectable.
  entite->SelectionnerOnglet(u"INCONNU");
  // The unknown identifier falls back to "GENERAL". The control has shown nothing, because the
  // entity is still locked: being current and being displayed are two separate steps.
  ASSERT_NE(entite->Affichages()->Courant(), nullptr);
  EXPECT_EQ(entite->Affichages()->Courant()->Identifiant(), u"GENERAL");
  // Still empty although a display control is attached, which separates this case from an entity
  // that has no display at all.
  EXPECT_TRUE(controle->OngletsAffiches.empty());
  // Unlocked and displayed: the control shows it.
  entite->Affichages()->SetCourant(nullptr);
  // The fake login box takes its answers from this list, so the entry must be in place before the
  // unlock is requested.
  Ecrans->Saisies = {{u"admin", u"admin"}};
  ASSERT_TRUE(entite->Deverrouiller());
  entite->SelectionnerOnglet(u"PUBLICATION");
  EXPECT_EQ(controle->OngletsAffiches, std::vector<String>{u"PUBLICATION"});
}

}  // namespace
