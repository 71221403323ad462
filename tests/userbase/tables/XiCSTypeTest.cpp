// The generic table of the user base: typed reads, indexes from field names
// (filtered or with a mode per article), the enumerator, the empty article,
// sort fields, and a record without idents.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "tests/userbase/BaseUTIEssai.h"
#include "userbase/tables/XiCSType.h"

using namespace nvtest;

namespace nvtest {

// The indexes and sort fields below name these members in strings, so renaming one means changing
// those strings too. The tests read Rang back after a sort field has filled it.
struct TypeEssaiXiCS {
  NV_FIELDS(TypeEssaiXiCS, (Ident, uint32_t), (Nom, String), (Actif, bool), (Rang, int32_t), (Parent, uint32_t),
            (Niveau, int32_t))
};

struct TypeEssaiSansIdent {
  NV_FIELDS(TypeEssaiSansIdent, (Nom, String), (Valeur, int32_t))
};

}  // namespace nvtest

namespace {

class TXiEssaiCS : public TXiCSType<TypeEssaiXiCS> {
  NV_CLASSE(TXiEssaiCS, TXiCSType<TypeEssaiXiCS>);

 public:
  // The base version runs first, then the indexes are added on top of it. u"Actif" and u"!Actif"
  // split the articles in two by the same Boolean, so an article is in one of these two indexes at
  // a time.
  void ApresConstruction() override {
    TXiCSType::ApresConstruction();
    ParNom = CreerIndex(true, {u"Nom"});
    Inactifs = CreerIndex(true, {u"Nom"}, u"!Actif");
    Actifs = CreerIndex(false, {u"Nom"}, u"Actif");
    ParMethode = CreerIndexParMethode(TProcModeIndex_(this, &TXiEssaiCS::Mode), {u"Niveau"});
  }
  // Niveau starts at -1 because Mode would index 0 as a unique level: two articles left at 0 would
  // then collide in ParMethode.
  TypeEssaiXiCS ArticleVide() const override {
    TypeEssaiXiCS a = TXiCSType::ArticleVide();
    a.Actif = true;
    a.Niveau = -1;
    return a;
  }
  TIndex *ParNom = nullptr, *Inactifs = nullptr, *Actifs = nullptr, *ParMethode = nullptr;

 private:
  // Negative levels are not indexed; the others are unique.
  TypeModeIndexation Mode(const void* c) {
    return static_cast<const TypeEssaiXiCS*>(c)->Niveau < 0 ? modeNonIndexe : modeUnique;
  }
};

class XiCSTypeTest : public ::testing::Test {
 protected:
  void TearDown() override { table->Free(); }
  // Starting from ArticleVide leaves Rang and Parent at the table's defaults. The number returned
  // is the one the tests use to read, change or delete the article.
  uint32_t Creer(const char16_t* nom, bool actif, int32_t niveau = -1) {
    TypeEssaiXiCS a = table->ArticleVide();
    a.Nom = nom;
    a.Actif = actif;
    a.Niveau = niveau;
    return table->CreerArticle(a);
  }
  // GoogleTest builds a new fixture for each test, so each starts on a table of its own; the
  // pointer is raw, hence the Free in TearDown.
  TXiEssaiCS* table = NewObject<TXiEssaiCS>();
};

}  // namespace

TEST_F(XiCSTypeTest, TypedReadsOfLiveAndMissingNumbers) {
  const uint32_t n = Creer(u"Alpha", true);
  TypeEssaiXiCS a;
  // Leftover text shows that a failed read blanks the record instead of leaving the old content in
  // it.
  a.Nom = u"restes";
  EXPECT_FALSE(table->TryGetArticle(0, a));
  EXPECT_EQ(a.Nom, u"");
  EXPECT_EQ(a.Ident, 0u);
  EXPECT_FALSE(table->TryGetArticle(n + 1, a));
  EXPECT_TRUE(table->TryGetArticle(n, a));
  EXPECT_EQ(a.Nom, u"Alpha");
  // Starts non-null, so the nullptr seen after the failed call must have been written by it.
  const TypeEssaiXiCS* p = &a;
  EXPECT_FALSE(table->TryGetArticlePtr(0, p));
  EXPECT_EQ(p, nullptr);
  ASSERT_TRUE(table->TryGetArticlePtr(n, p));
  EXPECT_EQ(p, &table->GetArticle(n));  // the stored article itself
  AttendreErreur<EExceptionArticleInexistant>([&] { table->GetArticle(7); }, u"Article inexistant");
  // The second argument decides what a missing number gives: 0 returns null, 1 throws, 2 returns a
  // non-null pointer.
  EXPECT_EQ(table->GetArticleXi(7, 0), nullptr);
  EXPECT_THROW(table->GetArticleXi(7, 1), EExceptionArticleInexistant);
  EXPECT_NE(table->GetArticleXi(7, 2), nullptr);
}

