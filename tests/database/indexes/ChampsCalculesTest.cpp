/*
 * Checks fields of a table's articles that are computed from the articles themselves: a rank given
 * by a comparer, with or without a parent tree, and a boolean given by a predicate. Each test
 * fills a table, creates a calculator on one of its fields, calls MettreAJour, then reads the
 * articles back. A counting hook on the table tells how many articles were really written, since
 * an update has to leave correct values alone. The calculators that follow parents are also given
 * a cycle, which must be refused with no article changed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "database/indexes/ChampsCalcules.h"
#include "database/indexes/Xi.h"
#include "serialisation/types/InfosChamps.h"
#include "tests/database/ArticlesEssai.h"
#include "tests/support/TestSupport.h"

using nvtest::Fiche;
using nvtest::TypeFicheEssai;

namespace {

using TFiches = TXi<TypeFicheEssai>;

// Three-way comparison: negative, zero or positive, as the rank calculators expect.
int32_t ParNomChamp(const TypeFicheEssai& a, const TypeFicheEssai& b) { return a.Nom.compare(b.Nom); }

// Counts the changes that reach the table.
class THookCompteur : public THookXi {
  NV_CLASSE(THookCompteur, THookXi);

 public:
  using THookXi::THookXi;
  void ApresModification(uint32_t) override { ++Modifications; }
  // No state is saved for a level, so Rollback and Commit have nothing to do and the count never
  // goes back down.
  std::unique_ptr<TSauvegardeHookXi> InitTrans() override { return nullptr; }
  void Rollback(TSauvegardeHookXi*) override {}
  void Commit(TSauvegardeHookXi*) override {}
  int32_t Modifications = 0;
};

// Ranks are listed by article number, not by rank: {3, 1, 2} means that article 1 is third.
std::vector<int32_t> Rangs(TFiches& t) {
  std::vector<int32_t> r;
  for (uint32_t n : t.Numeros()) r.push_back(t.GetArticle(n).Rang);
  return r;
}

TEST(ChampTri, RanksThatFollowTheOrderAreLeftAndABrokenOrderIsRewritten) {
  auto* t = NewObject<TFiches>();
  auto* compteur = NewObject<THookCompteur>(t);
  t->AjouterHook(compteur);
  TypeFicheEssai a = Fiche(u"a"), b = Fiche(u"b"), c = Fiche(u"c");
  a.Rang = 1;
  b.Rang = 5;
  c.Rang = 9;
  t->Ajouter(a);
  t->Ajouter(b);
  t->Ajouter(c);
  RefPtr<IChampTri> tri = t->CreerChampTri(u"Rang", &ParNomChamp);
  tri->MettreAJour();
  // The ranks 1, 5, 9 have gaps but already rise in name order, so nothing is written.
  EXPECT_EQ(compteur->Modifications, 0);
  EXPECT_EQ(Rangs(*t), (std::vector<int32_t>{1, 5, 9}));

  t->Modifier(1, Fiche(u"z"));
  // Modifier has itself been counted, so the counter restarts to measure the update alone.
  compteur->Modifications = 0;
  tri->MettreAJour();
  // The names are now z, b, c and the expected order b, c, z. All three ranks are renumbered from
  // 1: b goes from 5 to 1, c from 9 to 2, and z takes 3.
  EXPECT_EQ(compteur->Modifications, 3);
  EXPECT_EQ(Rangs(*t), (std::vector<int32_t>{3, 1, 2}));

  // A new article invalidates the order last computed.
  t->Ajouter(Fiche(u"b0"));
  tri->MettreAJour();
  // "b0" falls between "b" and "c": b is 1, b0 is 2, c is 3 and z is 4, which by article number
  // reads {4, 1, 3, 2}.
  EXPECT_EQ(Rangs(*t), (std::vector<int32_t>{4, 1, 3, 2}));
  // A rank needs a numeric field; the text field Nom is refused at creation, before any update.
  EXPECT_THROW(t->CreerChampTri(u"Nom", &ParNomChamp), EExceptionErreurCreationIndex);
  t->Free();
}

TEST(ChampTriAvecParente, ATreeIsRankedDepthFirstWithSiblingsByTheComparer) {
  auto* t = NewObject<TFiches>();
  const uint32_t r = t->Ajouter(Fiche(u"R"));
  const uint32_t c2 = t->Ajouter(Fiche(u"C2", 0, false, r));
  const uint32_t g = t->Ajouter(Fiche(u"G"));
  const uint32_t c1 = t->Ajouter(Fiche(u"C1", 0, false, r));
  // G was added before its parent C1, whose number was not yet known, so the link is set
  // afterwards. It also makes a child's number lower than its parent's.
  t->Modifier(g, Fiche(u"G", 0, false, c1));
  const uint32_t seul = t->Ajouter(Fiche(u"A seul"));  // a root of its own, its own parent
  t->Modifier(seul, Fiche(u"A seul", 0, false, seul));
  RefPtr<IChampTri> tri = t->CreerChampTriAvecParente(u"Rang", u"Parent", &ParNomChamp);
  // The roots are "A seul" and "R", in that order by name. Under R, C1 comes before C2 and brings
  // its child G with it, giving A seul 1, R 2, C1 3, G 4, C2 5.
  tri->MettreAJour();
  EXPECT_EQ(t->GetArticle(seul).Rang, 1);
  EXPECT_EQ(t->GetArticle(r).Rang, 2);
  EXPECT_EQ(t->GetArticle(c1).Rang, 3);
  EXPECT_EQ(t->GetArticle(g).Rang, 4);
  EXPECT_EQ(t->GetArticle(c2).Rang, 5);
  t->Free();
}

TEST(ChampTriAvecParente, AParentCycleIsRefusedBeforeAnythingIsWritten) {
  auto* t = NewObject<TFiches>();
  const uint32_t a = t->Ajouter(Fiche(u"a"));
  const uint32_t b = t->Ajouter(Fiche(u"b", 0, false, a));
  const uint32_t c = t->Ajouter(Fiche(u"c", 0, false, b));
  // Closes the loop: a has parent c, c has b, and b has a.
  t->Modifier(a, Fiche(u"a", 0, false, c));
  t->Ajouter(Fiche(u"d"));
  RefPtr<IChampTri> tri = t->CreerChampTriAvecParente(u"Rang", u"Parent", &ParNomChamp);
  nvtest::AttendreErreur<EExceptionCycleParente>([&] { tri->MettreAJour(); },
                                                 u"Erreur : cycle dans la parenté des articles");
  // Even d, which is outside the loop, keeps rank 0: the cycle is detected before the first write.
  EXPECT_EQ(Rangs(*t), (std::vector<int32_t>{0, 0, 0, 0}));
  // A parent that designates no article ends the chain.
  t->Modifier(a, Fiche(u"a", 0, false, 99));
  tri->MettreAJour();
  EXPECT_EQ(Rangs(*t), (std::vector<int32_t>{1, 2, 3, 4}));
  t->Free();
}

// Active when the article's value is positive and its parent is active.
struct TCalculActif {
  TFiches* table;
  const TInfoChamp* parent;
  bool operator()(uint32_t, const void* contenu) const {
    const auto* f = static_cast<const TypeFicheEssai*>(contenu);
    if (f->Valeur <= 0) return false;
    // Reads the parent's stored Actif, so the answer is right only if the parent has been computed
    // first. TCalculChampBoolAvecParente has to visit parents before children.
    return f->Parent == 0 || table->GetArticle(f->Parent).Actif;
  }
};

TEST(CalculChampBool, AFieldDependingOnTheParentIsRightAtEveryLevelAfterOneUpdate) {
  auto* t = NewObject<TFiches>();
  // Children before their parents in number order.
  const uint32_t petit = t->Ajouter(Fiche(u"petit-enfant", 1));
  const uint32_t enfant = t->Ajouter(Fiche(u"enfant", 1));
  const uint32_t racine = t->Ajouter(Fiche(u"racine", 1));
  t->Modifier(petit, Fiche(u"petit-enfant", 1, false, enfant));
  t->Modifier(enfant, Fiche(u"enfant", 1, false, racine));
  TInfosChamps* champs = t->GetInfosChamps();
  RefPtr<IMajChampBool> calcul = TCalculChampBoolAvecParente::Creer(
      t, champs->GetInfoChamp(u"Actif"), champs->GetInfoChamp(u"Parent"), TCalculActif{t, nullptr});
  calcul->MettreAJour();
  EXPECT_TRUE(t->GetArticle(racine).Actif);
  EXPECT_TRUE(t->GetArticle(enfant).Actif);
  EXPECT_TRUE(t->GetArticle(petit).Actif);

  TypeFicheEssai r = t->GetArticle(racine);
  // Only the root changes; a single update must carry the false value down two levels.
  r.Valeur = 0;
  t->Modifier(racine, r);
  calcul->MettreAJour();
  EXPECT_FALSE(t->GetArticle(racine).Actif);
  EXPECT_FALSE(t->GetArticle(enfant).Actif);
  EXPECT_FALSE(t->GetArticle(petit).Actif);

  // Without the parent order, only the written changes differ.
  auto* compteur = NewObject<THookCompteur>(t);
  t->AjouterHook(compteur);
  RefPtr<IMajChampBool> simple = TCalculChampBool::Creer(t, champs->GetInfoChamp(u"Actif"),
                                                         [](uint32_t, const void* c) {
                                                           return static_cast<const TypeFicheEssai*>(c)->Valeur > 0;
                                                         });
  simple->MettreAJour();
  // This calculator ignores parents: enfant and petit have a value of 1 and turn true, while
  // racine has 0 and is already false. That is two writes, and the second update adds none.
  EXPECT_EQ(compteur->Modifications, 2);
  simple->MettreAJour();
  EXPECT_EQ(compteur->Modifications, 2);

  // A cycle is refused before anything is written.
  t->Modifier(racine, Fiche(u"racine", 1, false, petit));
  nvtest::AttendreErreur<EExceptionCycleParente>([&] { calcul->MettreAJour(); },
                                                 u"Erreur : cycle dans la parenté des articles");
  // The third change is the Modifier that created the cycle; the refused update added nothing.
  EXPECT_EQ(compteur->Modifications, 3);
  t->Free();
}

}  // namespace
