/*
 * Checks the tables of numbered articles: how numbers are given and reused, batch deletion, reads
 * of missing articles, number offsets, nested transactions, hooks and the index in creation order.
 * Each test makes its table with NewObject and ends it with Free, and one of them checks what Free
 * does to levels still open. THookJournal turns hook calls into lines of text in a vector owned by
 * the test, so whole sequences of calls can be compared. Tests that change the global library
 * options go through a fixture that puts them back. The last test sets random changes against a
 * plain map and a stack of snapshots.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "application/settings/OptionsLibrairies.h"
#include "serialisation/calls/SerialisateursParametres.h"
#include "database/articles/CustomXi.h"
#include "database/transactions/CollectionTransactionnelle.h"
#include "serialisation/calls/InfoServiceInvocable.h"
#include "serialisation/types/InfosChamps.h"
#include "tests/database/ArticlesEssai.h"
#include "tests/support/TestSupport.h"

using nvtest::Fiche;
using nvtest::TTableFiches;
using nvtest::TTablePoints;
using nvtest::TypeFicheEssai;
using nvtest::TypePointEssai;

namespace {

// Restores the library options a test changes.
class OptionsXiEssai : public ::testing::Test {
 protected:
  // The options are global, so a change left behind would reach the tests that follow. The options
  // are put back first, then the offsets are reset, so the next table starts under the default
  // rule.
  void TearDown() override {
    OptionsLibrairies = OptionsLibrairiesParDefaut();
    ReinitialiserDecalagesXi();
  }
};

// A hook that writes down what it is told and refuses on demand.
class THookJournal : public THookXi {
  NV_CLASSE(THookJournal, THookXi);

 public:
  // The journal is borrowed. It must outlive the table as well as the hook, since freeing a table
  // with open levels still writes to it.
  explicit THookJournal(TCustomXi* table, std::vector<std::string>* journal) : THookXi(table), FJournal(journal) {}
  bool AccepteAjout(uint32_t n, const void*) override {
    // Written before the answer is given, so a refused request shows in the journal too.
    Noter("AccepteAjout", n);
    return !RefuserAjout;
  }
  void ApresAjout(uint32_t n) override { Noter("ApresAjout", n); }
  bool AccepteModification(uint32_t n, const void*, const void*) override {
    Noter("AccepteModification", n);
    return !RefuserModification;
  }
  void ApresModification(uint32_t n) override { Noter("ApresModification", n); }
  bool AccepteSuppression(std::span<const uint32_t> numeros) override {
    // For the batch calls the figure is how many articles are concerned, not an article number:
    // "AccepteSuppression 1" means one article.
    Noter("AccepteSuppression", numeros.size());
    return !RefuserSuppression;
  }
  void AvantSuppression(std::span<const uint32_t> numeros) override {
    // The articles are still readable here.
    for (uint32_t n : numeros) EXPECT_TRUE(FTable->Existe(n));
    Noter("AvantSuppression", numeros.size());
  }
  void ApresSuppression(std::span<const uint32_t> numeros) override { Noter("ApresSuppression", numeros.size()); }
  void SurVidage() override { Noter("SurVidage", 0); }
  std::unique_ptr<TSauvegardeHookXi> InitTrans() override {
    Noter("InitTrans", 0);
    // The table hands this object back at Commit or Rollback; the texts written there differ when
    // none comes back, which would make a comparison fail.
    return std::make_unique<TSauvegardeHookXi>();
  }
  void Rollback(TSauvegardeHookXi* s) override { Noter(s ? "Rollback" : "Rollback sans sauvegarde", 0); }
  void Commit(TSauvegardeHookXi* s) override { Noter(s ? "Commit" : "Commit sans sauvegarde", 0); }

  bool RefuserAjout = false;
  bool RefuserModification = false;
  bool RefuserSuppression = false;

 private:
  void Noter(const char* quoi, size_t n) { FJournal->push_back(std::string(quoi) + " " + std::to_string(n)); }
  std::vector<std::string>* FJournal;
};

TEST(CustomXi, NumbersStartAtOneAndAreReusedSmallestFirst) {
  auto* t = NewObject<TTableFiches>();
  EXPECT_EQ(t->Ajout(Fiche(u"a")), 1u);
  EXPECT_EQ(t->Ajout(Fiche(u"b")), 2u);
  EXPECT_EQ(t->Ajout(Fiche(u"c")), 3u);
  EXPECT_TRUE(t->Supprimer(2));
  EXPECT_FALSE(t->Existe(2));
  // The freed 2 is offered before the unused 4: holes are filled before the table grows.
  EXPECT_EQ(t->ProchainNumero(), 2u);
  EXPECT_EQ(t->Ajout(Fiche(u"d")), 2u);
  EXPECT_EQ(t->Lu(2).Nom, u"d");
  EXPECT_EQ(t->GetNombre(), 3);
  t->Free();
}

TEST(CustomXi, DeletingTheTopArticleShrinksTheExtent) {
  auto* t = NewObject<TTableFiches>();
  for (const char16_t* nom : {u"a", u"b", u"c"}) t->Ajout(Fiche(nom));
  EXPECT_TRUE(t->Supprimer(3));
  EXPECT_FALSE(t->Existe(3));
  // No hole is kept for the last article. The extent falls from 3 to 2 and the next number is
  // simply the extent plus one.
  EXPECT_EQ(t->Etendue(), 2);
  EXPECT_EQ(t->ProchainNumero(), 3u);
  EXPECT_EQ(t->Ajout(Fiche(u"e")), 3u);
  t->Free();
}

// The two orders of one batch leave different free positions.
TEST(CustomXi, ABatchLeavesTheFreePositionsOfItsOrder) {
  struct Cas {
    std::initializer_list<uint32_t> lot;
    std::vector<uint32_t> libres;
    int32_t etendue;
    std::vector<uint32_t> suivants;
  };
  // Deleting 2 then 3 leaves both free and the extent at 3. Deleting 3 then 2 brings the extent
  // down to 2 with only 2 free. The next two numbers are 2 and 3 either way, but in the second
  // case 3 comes from growth and not from a free position.
  for (const Cas& c : {Cas{{2, 3}, {2, 3}, 3, {2, 3}}, Cas{{3, 2}, {2}, 2, {2, 3}}}) {
    auto* t = NewObject<TTableFiches>();
    for (const char16_t* nom : {u"a", u"b", u"c"}) t->Ajout(Fiche(nom));
    ASSERT_TRUE(t->Suppr(c.lot));
    std::vector<uint32_t> libres;
    for (int32_t i = 0; i < t->NumerosLibres().Count(); ++i) libres.push_back(t->NumerosLibres()[i]);
    EXPECT_EQ(libres, c.libres);
    EXPECT_EQ(t->Etendue(), c.etendue);
    EXPECT_EQ(t->GetNombre(), 1);
    EXPECT_FALSE(t->Existe(2));
    EXPECT_FALSE(t->Existe(3));
    for (uint32_t attendu : c.suivants) EXPECT_EQ(t->Ajout(Fiche(u"n")), attendu);
    t->Free();
  }
}

TEST(CustomXi, ABatchNamingANumberTwiceDeletesItOnce) {
  auto* t = NewObject<TTableFiches>();
  for (const char16_t* nom : {u"a", u"b", u"c", u"d"}) t->Ajout(Fiche(nom));
  // Taken before the deletion so that the check rests on the difference. Three numbers are named
  // but two articles go, hence minus 2; releasing the storage of 2 twice could give one place to
  // two later articles.
  const int32_t alloues = t->NombreArticlesAlloues();
  ASSERT_TRUE(t->Suppr({2, 3, 2}));
  EXPECT_EQ(t->GetNombre(), 2);
  EXPECT_EQ(t->NombreArticlesAlloues(), alloues - 2);
  // Two new articles get storage of their own: changing one leaves the other.
  const uint32_t x = t->Ajout(Fiche(u"x"));
  const uint32_t y = t->Ajout(Fiche(u"y"));
  EXPECT_NE(x, y);
  t->Modif(x, Fiche(u"x2"));
  EXPECT_EQ(t->Lu(y).Nom, u"y");
  EXPECT_EQ(t->GetNumeros(), (std::vector<uint32_t>{1, 2, 3, 4}));
  t->Free();
}

TEST(CustomXi, AMissingNumberDeletesNothingAndReadsTheEmptyRecord) {
  auto* t = NewObject<TTableFiches>();
  t->Ajout(Fiche(u"a", 5));
  // Number 7 does not exist, so the whole batch fails and 1 stays: a batch is all or nothing. A
  // missing number gives status -3 for a deletion and -4 for a change.
  EXPECT_FALSE(t->Suppr({1, 7}));
  EXPECT_EQ(t->DernierStatut(), -3);
  EXPECT_TRUE(t->Existe(1));
  EXPECT_FALSE(t->Modif(9, Fiche(u"z")));
  EXPECT_EQ(t->DernierStatut(), -4);
  // Filled beforehand, so the test shows that a failed read overwrites the caller's record with
  // the empty one instead of leaving it alone.
  TypeFicheEssai lu = Fiche(u"garbage", 99);
  EXPECT_FALSE(t->Lire(0, &lu));
  EXPECT_EQ(lu.Nom, u"");
  EXPECT_EQ(lu.Valeur, 0);
  // The second argument chooses the answer for a missing number: 0 gives null, 2 gives the default
  // article, whose number is 0, and 1 throws.
  EXPECT_EQ(t->GetArticle(9, 0), nullptr);
  EXPECT_EQ(t->GetArticle(9, 2)->FNumero, 0u);
  EXPECT_THROW(t->GetArticle(9, 1), EExceptionArticleInexistant);
  t->Free();
}

TEST_F(OptionsXiEssai, FixedOffsetsStartAt11000AndNumbersAtOrBelowDesignateNothing) {
  OptionsLibrairies.xi.decalagenumeros = cDecalageFixe;
  // The reset must follow the change of option, so that the tables made next take their offsets
  // from the start under the new rule.
  ReinitialiserDecalagesXi();
  auto* t = NewObject<TTableFiches>();
  auto* u = NewObject<TTablePoints>();
  EXPECT_EQ(t->Decalage(), 11000u);
  // Offsets go by order of creation in steps of 1000, so the ranges of the two small tables do not
  // meet and a number of one designates nothing in the other.
  EXPECT_EQ(u->Decalage(), 12000u);
  EXPECT_EQ(t->Ajout(Fiche(u"a")), 11001u);
  // In turn: zero, the offset itself, a number without the offset, and the one just past the last
  // article.
  for (uint32_t n : {0u, 11000u, 1u, 11002u}) EXPECT_FALSE(t->Existe(n)) << n;
  EXPECT_TRUE(t->Existe(11001));
  EXPECT_EQ(u->Ajout(TypePointEssai{1, 2}), 12001u);
  EXPECT_FALSE(t->Existe(12001));
  t->Free();
  u->Free();
}

TEST_F(OptionsXiEssai, RandomOffsetsAreThousandsAboveTenThousand) {
  OptionsLibrairies.xi.decalagenumeros = cDecalageAleatoire;
  ReinitialiserDecalagesXi();
  auto* t = NewObject<TTablePoints>();
  // The draw varies, so only its form is checked: a multiple of 1000 from 11000 to 109000, which
  // allows 99 values.
  EXPECT_EQ(t->Decalage() % 1000, 0u);
  EXPECT_GE(t->Decalage(), 11000u);
  EXPECT_LE(t->Decalage(), 109000u);
  t->Free();
}

TEST_F(OptionsXiEssai, TheMissingArticleMessageNamesTheTableInDebugMode) {
  auto* t = NewObject<TTableFiches>();
  EXPECT_EQ(nvtest::MessageLeve([&] { t->GetArticle(4, 1); }), u"Article inexistant");
  // The option is read when the exception is made: the same table, already created, changes its
  // message at once.
  OptionsLibrairies.debug = true;
  EXPECT_EQ(nvtest::MessageLeve([&] { t->GetArticle(4, 1); }), u"TTableEssai<nvtest::TypeFicheEssai> Article inexistant");
  try {
    t->GetArticle(4, 1);
  } catch (const EExceptionArticleInexistant& e) {
    EXPECT_EQ(e.Table(), t);
    EXPECT_EQ(e.Numero(), 4u);
  }
  t->Free();
}

TEST(CustomXi, TwoLevelsOpenedBeforeAChangeShareItUntilTheOuterRollback) {
  auto* t = NewObject<TTableFiches>();
  const uint32_t n = t->Ajout(Fiche(u"avant", 1));
  t->InitTrans();
  t->InitTrans();
  t->Modif(n, Fiche(u"après", 2));
  // The two opened levels had nothing to save until the change, so one saved state serves for
  // both. The inner commit therefore makes nothing final, and the outer rollback brings "avant"
  // back.
  EXPECT_EQ(t->NbNiveauxMaterialises(), 1);
  t->Commit();
  EXPECT_TRUE(t->EnTransaction());
  t->Rollback();
  EXPECT_EQ(t->Lu(n).Nom, u"avant");
  EXPECT_FALSE(t->EnTransaction());
  EXPECT_EQ(t->NombreCopiesSauvees(), 0);
  t->Free();
}

TEST(CustomXi, AnInnerRollbackThenAnOuterCommitKeepsOnlyTheFirstChange) {
  auto* t = NewObject<TTableFiches>();
  const uint32_t n = t->Ajout(Fiche(u"zéro", 0));
  t->InitTrans();
  t->Modif(n, Fiche(u"un", 1));
  t->InitTrans();
  t->Modif(n, Fiche(u"deux", 2));
  const uint32_t cree = t->Ajout(Fiche(u"créé"));
  EXPECT_EQ(t->NbNiveauxMaterialises(), 2);
  // Takes back "deux" and the created article but stops at the state of the second InitTrans,
  // which is "un". The commit that follows keeps that value.
  t->Rollback();
  EXPECT_FALSE(t->Existe(cree));
  t->Commit();
  EXPECT_EQ(t->Lu(n).Nom, u"un");
  EXPECT_EQ(t->GetNombre(), 1);
  EXPECT_EQ(t->NombreCopiesSauvees(), 0);
  // Once the last level is closed, the article must carry no mark of it, or a later transaction
  // could take it for one already saved.
  EXPECT_EQ(t->GetArticle(n, 1)->FMarque, 0);
  t->Free();
}

TEST(CustomXi, AnArticleCreatedAndChangedInALevelHasNoSavedCopyAndGoesOnRollback) {
  auto* t = NewObject<TTableFiches>();
  t->InitTrans();
  const uint32_t n = t->Ajout(Fiche(u"neuf"));
  t->Modif(n, Fiche(u"changé"));
  // An article born in the level has no former content to restore; undoing it means removing it,
  // so no copy is made even when it is changed.
  EXPECT_EQ(t->NombreCopiesSauvees(), 0);
  t->Rollback();
  EXPECT_FALSE(t->Existe(n));
  EXPECT_EQ(t->GetNombre(), 0);
  EXPECT_EQ(t->NombreArticlesAlloues(), 1);  // the default article
  t->Free();
}

TEST(CustomXi, AnArticleChangedThenDeletedComesBackWithItsFormerContent) {
  auto* t = NewObject<TTableFiches>();
  for (const char16_t* nom : {u"a", u"b", u"c"}) t->Ajout(Fiche(nom));
  t->InitTrans();
  t->Modif(2, Fiche(u"b2", 7));
  t->Supprimer(2);
  t->Supprimer(3);
  // The free positions are part of what a rollback restores: 2 is next while the deletions stand,
  // and 4 is next again once they are undone.
  EXPECT_EQ(t->ProchainNumero(), 2u);
  t->Rollback();
  EXPECT_EQ(t->GetNumeros(), (std::vector<uint32_t>{1, 2, 3}));
  // The saved copy dates from the first change of the level, so "b" returns and not the "b2" that
  // was deleted.
  EXPECT_EQ(t->Lu(2).Nom, u"b");
  EXPECT_EQ(t->Lu(3).Nom, u"c");
  EXPECT_EQ(t->ProchainNumero(), 4u);
  EXPECT_EQ(t->NombreCopiesSauvees(), 0);
  t->Free();
}

TEST(CustomXi, ClearingAThousandArticlesRollsBackToTheSameThousandInOrder) {
  auto* t = NewObject<TTableFiches>();
  for (int32_t i = 0; i < 1000; ++i) t->Ajout(Fiche(u"f" + IntToStr(i), i));
  // Leaves a hole before the level opens, so the rollback has to restore the free position as well
  // as the 999 articles.
  t->Supprimer(500);
  t->InitTrans();
  t->Vider();
  EXPECT_EQ(t->GetNombre(), 0);
  // Inside the level the emptied table numbers from 1 again, over an article that the rollback
  // must bring back.
  EXPECT_EQ(t->Ajout(Fiche(u"après")), 1u);
  t->Rollback();
  ASSERT_EQ(t->GetNombre(), 999);
  std::vector<uint32_t> numeros = t->GetNumeros();
  for (int32_t i = 0, k = 0; i < 1000; ++i) {
    // Index 499 held number 500, the one deleted. From there k runs one behind i: position 499 of
    // the list holds number 501.
    if (i == 499) continue;
    ASSERT_EQ(numeros[static_cast<size_t>(k)], static_cast<uint32_t>(i + 1));
    EXPECT_EQ(t->Lu(static_cast<uint32_t>(i + 1)).Valeur, i);
    ++k;
  }
  EXPECT_EQ(t->ProchainNumero(), 500u);
  t->Free();
}

TEST(CustomXi, ClearingOutsideATransactionEmptiesEverything) {
  auto* t = NewObject<TTableFiches>();
  for (int32_t i = 0; i < 30; ++i) t->Ajout(Fiche(u"f", i));
  t->Vider();
  EXPECT_EQ(t->GetNombre(), 0);
  EXPECT_EQ(t->ProchainNumero(), 1u);
  // The one that remains is the default article, which is also what the read of the missing number
  // 1 returns.
  EXPECT_EQ(t->NombreArticlesAlloues(), 1);
  EXPECT_EQ(t->Lu(1).Nom, u"");
  EXPECT_EQ(t->Ajout(Fiche(u"x")), 1u);
  t->Free();
}

TEST(CustomXi, HooksAreAskedInOrderAndARefusalChangesNothing) {
  std::vector<std::string> journal;
  auto* t = NewObject<TTableFiches>();
  auto* h1 = NewObject<THookJournal>(t, &journal);
  auto* h2 = NewObject<THookJournal>(t, &journal);
  t->AjouterHook(h1);
  t->AjouterHook(h2);
  t->Ajout(Fiche(u"a"));
  // Every hook is asked before any is told, so no hook hears of an addition that a later one could
  // still refuse.
  EXPECT_EQ(journal, (std::vector<std::string>{"AccepteAjout 1", "AccepteAjout 1", "ApresAjout 1", "ApresAjout 1"}));

  journal.clear();
  h2->RefuserAjout = true;
  // Opened here so that the refusals below can be seen to leave the level pending, with nothing
  // saved for it.
  t->InitTrans();
  // A refused addition returns 0, which is no valid number. The status tells the refusals apart:
  // -2 for an addition, -5 for a change, -6 for a deletion.
  EXPECT_EQ(t->Ajout(Fiche(u"b")), 0u);
  EXPECT_EQ(t->DernierStatut(), -2);
  EXPECT_EQ(t->HookRefusant(), h2);
  EXPECT_EQ(t->HooksRefusantAjout(nullptr), std::vector<THookXi*>{h2});
  // The level stays pending: nothing materialised.
  EXPECT_EQ(t->NbTransEnAttente(), 1);
  EXPECT_EQ(t->NbNiveauxMaterialises(), 0);

  h2->RefuserAjout = false;
  h1->RefuserModification = true;
  EXPECT_FALSE(t->Modif(1, Fiche(u"a2")));
  EXPECT_EQ(t->DernierStatut(), -5);
  EXPECT_EQ(t->HookRefusant(), h1);
  EXPECT_EQ(t->Lu(1).Nom, u"a");

  journal.clear();
  h1->RefuserSuppression = true;
  // A refused batch deletes nothing and says so, naming the hook, whether
  // it names its number once or twice.
  journal.clear();
  // The lot {1, 1} also appears as "AccepteSuppression 1" in the journal: repeats are dropped
  // before the hooks are asked.
  const std::vector<uint32_t> lots[] = {{1}, {1, 1}};
  for (const std::vector<uint32_t>& lot : lots) {
    EXPECT_FALSE(t->SupprimerNumeros(lot));
    EXPECT_EQ(t->DernierStatut(), -6);
    EXPECT_EQ(t->HookRefusant(), h1);
    EXPECT_TRUE(t->Existe(1));
  }
  EXPECT_FALSE(t->Supprimer(1));
  EXPECT_EQ(t->GetNombre(), 1);
  // One line for each of the three attempts: the first hook refuses, so the second is not asked.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"AccepteSuppression 1", "AccepteSuppression 1", "AccepteSuppression 1"}));
  // Still nothing materialised by the refusals.
  EXPECT_EQ(t->NbNiveauxMaterialises(), 0);
  // An empty batch has nothing to refuse.
  EXPECT_TRUE(t->SupprimerNumeros({}));
  EXPECT_EQ(t->DernierStatut(), 0);

  journal.clear();
  h1->RefuserSuppression = false;
  EXPECT_TRUE(t->Supprimer(1));
  // The hooks accept first, and only then is the pending level given substance, which is when they
  // receive InitTrans. This is why a refusal costs no save. Reading is still possible at
  // AvantSuppression and over by ApresSuppression.
  EXPECT_EQ(journal, (std::vector<std::string>{"AccepteSuppression 1", "AccepteSuppression 1", "InitTrans 0",
                                               "InitTrans 0", "AvantSuppression 1", "AvantSuppression 1",
                                               "ApresSuppression 1", "ApresSuppression 1"}));
  journal.clear();
  t->Rollback();
  EXPECT_EQ(journal, (std::vector<std::string>{"Rollback 0", "Rollback 0"}));
  EXPECT_TRUE(t->Existe(1));
  t->Free();
}

TEST(CustomXi, AHookRemovedDuringALevelIsNoLongerCalledAndAHookAddedIsNotRolledBack) {
  std::vector<std::string> journal;
  auto* t = NewObject<TTableFiches>();
  auto* retire = NewObject<THookJournal>(t, &journal);
  t->AjouterHook(retire);
  t->InitTrans();
  t->Ajout(Fiche(u"a"));
  t->RetirerHook(retire);
  // A hook that has been taken off is freed by the test itself. The level still has the save made
  // for it, so the rollback must not go back to the hook.
  retire->Free();
  auto* ajoute = NewObject<THookJournal>(t, &journal);
  // Attached after the level was given substance, this hook had no InitTrans for it and so gets no
  // Rollback either.
  t->AjouterHook(ajoute);
  journal.clear();
  t->Rollback();
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(t->GetNombre(), 0);
  t->Free();
}

TEST(CustomXi, CommitOrRollbackWithoutALevelIsRefused) {
  auto* t = NewObject<TTableFiches>();
  EXPECT_THROW(t->Commit(), EInvalidOperation);
  EXPECT_THROW(t->Rollback(), EInvalidOperation);
  t->Free();
}

TEST(CustomXi, DestructionRollsBackOpenLevelsAndEndsEveryContent) {
  std::vector<std::string> journal;
  auto* t = NewObject<TTableFiches>();
  auto* h = NewObject<THookJournal>(t, &journal);
  t->AjouterHook(h);
  t->Ajout(Fiche(u"a"));
  t->InitTrans();
  t->Modif(1, Fiche(u"b"));
  t->InitTrans();
  t->Ajout(Fiche(u"c"));
  journal.clear();
  t->Free();
  // One hook and two lines: both levels held a change, and Free undoes each of them while the hook
  // can still be called.
  EXPECT_EQ(journal, (std::vector<std::string>{"Rollback 0", "Rollback 0"}));
}

TEST(CustomXi, ReadingAidsAnswerTheLiveArticles) {
  auto* t = NewObject<TTableFiches>();
  for (const char16_t* nom : {u"a", u"b", u"c", u"d"}) t->Ajout(Fiche(nom));
  t->Suppr({2});
  std::vector<uint32_t> parcourus;
  for (uint32_t n : t->Numeros()) parcourus.push_back(n);
  EXPECT_EQ(parcourus, (std::vector<uint32_t>{1, 3, 4}));
  const std::vector<uint32_t> demandes{4, 2, 4, 9, 1};
  // The order and the repeats of the request are kept; only the numbers without an article, 2 and
  // 9, are dropped.
  EXPECT_EQ(t->FiltrerNumerosExistants(demandes), (std::vector<uint32_t>{4, 4, 1}));
  EXPECT_EQ(t->NumeroDeContenu(t->ContenuNumero(3)), 3u);
  EXPECT_EQ(t->ContenuSiExiste(2), nullptr);
  EXPECT_EQ(NombreArticles(t), 3);
  EXPECT_EQ(NombreArticles(nullptr), 0);
  TInfosChamps& champs = t->InfosChamps();
  ASSERT_NE(champs.GetInfoChamp(u"nom"), nullptr);
  EXPECT_EQ(TailleEnMemoireParametre(t->SerialiseurContenu().get()), static_cast<int32_t>(sizeof(TypeFicheEssai)));
  // A temporary article lives outside the table and goes through its stages by hand: made empty,
  // filled by a copy, emptied by FinaliserArticle, then released. Releasing null is allowed.
  void* tampon = t->AllouerArticleTemporaire(true);
  EXPECT_EQ(static_cast<TypeFicheEssai*>(tampon)->Nom, u"");
  t->CopierContenu(t->ContenuNumero(4), tampon);
  EXPECT_EQ(static_cast<TypeFicheEssai*>(tampon)->Nom, u"d");
  t->FinaliserArticle(tampon);
  EXPECT_EQ(static_cast<TypeFicheEssai*>(tampon)->Nom, u"");
  t->LibererArticleTemporaire(tampon, true);
  t->LibererArticleTemporaire(nullptr, true);
  t->Free();
}

TEST(CustomXi, FieldChecksStopAtTheLimit) {
  auto* t = NewObject<TTablePoints>();
  std::vector<TInfoChamp*> champs = t->InfosChamps().GetListeChamps();
  TypePointEssai p{1, 2};
  EXPECT_TRUE(t->VerifierChamps(&p, champs, 0));
  EXPECT_TRUE(t->VerifierChamps(&p, champs, 1));
  t->Free();
}

TEST(IndexCreation, RanksAndNumbersFollowTheFreePositions) {
  auto* t = NewObject<TTablePoints>();
  // Sixty points, so that both lots leave holes at the start, in the middle and in runs. The
  // second lot adds to the first: 57 articles remain, then 48.
  for (int32_t i = 0; i < 60; ++i) t->Ajout(TypePointEssai{i, i});
  // Few free positions, then more than seven.
  for (std::initializer_list<uint32_t> lot : {std::initializer_list<uint32_t>{5, 9, 17},
                                              std::initializer_list<uint32_t>{1, 2, 20, 21, 33, 40, 41, 42, 50}}) {
    t->Suppr(lot);
    const std::vector<uint32_t> numeros = t->GetNumeros();
    TIndexCreation_* index = t->IndexCreation();
    ASSERT_EQ(index->GetNombre(), static_cast<int32_t>(numeros.size()));
    for (size_t r = 0; r < numeros.size(); ++r) {
      // Ranks start at 1 and skip the holes. After the first lot, rank 5 is number 6, because 5 is
      // gone.
      EXPECT_EQ(index->NumeroDeRang(static_cast<int32_t>(r) + 1), numeros[r]) << r;
      EXPECT_EQ(index->RangDeNumero(numeros[r]), static_cast<int32_t>(r) + 1);
    }
    EXPECT_EQ(index->NumeroDeRang(0), 0u);
    EXPECT_EQ(index->NumeroDeRang(static_cast<int32_t>(numeros.size()) + 1), 0u);
    // Number 5 goes with the first lot and is not given again, so it has no rank in either round.
    // Zero is the answer for whatever is out of range, and it also ends the walk below.
    EXPECT_EQ(index->RangDeNumero(5), 0);
    TypePositionParcours p;
    std::vector<uint32_t> parcourus;
    for (index->DebutParcours(p); p.Numero; index->SuivantParcours(p)) parcourus.push_back(p.Numero);
    EXPECT_EQ(parcourus, numeros);
  }
  t->Free();
}

// Random changes in random nested levels against a model of the live
// articles, the next number and the extent saved when each level opened.
TEST(CustomXi, RandomChangesInNestedLevelsMatchTheirSnapshots) {
  struct Instantane {
    std::map<uint32_t, TypeFicheEssai> articles;
    uint32_t prochain;
    int32_t etendue;
  };
  // A fixed seed gives the same sequence at each run, so a failure can be replayed from its step
  // number.
  std::mt19937 alea(2024);
  for (int tour = 0; tour < 12; ++tour) {
    auto* t = NewObject<TTableFiches>();
    std::map<uint32_t, TypeFicheEssai> modele;
    std::vector<Instantane> instantanes;
    // An ASSERT inside a lambda leaves only the lambda, so the loop has to ask HasFatalFailure
    // after each call to stop.
    auto verifier = [&](int etape) {
      ASSERT_EQ(t->GetNombre(), static_cast<int32_t>(modele.size())) << "étape " << etape;
      // The map is walked in ascending order, which is the order GetNumeros must give.
      std::vector<uint32_t> cles;
      for (const auto& [n, f] : modele) {
        cles.push_back(n);
        const TypeFicheEssai lu = t->Lu(n);
        ASSERT_EQ(lu.Nom, f.Nom) << "étape " << etape << " n " << n;
        ASSERT_EQ(lu.Valeur, f.Valeur);
      }
      ASSERT_EQ(t->GetNumeros(), cles);
    };
    for (int etape = 0; etape < 500; ++etape) {
      const int choix = static_cast<int>(alea() % 100);
      std::vector<uint32_t> vivants;
      for (const auto& [n, f] : modele) vivants.push_back(n);
      // Divides by the number of live articles, so it may be called only in the branches that have
      // checked that there are some.
      auto auHasard = [&] { return vivants[alea() % vivants.size()]; };
      if (choix < 35) {
        const TypeFicheEssai f = Fiche(u"fiche numéro " + IntToStr(etape), etape);
        const uint32_t attendu = t->ProchainNumero();
        ASSERT_EQ(t->Ajout(f), attendu);
        modele[attendu] = f;
      } else if (choix < 55 && !vivants.empty()) {
        const uint32_t n = auHasard();
        const TypeFicheEssai f = Fiche(u"modifiée " + IntToStr(etape), -etape);
        ASSERT_TRUE(t->Modif(n, f));
        modele[n] = f;
      } else if (choix < 75 && !vivants.empty()) {
        std::vector<uint32_t> lot;
        const int taille = 1 + static_cast<int>(alea() % 4);
        for (int i = 0; i < taille; ++i) lot.push_back(auHasard());  // repeats included
        ASSERT_TRUE(t->SupprimerNumeros(lot));
        // Erasing a key that is no longer there does nothing, so a number drawn twice does no harm
        // to the model.
        for (uint32_t n : lot) modele.erase(n);
      } else if (choix < 77) {
        t->Vider();
        modele.clear();
      } else if (choix < 87) {
        t->InitTrans();
        instantanes.push_back({modele, t->ProchainNumero(), t->Etendue()});
      } else if (choix < 93 && !instantanes.empty()) {
        t->Commit();
        // A commit drops only the newest snapshot. The one below still holds the older state,
        // which is what a rollback of the outer level must give.
        instantanes.pop_back();
      } else if (!instantanes.empty()) {
        t->Rollback();
        // The snapshot is copied into the model before it is removed, and the next number and
        // extent are compared while it still exists.
        modele = instantanes.back().articles;
        EXPECT_EQ(t->ProchainNumero(), instantanes.back().prochain);
        EXPECT_EQ(t->Etendue(), instantanes.back().etendue);
        instantanes.pop_back();
      }
      verifier(etape);
      if (HasFatalFailure()) break;
    }
    // Closes the levels left open, innermost first, so each snapshot is checked on the way out.
    while (!instantanes.empty()) {
      t->Rollback();
      modele = instantanes.back().articles;
      instantanes.pop_back();
      verifier(-1);
    }
    EXPECT_FALSE(t->EnTransaction());
    EXPECT_EQ(t->NombreCopiesSauvees(), 0);
    // One storage for each live article plus the default one: no copy or deleted article is left
    // over after all the levels.
    EXPECT_EQ(t->NombreArticlesAlloues(), t->GetNombre() + 1);
    t->Free();
  }
}

}  // namespace
