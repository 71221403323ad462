// The console's administration lock over entities and a registry that play
// their parts as the lock sees them (the managed entities and the registry
// come with their own libraries): the button on the active entity, the
// automatic lock on all, the entity that locks itself, and the registry's
// announcements.
#include "administration/lock/ImplVerrouillageAdminAS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class TEntiteVerrouEssai : public TAvecInterfaces<TObjetInterfacable, IEntiteVerrouillable> {
 public:
  TEntiteVerrouEssai() : TAvecInterfaces(true) {}
  bool GetVerrouille() override { return Verrouille; }
  // Counts every call, even one that sets the value already held, so a test can tell "not called"
  // from "called without effect".
  void SetVerrouille(bool AVerrouille) override {
    Verrouille = AVerrouille;
    ++Changements;
  }
  bool Verrouille = true;  // an entity is locked until its first login
  int Changements = 0;
};

class TRegistreVerrouEssai : public TAvecInterfaces<TObjetInterfacable, ISourceEntitesVerrouillage> {
 public:
  TRegistreVerrouEssai() : TAvecInterfaces(true) {}
  // Builds a new vector of interface pointers from the concrete ones. The root entity is not part
  // of it and is obtained only through `GetEntiteRacine`.
  std::vector<RefPtr<IEntiteVerrouillable>> GetServeursSignales() override {
    return {Serveurs.begin(), Serveurs.end()};
  }
  RefPtr<IEntiteVerrouillable> GetEntiteRacine() override { return Racine; }
  void AjouterAbonne(IAbonneEntitesVerrouillage* AAbonne) override { Abonnes.emplace_back(AAbonne); }
  // Matches by address and removes every entry for that subscriber; an unknown subscriber changes
  // nothing.
  void RetirerAbonne(IAbonneEntitesVerrouillage* AAbonne) override {
    std::erase_if(Abonnes, [AAbonne](const RefPtr<IAbonneEntitesVerrouillage>& a) { return a.get() == AAbonne; });
  }
  // Plays the announcement of a new active server. The first argument is always null and the last
  // always false, whatever was active before.
  void Activer(TEntiteVerrouEssai* AEntite) {
    for (auto& a : Abonnes) a->SurChangementServeurActif(nullptr, AEntite, false);
  }
  // Subscribers are told first, while the registry still holds its reference to the entity; the
  // entry is erased afterwards.
  void Supprimer(TEntiteVerrouEssai* AEntite) {
    for (auto& a : Abonnes) a->SurSuppressionServeur(AEntite);
    std::erase_if(Serveurs, [AEntite](const RefPtr<TEntiteVerrouEssai>& s) { return s.get() == AEntite; });
  }
  std::vector<RefPtr<TEntiteVerrouEssai>> Serveurs;
  RefPtr<TEntiteVerrouEssai> Racine;
  std::vector<RefPtr<IAbonneEntitesVerrouillage>> Abonnes;
};

class TAbonneVerrouEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneChangementVerrouillage> {
 public:
  TAbonneVerrouEssai() : TAvecInterfaces(true) {}
  // Keeps the announcements in order of arrival, so a test can check their number and sequence as
  // well as their values.
  void SurChangementVerrouillage(bool AVerrouille) override { Recus.push_back(AVerrouille); }
  std::vector<bool> Recus;
};

// Writes the field directly instead of calling `SetVerrouille`, so the setup neither goes through
// the lock nor adds to `Changements`.
void DeverrouillerEntitesEssai(std::initializer_list<TEntiteVerrouEssai*> entites) {
  for (TEntiteVerrouEssai* e : entites) e->Verrouille = false;
}

}  // namespace

TEST(VerrouillageAdminAS, SansEntiteToutEstVerrouilleEtLeBoutonNeFaitRien) {
  auto registre = New<TRegistreVerrouEssai>();
  auto verrou = New<TVerrouillageAdminAS>(registre.get());
  // The two questions differ when there is nothing to lock: "all locked" holds for an empty set,
  // while "is locked" needs an active entity and answers false.
  EXPECT_TRUE(verrou->TousVerrouilles());
  EXPECT_FALSE(verrou->EstVerrouille());
  verrou->AppliquerVerrouillage(true, false);  // no active entity yet
  EXPECT_FALSE(verrou->EstVerrouille());
  auto sansRegistre = New<TVerrouillageAdminAS>(nullptr);
  EXPECT_TRUE(sansRegistre->TousVerrouilles());
  // With no registry there is nothing to walk through, and the automatic lock must simply return.
  sansRegistre->AppliquerVerrouillage(true, true);
}