TEST_F(XiCSTypeTest, FilteredIndexesHoldOnlyTheArticlesOfTheirBooleanAndTakeNoPartInOthersUniqueness) {
  // The names are created in alphabetical order, so the lists expected below are the same whether
  // read by name or by number.
  const uint32_t a = Creer(u"Alpha", true), b = Creer(u"Bravo", false), c = Creer(u"Charlie", false),
                 d = Creer(u"Delta", true);
  EXPECT_EQ(table->Inactifs->GetNumeros(), (std::vector<uint32_t>{b, c}));
  EXPECT_EQ(table->Actifs->GetNumeros(), (std::vector<uint32_t>{a, d}));
  TypeEssaiXiCS cle = TXiEssaiCS::Cle();
  // Only Nom is filled in, the field both indexes are built on. Alpha is active, so Inactifs
  // answers 0, which means not found.
  cle.Nom = u"Alpha";
  EXPECT_EQ(table->Inactifs->Chercher(cle), 0u);
  EXPECT_EQ(table->Actifs->Chercher(cle), a);
  // A change of the Boolean moves the article between the two.
  TypeEssaiXiCS m = table->GetArticle(a);
  // m is a copy: the stored article and the indexes change only when ModifierArticle is called.
  m.Actif = false;
  table->ModifierArticle(a, m);
  EXPECT_EQ(table->Inactifs->GetNumeros(), (std::vector<uint32_t>{a, b, c}));
  EXPECT_EQ(table->Actifs->GetNumeros(), (std::vector<uint32_t>{d}));
}

TEST_F(XiCSTypeTest, AnIndexByMethodAsksTheTableForEachArticlesMode) {
  const uint32_t a = Creer(u"A", true, 3);
  Creer(u"B", true, -1);
  Creer(u"C", true, -1);  // two unindexed articles may share a level
  // Level 3 is already held by A. The index is read after the refusal to show that D left no entry
  // in it.
  EXPECT_THROW(Creer(u"D", true, 3), EExceptionCreationImpossible);
  EXPECT_EQ(table->ParMethode->GetNumeros(), (std::vector<uint32_t>{a}));
  TypeEssaiXiCS cle = TXiEssaiCS::Cle();
  cle.Niveau = 3;
  TypeEssaiXiCS lu;
  EXPECT_EQ(table->ParMethode->ChercherEtLire(cle, 0, lu), a);
  EXPECT_EQ(lu.Nom, u"A");
  // B and C do have level -1, but Mode kept them out of the index. The search gives 0 and also
  // blanks lu, which still held A.
  cle.Niveau = -1;
  EXPECT_EQ(table->ParMethode->ChercherEtLire(cle, 0, lu), 0u);
  EXPECT_EQ(lu.Nom, u"");
}

TEST_F(XiCSTypeTest, TheEnumeratorWalksTheLiveArticlesInNumberOrder) {
  const uint32_t a = Creer(u"A", true), b = Creer(u"B", true), c = Creer(u"C", true);
  table->SupprimerArticles(std::vector<uint32_t>{b});
  std::vector<String> noms;
  for (const TypeEssaiXiCS& x : table->GetEnumerator()) noms.push_back(x.Nom);
  EXPECT_EQ(noms, (std::vector<String>{u"A", u"C"}));
  // A new enumerator stands before the first article, so MoveNext comes before Numero or Current.
  // It is left on A while C is deleted, and still stops at C's number afterwards.
  TEnumerateurXi<TypeEssaiXiCS> e = table->GetEnumerator();
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Numero(), a);
  // An article deleted during the walk reads as the default article.
  table->SupprimerArticles(std::vector<uint32_t>{c});
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Numero(), c);
  EXPECT_EQ(e.Current().Nom, u"");
  EXPECT_FALSE(e.MoveNext());
  // Through the interface of typed tables.
  IXiType<TypeEssaiXiCS>* typee = table;
  TEnumerateurXi<TypeEssaiXiCS> f = typee->GetEnumerator();
  ASSERT_TRUE(f.MoveNext());
  EXPECT_EQ(f.Current().Nom, u"A");
}

