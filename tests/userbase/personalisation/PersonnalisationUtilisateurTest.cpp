// Per-user personalisations: a collection with declared classes, objects
// found by their exact name, created on demand through the instantiator,
// refused for classes never declared, and freed with the collection.
#include "userbase/personalisation/PersonnalisationUtilisateur.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

// The column settings of a list, say: named after the list.
class TPUColonnesEssai : public TPersonnalisationUtilisateur {
  NV_CLASSE(TPUColonnesEssai, TPersonnalisationUtilisateur);

 public:
  TPUColonnesEssai(const String& ANom, int* ADetruits) : TPersonnalisationUtilisateur(0, 1, 0), FDetruits(ADetruits) {
    FNom = ANom;
  }
  ~TPUColonnesEssai() override {
    if (FDetruits) ++*FDetruits;
  }
  void Initialiser() override { Largeur = 120; }
  int Largeur = 0;

 private:
  int* FDetruits;
};

// A class that names nothing: its name is its class name.
class TPUSansNomEssai : public TPersonnalisationUtilisateur {
  NV_CLASSE(TPUSansNomEssai, TPersonnalisationUtilisateur);

 public:
  TPUSansNomEssai() : TPersonnalisationUtilisateur(2, 3, 4) {}
};

class TInstanciateurColonnesEssai : public TAvecInterfaces<TObjetInterfacable, IInstanciateurPU> {
 public:
  explicit TInstanciateurColonnesEssai(int* ADetruits) : TAvecInterfaces(true), FDetruits(ADetruits) {}
  int Creations = 0;
  TPersonnalisationUtilisateur* CreerPU(const String& ANom) override {
    ++Creations;
    return NewObject<TPUColonnesEssai>(ANom, FDetruits);
  }

 private:
  int* FDetruits;
};

class TPersonnalisationsEssai : public TPersonnalisationsUtilisateurSimple {
  NV_CLASSE(TPersonnalisationsEssai, TPersonnalisationsUtilisateurSimple);

 public:
  TPersonnalisationsEssai(RefPtr<TInstanciateurColonnesEssai> AInstanciateur, bool APermissif)
      : TPersonnalisationsUtilisateurSimple(APermissif), FInstanciateur(std::move(AInstanciateur)) {}

 protected:
  void DeclarerPersonnalisations() override {
    DeclarerPUMultiple(typeid(TPUColonnesEssai), {}, RefPtr<IInstanciateurPU>(FInstanciateur.get()));
    DeclarerPUMultiple(typeid(TPUSansNomEssai), {u"*"}, nullptr);
  }

 private:
  RefPtr<TInstanciateurColonnesEssai> FInstanciateur;
};

struct TCollectionTenue {
  TCollectionTenue(RefPtr<TInstanciateurColonnesEssai> i, bool permissif)
      : Collection(NewObject<TPersonnalisationsEssai>(std::move(i), permissif)) {}
  ~TCollectionTenue() {
    if (Collection) Collection->Free();
  }
  TPersonnalisationsEssai* operator->() const { return Collection; }
  TPersonnalisationsEssai* Collection;
};

