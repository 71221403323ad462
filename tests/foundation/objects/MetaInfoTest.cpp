/*
 * Tests a registry of type descriptions, found by GUID for value types, by class for classes, and
 * by name for both. Asking for a class registers its ancestors too, and declaring a class adds a
 * factory, so that a reader holding just a name can create the object. The registry is shared by
 * the tests, which may run in any order: names that must be absent at first belong to classes no
 * other test uses, and the finalisation test must cope with whatever was registered before.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/objects/MetaInfo.h"
#include "tests/support/TestSupport.h"

namespace {

// A small serialisable-like class, known by its meta-information.
class TErreur : public TAvecInterfaces<TObjetInterfacable, IAvecMetaInfoClasse> {
  // The parent named here is what the lineage shows: TERREUR is followed by TOBJETINTERFACABLE,
  // and the TAvecInterfaces template in between does not appear.
  NV_CLASSE(TErreur, TObjetInterfacable);

 public:
  TErreur() : TAvecInterfaces(true) { ++Crees; }
  ~TErreur() override { --Crees; }
  // typeid(*this) gives the dynamic type, so a derived object is described by its own class if
  // that class is declared.
  RefPtr<IMetaInfoClasse> GetMetaInfoClasse() override {
    return TSingletonMetaInfo::GetMetaInfoClasse(ClasseDeType(typeid(*this)));
  }
  // Instances alive now, not instances ever made: the destructor takes one off.
  static inline int Crees = 0;
};

// Three levels below the root.
struct TNiveauUn {
  // A void parent puts the class directly under the root, so lineages end with TOBJECT.
  NV_CLASSE(TNiveauUn, void);
};
struct TNiveauDeux : TNiveauUn {
  NV_CLASSE(TNiveauDeux, TNiveauUn);
};
struct TNiveauTrois : TNiveauDeux {
  NV_CLASSE(TNiveauTrois, TNiveauDeux);
};

// Classes of their own for the tests that leave a name registered behind
// them (the suite's tests share the registry, in any order): one whose name
// a value type takes, one whose meta-information is looked at.
struct TNomRepris {
  NV_CLASSE(TNomRepris, void);
};
struct TClasseRegardee {
  NV_CLASSE(TClasseRegardee, void);
};

namespace un { struct THomonyme {}; }
namespace deux { struct THomonyme {}; }

// Names TErreur as its class but makes nothing, to exercise the null path of InstancierInterface.
class TInstanciateurVide : public TCustomInstanciateur {
 public:
  TInstanciateurVide() : TCustomInstanciateur(ClasseDe<TErreur>()) {}
  IInterface* Instancier() override { return nullptr; }
};

// Walks from a class to the root and collects the names. The parameter is a copy, so moving it up
// leaves the caller's reference alone; an empty reference gives an empty list.
std::vector<String> Lignee(RefPtr<IMetaInfoClasse> meta) {
  std::vector<String> noms;
  for (; meta; meta = meta->GetMetaInfoClasseParent()) noms.push_back(meta->GetNom());
  return noms;
}

constexpr GUID GuidBooleen = "{3C0A2B7E-5D41-4F3A-9C58-0E1F2A3B4C5D}"_guid;
constexpr GUID GuidDonnees = "{3C0A2B7E-5D41-4F3A-9C58-0E1F2A3B4C5E}"_guid;

TEST(MetaInfo, ValueTypesByGuidFirstRegistrationWins) {
  RefPtr<IMetaInfo> booleen = TSingletonMetaInfo::GetMetaInfo(GuidBooleen, u"BOOLEAN", {u"Bool", u"LongBool"});
  RefPtr<IMetaInfo> encore = TSingletonMetaInfo::GetMetaInfo(GuidBooleen, u"AUTRE");
  // The GUID decides: the second call returns the existing description and drops its name, which
  // is why AUTRE is not found.
  EXPECT_EQ(booleen, encore);
  EXPECT_EQ(booleen->GetNom(), u"BOOLEAN");
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(u"AUTRE"));
  // The main name and both aliases lead to the same description, whatever the case.
  for (StringView nom : {u"boolean", u"BOOL", u"longbool"}) EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(nom), booleen);

  RefPtr<ICacheGuid> cache = QueryRef<ICacheGuid>(booleen);
  ASSERT_TRUE(cache);
  EXPECT_EQ(cache->GetGuid(), GuidBooleen);
  EXPECT_EQ(cache->GetEntier(), 1);
  EXPECT_FALSE(QueryRef<IMetaInfoClasse>(booleen));

  // Names are kept as given and looked up in the invariant upper case.
  RefPtr<IMetaInfo> donnees = TSingletonMetaInfo::GetMetaInfo(GuidDonnees, u"Données_ÿŀ");
  EXPECT_EQ(donnees->GetNom(), u"Données_ÿŀ");
  // The capitals of ÿ and ŀ are Ÿ and Ŀ. Upper-casing limited to ASCII would miss this lookup.
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(u"DONNÉES_ŸĿ"), donnees);
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(u"inconnu"));
}

TEST(MetaInfo, ClassMetaInformationCarriesItsAncestors) {
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoClasse(nullptr));
  // Requires that no other test registers these classes; otherwise the check that the ancestors
  // arrive with the deepest class would prove nothing.
  for (StringView nom : {u"TNiveauUn", u"TNiveauDeux", u"TNiveauTrois"})
    EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(nom));

  RefPtr<IMetaInfoClasse> trois = TSingletonMetaInfo::GetMetaInfoClasse(ClasseDe<TNiveauTrois>());
  // Just the deepest class was asked for, yet the whole chain is there, with names in upper case.
  EXPECT_EQ(Lignee(trois), (std::vector<String>{u"TNIVEAUTROIS", u"TNIVEAUDEUX", u"TNIVEAUUN", u"TOBJECT"}));
  EXPECT_EQ(trois->GetClasse(), ClasseDe<TNiveauTrois>());
  EXPECT_EQ(trois->GetMetaInfoClasseParent()->GetClasse(), ClasseDe<TNiveauDeux>());
  EXPECT_EQ(trois->GetMetaInfoClasseParent()->GetMetaInfoClasseParent()->GetMetaInfoClasseParent()->GetClasse(),
            ClasseRacine());

  // Every ancestor is registered, once, and found by name.
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoClasse(ClasseDe<TNiveauDeux>()), trois->GetMetaInfoClasseParent());
  RefPtr<IMetaInfo> parNom = TSingletonMetaInfo::GetMetaInfoParNom(u"tniveauun");
  ASSERT_TRUE(parNom);
  EXPECT_EQ(QueryRef<IMetaInfoClasse>(parNom)->GetClasse(), ClasseDe<TNiveauUn>());
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoClasse(ClasseDe<TNiveauTrois>()), trois);

  RefPtr<ICacheGuid> cache = QueryRef<ICacheGuid>(trois);
  // A class has no GUID of its own: it answers the null GUID and 0, where the value type above
  // answered its GUID and 1.
  EXPECT_TRUE(cache->GetGuid().IsNull());
  EXPECT_EQ(cache->GetEntier(), 0);
}

TEST(MetaInfo, ReaderFindsTheClassByNameAndInstantiatesIt) {
  RefPtr<IMetaInfoClasse> declaree = RecenserClasse<TErreur>();
  RefPtr<IInstanciateur> premier = QueryRef<IInstanciateur>(declaree);
  ASSERT_TRUE(premier);
  RecenserClasse<TErreur>();  // a second declaration keeps the first factory
  // premier is still held, so equality means the very same factory and not a new one at a reused
  // address.
  EXPECT_EQ(QueryRef<IInstanciateur>(declaree), premier);

  RefPtr<IMetaInfo> meta = TSingletonMetaInfo::GetMetaInfoParNom(u"terreur");
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->GetNom(), u"TERREUR");
  RefPtr<IInstanciateur> instanciateur = QueryRef<IInstanciateur>(meta);
  ASSERT_TRUE(instanciateur);

  RefPtr<IInterface> objet = instanciateur->InstancierInterface();
  ASSERT_TRUE(objet);
  // Counts on no TErreur being alive when the test starts.
  EXPECT_EQ(TErreur::Crees, 1);
  auto* erreur = dynamic_cast<TErreur*>(objet.get());
  ASSERT_NE(erreur, nullptr);
  EXPECT_EQ(erreur->CompteReferences(), 1);
  // The object knows its own class meta-information.
  RefPtr<IAvecMetaInfoClasse> avecMeta = QueryRef<IAvecMetaInfoClasse>(objet);
  EXPECT_EQ(Lignee(avecMeta->GetMetaInfoClasse()), (std::vector<String>{u"TERREUR", u"TOBJETINTERFACABLE", u"TOBJECT"}));
  // Both references count on the same object, so both must go before it is destroyed.
  avecMeta = nullptr;
  objet = nullptr;
  EXPECT_EQ(TErreur::Crees, 0);

  // Instancier hands out an object not counted yet.
  IInterface* brut = instanciateur->Instancier();
  EXPECT_EQ(dynamic_cast<TErreur*>(brut)->CompteReferences(), 0);
  // No reference was ever taken, so no release will free it; the caller has to.
  dynamic_cast<TErreur*>(brut)->Free();
  EXPECT_EQ(TErreur::Crees, 0);

  // A factory that makes nothing answers an empty interface.
  EXPECT_FALSE(New<TInstanciateurVide>()->InstancierInterface());
}

TEST(MetaInfo, SharedNamesBecomeAmbiguous) {
  RefPtr<IMetaInfoClasse> a = TSingletonMetaInfo::GetMetaInfoClasse(ClasseDe<un::THomonyme>());
  // The class description is wrapped as an IMetaInfo reference because the lookup by name returns
  // that type.
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoParNom(u"THomonyme"), RefPtr<IMetaInfo>(a.get()));
  RefPtr<IMetaInfoClasse> b = TSingletonMetaInfo::GetMetaInfoClasse(ClasseDe<deux::THomonyme>());
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetNom(), b->GetNom());
  // With two candidates the lookup answers nothing and does not pick one; the lookup by class
  // below still tells them apart.
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(u"THomonyme"));
  EXPECT_EQ(TSingletonMetaInfo::GetMetaInfoClasse(ClasseDe<deux::THomonyme>()), b);

  // A value type registered under an existing class's name.
  TSingletonMetaInfo::GetMetaInfoClasse(ClasseDe<TNomRepris>());
  ASSERT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(u"TNomRepris"));
  // The name differs only in case, so it clashes with the class just registered.
  TSingletonMetaInfo::GetMetaInfo("{3C0A2B7E-5D41-4F3A-9C58-0E1F2A3B4C60}"_guid, u"tnomrepris");
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(u"TNomRepris"));
}

TEST(MetaInfo, MetaInformationObjectsKnowTheirOwnClass) {
  RefPtr<IMetaInfo> valeur = TSingletonMetaInfo::GetMetaInfo("{3C0A2B7E-5D41-4F3A-9C58-0E1F2A3B4C61}"_guid, u"VALEUR");
  // A description is itself an object with a class, and is described through the same registry.
  EXPECT_EQ(Lignee(QueryRef<IAvecMetaInfoClasse>(valeur)->GetMetaInfoClasse()),
            (std::vector<String>{u"TMETAINFO", u"TOBJETINTERFACABLEEXTENSIBLE", u"TOBJETINTERFACABLE", u"TOBJECT"}));
  RefPtr<IMetaInfoClasse> classe = TSingletonMetaInfo::GetMetaInfoClasse(ClasseDe<TClasseRegardee>());
  EXPECT_EQ(QueryRef<IAvecMetaInfoClasse>(classe)->GetMetaInfoClasse()->GetNom(), u"TMETAINFOCLASSE");
}

TEST(MetaInfo, EarlyFinalisationEmptiesTheRegistry) {
  {
    TSectionMetaInfo section;  // the section nests with the lookups' own locking
    RecenserClasse<TErreur>();
  }
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  EXPECT_EQ(TClasseFinalisable::NombreRecenses(cfFinalisationPrecoce), 0u);
  // This lookup creates an empty registry again, hence the count of 1 on the next line.
  EXPECT_FALSE(TSingletonMetaInfo::GetMetaInfoParNom(u"TErreur"));
  EXPECT_EQ(TClasseFinalisable::NombreRecenses(cfFinalisationPrecoce), 1u);
  EXPECT_EQ(RecenserClasse<TErreur>()->GetNom(), u"TERREUR");
}

TEST(MetaInfo, SetSizes) {
  // The expected size is max/8 - min/8 + 1 bytes, with integer division: 5..17 gives 2 - 0 + 1 =
  // 3, and 8..15 gives 1. Rounding takes 3 to 4 and 6 (0..40) to 8, but leaves 9 (0..71) and 32 as
  // they are.
  struct Cas { uint32_t min, max; bool arrondir; uint32_t taille; };
  for (const Cas& c : {Cas{0, 7, false, 1}, Cas{0, 15, false, 2}, Cas{0, 20, false, 3}, Cas{0, 20, true, 4},
                       Cas{0, 255, false, 32}, Cas{0, 255, true, 32}, Cas{0, 40, true, 8}, Cas{0, 63, true, 8},
                       Cas{8, 15, false, 1}, Cas{5, 17, false, 3}, Cas{0, 71, true, 9}}) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << (c.arrondir ? " arrondi" : ""));
    EXPECT_EQ(TailleEnsemble(c.min, c.max, c.arrondir), c.taille);
  }
  // Also proves that the function can be evaluated at compile time.
  static_assert(TailleEnsemble(0, 20, true) == 4);
}

TEST(MetaInfo, GuidFactoryAndOptionAttributes) {
  String a = TNVFactoryGUID::CreateGUID();
  String b = TNVFactoryGUID::CreateGUID();
  // 32 hexadecimal digits, 4 hyphens and 2 braces.
  ASSERT_EQ(a.size(), 38u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, UpperCase(a));
  GUID lu;
  EXPECT_TRUE(TryStringToGUID(a, lu));
  EXPECT_EQ(GUIDToString(lu), a);

  DeclNomOptions nom(u"Options de publication");
  const DeclOption& option = nom;
  EXPECT_EQ(option.Description(), u"Options de publication");
}

}  // namespace