TEST_F(XiCSTypeTest, TheEmptyArticlePreparesReadArticlesAndSortFieldsRankByTheirOrder) {
  // The temporary article is obtained from the table and must go back through
  // LibererArticleTemporaire. InitialiserContenu gives it the values of the overridden
  // ArticleVide.
  void* tampon = table->AllouerArticleTemporaire();
  table->InitialiserContenu(tampon);
  EXPECT_TRUE(static_cast<TypeEssaiXiCS*>(tampon)->Actif);
  EXPECT_EQ(static_cast<TypeEssaiXiCS*>(tampon)->Niveau, -1);
  table->LibererArticleTemporaire(tampon);

  // Created out of alphabetical order so that rank and number differ: Alpha is the second article
  // made but must get rank 1.
  const uint32_t c = Creer(u"Charlie", true), a = Creer(u"Alpha", true), b = Creer(u"Bravo", true);
  RefPtr<IChampTri> tri = table->CreerChampTri(u"Rang", [](const void* x, const void* y) {
    return static_cast<const TypeEssaiXiCS*>(x)->Nom.compare(static_cast<const TypeEssaiXiCS*>(y)->Nom);
  });
  tri->MettreAJour();
  EXPECT_EQ(table->GetArticle(a).Rang, 1);
  EXPECT_EQ(table->GetArticle(b).Rang, 2);
  EXPECT_EQ(table->GetArticle(c).Rang, 3);
  // In tree order: Bravo under Charlie comes right after it.
  TypeEssaiXiCS m = table->GetArticle(b);
  m.Parent = c;
  table->ModifierArticle(b, m);
  RefPtr<IChampTri> arbre = table->CreerChampTriAvecParente(u"Rang", u"Parent", [](const void* x, const void* y) {
    return static_cast<const TypeEssaiXiCS*>(x)->Nom.compare(static_cast<const TypeEssaiXiCS*>(y)->Nom);
  });
  arbre->MettreAJour();
  // By name alone Bravo would be 2 and Charlie 3. With Bravo under Charlie, the roots Alpha and
  // Charlie are ranked first against each other, and Bravo follows its parent.
  EXPECT_EQ(table->GetArticle(a).Rang, 1);
  EXPECT_EQ(table->GetArticle(c).Rang, 2);
  EXPECT_EQ(table->GetArticle(b).Rang, 3);
  // Nom is a String, whereas the calls that work name the int32_t field Rang. The refusal comes at
  // creation, before any MettreAJour.
  EXPECT_THROW(table->CreerChampTri(u"Nom", nullptr), EExceptionErreurCreationIndex);
}

TEST(XiCSTypeSansIdent, ATableWithoutIdentHasNoIdentIndexAndCreatesArticlesWithoutIdents) {
  auto* table = NewObject<TXiCSType<TypeEssaiSansIdent>>();
  EXPECT_FALSE(table->AvecIndexIdent());
  TypeEssaiSansIdent a;
  a.Nom = u"un";
  const uint32_t n = table->CreerArticle(a);
  EXPECT_EQ(table->GetArticle(n).Nom, u"un");
  // 0 stands for no ident, both for the article and for the last ident given.
  EXPECT_EQ(table->IdentDeNumero(n), 0u);
  EXPECT_EQ(table->DernierIdent(), 0u);
  table->Free();
}

TEST(XiCSTypeGroupes, TheGroupsTablePreparesReadArticlesWithItsDefaults) {
  TBaseUTITenue base;
  void* tampon = base->Groupes->AllouerArticleTemporaire();
  base->Groupes->InitialiserContenu(tampon);
  const auto* g = static_cast<const TypeGroupeUtilisateurs*>(tampon);
  EXPECT_EQ(g->Autorisations, GA_Modif);
  EXPECT_EQ(g->DelaiDeconnexion, 7200u);
  EXPECT_TRUE(g->Synchronise);
  base->Groupes->LibererArticleTemporaire(tampon);
  // The 21 tables, in the order the base makes them.
  EXPECT_EQ(base->NombreTables(), 21);
  // Positions count from 0, so the last of the 21 tables is at 20.
  EXPECT_EQ(base->Table(0), base->Comptes);
  EXPECT_EQ(base->Table(12), base->Utilisateurs);
  EXPECT_EQ(base->Table(20), base->Sources);
}