TEST(PersonnalisationUtilisateurTest, UnObjetSeTrouveParSonNomExactEtSeCreeUneFois) {
  int detruits = 0;
  RefPtr<TInstanciateurColonnesEssai> instanciateur = New<TInstanciateurColonnesEssai>(&detruits);
  {
    TCollectionTenue c(instanciateur, false);
    auto* cree = c->GetPU<TPUColonnesEssai>({u"a", u"b"}, false, true);
    ASSERT_NE(cree, nullptr);
    EXPECT_EQ(cree->GetNom(), u"a/b");
    EXPECT_EQ(cree->Largeur, 120);  // initialised when created
    EXPECT_EQ(c->GetPU<TPUColonnesEssai>({u"a", u"b"}, false, false), cree);
    EXPECT_EQ(c->GetPU<TPUColonnesEssai>({u"a/b"}, false, true), cree);
    EXPECT_EQ(instanciateur->Creations, 1);
    // Exact names: "a" alone, or other parts, are other objects.
    EXPECT_EQ(c->GetPU<TPUColonnesEssai>({u"a"}, true, false), nullptr);
    EXPECT_EQ(c->GetPU<TPUColonnesEssai>({u"A", u"b"}, true, false), nullptr);
    EXPECT_EQ(nvtest::MessageLeve([&] { c->GetPUMultiple(typeid(TPUColonnesEssai), {u"x", u"y"}, false, false); }),
              u"Objet de classe TPUColonnesEssai et de nom x/y introuvable");

    // Added by hand, found; the changed flag is set through its notifier.
    auto* ajoute = NewObject<TPUColonnesEssai>(u"liste", &detruits);
    c->AjouterPUMultiple(ajoute);
    EXPECT_EQ(c->GetPU<TPUColonnesEssai>({u"liste"}, false, false), ajoute);
    EXPECT_FALSE(ajoute->EstModifie());
    RefPtr<INotifieurChangementPU> notifieur(static_cast<INotifieurChangementPU*>(ajoute));
    notifieur->SignalerChangement();
    EXPECT_TRUE(ajoute->EstModifie());
    EXPECT_EQ(c->GetInstanciateurPU(typeid(TPUColonnesEssai)).get(),
              static_cast<IInstanciateurPU*>(instanciateur.get()));
    EXPECT_EQ(c->ListePUM().size(), 2u);
    EXPECT_EQ(c->ListePUM()[1].Masques, std::vector<String>{u"*"});
  }
  EXPECT_EQ(detruits, 2);  // freed with the collection
}

TEST(PersonnalisationUtilisateurTest, DeclarationsEtRefus) {
  TCollectionTenue c(New<TInstanciateurColonnesEssai>(nullptr), false);
  // An object of a class never declared.
  struct TPUNonDeclaree : TPersonnalisationUtilisateur {
    TPUNonDeclaree() : TPersonnalisationUtilisateur(0, 0, 0) {}
  };
  TPUNonDeclaree* etranger = NewObject<TPUNonDeclaree>();
  EXPECT_EQ(nvtest::MessageLeve([&] { c->AjouterPUMultiple(etranger); }), u"Déclaration précoce obligatoire");
  EXPECT_EQ(nvtest::MessageLeve([&] { c->GetPUMultiple(typeid(TPUNonDeclaree), {u"x"}, false, true); }),
            u"Classe non recensée TPUNonDeclaree");
  EXPECT_EQ(c->GetPUMultiple(typeid(TPUNonDeclaree), {u"x"}, true, true), nullptr);
  etranger->Free();
  // Declared twice: refused, the first declaration stays.
  EXPECT_EQ(nvtest::MessageLeve([&] { c->DeclarerPUMultiple(typeid(TPUSansNomEssai), {}, nullptr); }),
            u"Doublons non autorisés");
  EXPECT_EQ(c->ListePUM().size(), 2u);
  // A creating look-up of a class without instantiator has nothing to create with.
  EXPECT_EQ(c->GetPUMultiple(typeid(TPUSansNomEssai), {u"x"}, true, true), nullptr);
  // The name of a class that sets none, and the values it was given.
  auto* sansNom = NewObject<TPUSansNomEssai>();
  EXPECT_EQ(sansNom->GetNom(), u"TPUSansNomEssai");
  EXPECT_EQ(sansNom->Octet(), 2);
  EXPECT_EQ(sansNom->Nombre1(), 3);
  EXPECT_EQ(sansNom->Nombre2(), 4);
  c->AjouterPUMultiple(sansNom);
  EXPECT_EQ(c->GetPUMultiple(typeid(TPUSansNomEssai), {u"TPUSansNomEssai"}, false, false), sansNom);

  // A permissive collection answers none for an undeclared class.
  TCollectionTenue permissive(New<TInstanciateurColonnesEssai>(nullptr), true);
  EXPECT_EQ(permissive->GetPUMultiple(typeid(TPUNonDeclaree), {u"x"}, false, false), nullptr);
}

}  // namespace