TEST(VerrouillageAdminAS, VerrouAutomatiquePuisBoutonSurLEntiteActive) {
  auto registre = New<TRegistreVerrouEssai>();
  registre->Serveurs = {New<TEntiteVerrouEssai>(), New<TEntiteVerrouEssai>()};
  registre->Racine = New<TEntiteVerrouEssai>();
  TEntiteVerrouEssai* a = registre->Serveurs[0].get();
  TEntiteVerrouEssai* b = registre->Serveurs[1].get();
  TEntiteVerrouEssai* racine = registre->Racine.get();
  auto verrou = New<TVerrouillageAdminAS>(registre.get());
  // Building the lock is enough to subscribe it; the announcements sent by `Activer` below depend
  // on this.
  ASSERT_EQ(registre->Abonnes.size(), 1u);

  DeverrouillerEntitesEssai({a, b, racine});
  registre->Activer(a);
  EXPECT_FALSE(verrou->EstVerrouille());
  EXPECT_FALSE(verrou->TousVerrouilles());

  // The automatic lock: every entity, the inactive ones too.
  verrou->AppliquerVerrouillage(true, true);
  EXPECT_TRUE(a->Verrouille && b->Verrouille && racine->Verrouille);
  EXPECT_TRUE(verrou->EstVerrouille());
  EXPECT_TRUE(verrou->TousVerrouilles());

  // The button unlocks the active entity only.
  verrou->AppliquerVerrouillage(false, false);
  EXPECT_FALSE(a->Verrouille);
  EXPECT_TRUE(b->Verrouille && racine->Verrouille);
  EXPECT_FALSE(verrou->EstVerrouille());
  EXPECT_FALSE(verrou->TousVerrouilles());

  // The root entity alone unlocked is enough for "not all locked".
  verrou->AppliquerVerrouillage(true, false);
  // Only `a` had been unlocked by the button, so locking it again brings all three entities back
  // to locked.
  EXPECT_TRUE(verrou->TousVerrouilles());
  racine->Verrouille = false;
  EXPECT_FALSE(verrou->TousVerrouilles());

  // The active entity follows the registry.
  registre->Activer(b);
  // `b` is still locked from the automatic lock, so the answer changes from the state of `a` to
  // that of `b` without any new locking.
  EXPECT_TRUE(verrou->EstVerrouille());
  verrou->AppliquerVerrouillage(false, false);
  EXPECT_FALSE(b->Verrouille);
  EXPECT_TRUE(a->Verrouille);
}

TEST(VerrouillageAdminAS, UneEntiteSeVerrouilleSansChangerLEntiteActive) {
  auto registre = New<TRegistreVerrouEssai>();
  registre->Serveurs = {New<TEntiteVerrouEssai>(), New<TEntiteVerrouEssai>()};
  TEntiteVerrouEssai* a = registre->Serveurs[0].get();
  TEntiteVerrouEssai* b = registre->Serveurs[1].get();
  DeverrouillerEntitesEssai({a, b});
  auto verrou = New<TVerrouillageAdminAS>(registre.get());
  auto abonne = New<TAbonneVerrouEssai>();
  verrou->AjouterAbonneChangement(abonne.get());
  registre->Activer(a);

  // `b` is not the active entity, so this must change `b` alone and leave both the active entity
  // and the answer of `EstVerrouille` as they were.
  verrou->VerrouillerEntite(b, true);
  EXPECT_TRUE(b->Verrouille);
  EXPECT_FALSE(a->Verrouille);
  EXPECT_EQ(verrou->GetEntiteActive(), static_cast<IEntiteVerrouillable*>(a));
  EXPECT_FALSE(verrou->EstVerrouille());
  verrou->VerrouillerEntite(b, false);
  // Exactly two entries: locking and unlocking `b` are each announced although `b` is inactive,
  // and activating `a` earlier announced nothing.
  EXPECT_EQ(abonne->Recus, (std::vector<bool>{true, false}));

  verrou->RetirerAbonneChangement(abonne.get());
  verrou->VerrouillerEntite(a, true);
  // The lock on `a` does take effect, but the withdrawn subscriber still holds only the two
  // earlier announcements.
  EXPECT_EQ(abonne->Recus.size(), 2u);
  EXPECT_TRUE(verrou->EstVerrouille());
}

TEST(VerrouillageAdminAS, UneEntiteSupprimeeNEstPlusActiveEtLeVerrouSeDesabonne) {
  auto registre = New<TRegistreVerrouEssai>();
  registre->Serveurs = {New<TEntiteVerrouEssai>()};
  // A reference of the test's own, since `Supprimer` drops the registry's and the entity is still
  // read afterwards.
  RefPtr<TEntiteVerrouEssai> a = registre->Serveurs[0];
  {
    auto verrou = New<TVerrouillageAdminAS>(registre.get());
    registre->Activer(a.get());
    EXPECT_TRUE(verrou->EstVerrouille());
    registre->Supprimer(a.get());
    EXPECT_EQ(verrou->GetEntiteActive(), nullptr);
    EXPECT_FALSE(verrou->EstVerrouille());
    // Reset so that the zero expected below concerns only the button press that follows the
    // removal.
    a->Changements = 0;
    verrou->AppliquerVerrouillage(true, false);
    EXPECT_EQ(a->Changements, 0);
  }
  // The lock's last reference in the test ended with the inner block, while the registry lives on;
  // its subscription must have gone with it.
  EXPECT_TRUE(registre->Abonnes.empty());
}
