/*
 * Compares sorted indexes over a table of articles with an order worked out independently by
 * sorting all the articles again. Changes go to the table, which passes them to its indexes; an
 * index may refuse them, place them at once or put them off until it is read. Reading the numbers
 * is therefore both the check and what forces the delayed work. The first tests cover one
 * behaviour each, with traced values; later ones draw long series of changes, nested levels,
 * rollbacks and loads from fixed seeds. A last test checks the text abbreviation that an index can
 * use to speed up comparisons.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "application/settings/OptionsLibrairies.h"
#include "database/indexes/IndexComparaison.h"
#include "database/indexes/ParcoursIndexXi.h"
#include "database/indexes/Xi.h"
#include "serialisation/types/InfosChamps.h"
#include "tests/database/ArticlesEssai.h"
#include "tests/support/TestSupport.h"

using nvtest::Fiche;
using nvtest::TypeFicheEssai;

namespace {

using TFiches = TXi<TypeFicheEssai>;

int32_t ParNom(const TypeFicheEssai& a, const TypeFicheEssai& b) { return a.Nom.compare(b.Nom); }
// Compares instead of subtracting, since the difference of two distant int32_t values could
// overflow and reverse the sign.
int32_t ParValeur(const TypeFicheEssai& a, const TypeFicheEssai& b) {
  return a.Valeur < b.Valeur ? -1 : (a.Valeur > b.Valeur ? 1 : 0);
}

// The index's order worked out from scratch: by the comparer, then by number.
std::vector<uint32_t> OrdreAttendu(TFiches& t, int32_t (*cmp)(const TypeFicheEssai&, const TypeFicheEssai&),
                                   bool (*retenu)(const TypeFicheEssai&) = nullptr) {
  // Without a retenu function every article is kept; with one, only those it accepts, which is how
  // filtered indexes are checked.
  std::vector<uint32_t> numeros;
  for (uint32_t n : t.Numeros())
    if (!retenu || retenu(t.GetArticle(n))) numeros.push_back(n);
  std::stable_sort(numeros.begin(), numeros.end(), [&](uint32_t a, uint32_t b) {
    const int32_t c = cmp(t.GetArticle(a), t.GetArticle(b));
    // Equal keys are ordered by article number, so there is one possible answer: values 3, 1, 3
    // for articles 1, 2, 3 give {2, 1, 3}.
    return c != 0 ? c < 0 : a < b;
  });
  return numeros;
}

// The options are global to the program. The whole set of defaults is put back after each test,
// including when the test itself changed the setting.
class IndexAvecVerification : public ::testing::Test {
 protected:
  void SetUp() override { OptionsLibrairies.xi.verifindexes = true; }
  void TearDown() override { OptionsLibrairies = OptionsLibrairiesParDefaut(); }
};

TEST_F(IndexAvecVerification, AUniqueIndexRefusesADuplicate) {
  auto* t = NewObject<TFiches>();
  auto* index = t->CreerIndex(&ParNom, true);
  EXPECT_EQ(t->Ajouter(Fiche(u"b")), 1u);
  EXPECT_EQ(t->Ajouter(Fiche(u"a")), 2u);
  // A refused addition returns 0, which is therefore never an article's number; the status is -2
  // here and -5 for a refused change. The table names the index that refused and keeps its two
  // articles.
  EXPECT_EQ(t->Ajouter(Fiche(u"a")), 0u);
  EXPECT_EQ(t->DernierStatut(), -2);
  EXPECT_EQ(t->HookRefusant(), index);
  EXPECT_EQ(t->GetNombre(), 2);
  // A change onto another article's key is refused too; onto its own, accepted.
  EXPECT_FALSE(t->Modifier(1, Fiche(u"a")));
  EXPECT_EQ(t->DernierStatut(), -5);
  // The key "b" is found in the index, but it belongs to the article being changed, so it is no
  // duplicate.
  EXPECT_TRUE(t->Modifier(1, Fiche(u"b", 5)));
  EXPECT_TRUE(t->Modifier(1, Fiche(u"c")));
  // Article 1 is now "c" and sorts after article 2, "a". Its former key "b" must no longer be
  // found.
  EXPECT_EQ(index->GetNumeros(), (std::vector<uint32_t>{2, 1}));
  EXPECT_EQ(index->Chercher(Fiche(u"c")), 1u);
  EXPECT_EQ(index->Chercher(Fiche(u"b")), 0u);
  TypeFicheEssai lu;
  EXPECT_EQ(index->ChercherEtLire(Fiche(u"a"), 0, lu), 2u);
  EXPECT_EQ(lu.Nom, u"a");
  t->Free();
}

TEST(IndexComparaison, ADuplicateKeyIsMadeUniqueByInsertingDupl) {
  auto* t = NewObject<TFiches>();
  // Built from field names rather than a typed function, which tells the index which text field it
  // can alter to make a key unique.
  auto* index = NewObject<TIndexComparaison_>(
      t, TComparateurChamps::CreerDepuisChamps({String(u"Nom")}, t->GetInfosChamps()), ProcModeIndex(true));
  t->Ajouter(Fiche(u"rapport.xml"));
  t->Ajouter(Fiche(u"rapport_dupl.xml"));
  t->Ajouter(Fiche(u"liste"));
  struct Cas {
    const char16_t* cle;
    const char16_t* attendu;
  };
  // The suffix goes before the extension, or at the end if there is none. "rapport_dupl.xml" is
  // taken, so a second suffix is added. "libre.txt" is not in the table and still gets one: the
  // suffix is inserted before the first search.
  for (const Cas& c : {Cas{u"rapport.xml", u"rapport_dupl_dupl.xml"}, Cas{u"liste", u"liste_dupl"},
                       Cas{u"libre.txt", u"libre_dupl.txt"}}) {
    TypeFicheEssai f = Fiche(c.cle);
    EXPECT_TRUE(index->RendreCleUnique(&f));
    EXPECT_EQ(f.Nom, c.attendu);
  }
  // Five tries at most.
  for (const char16_t* nom : {u"x_dupl", u"x_dupl_dupl", u"x_dupl_dupl_dupl", u"x_dupl_dupl_dupl_dupl",
                              u"x_dupl_dupl_dupl_dupl_dupl"})
    t->Ajouter(Fiche(nom));
  // The five names that the five tries can produce are all taken, so the method gives up and
  // returns false.
  TypeFicheEssai x = Fiche(u"x");
  EXPECT_FALSE(index->RendreCleUnique(&x));
  // A typed index has no string key field.
  auto* typee = t->CreerIndex(&ParNom, false);
  TypeFicheEssai y = Fiche(u"rapport.xml");
  EXPECT_FALSE(typee->RendreCleUnique(&y));
  EXPECT_EQ(index->ToString(), u"TIndexComparaison_ [Nom]");
  t->Free();
}

bool EstActif(const TypeFicheEssai& f) { return f.Actif; }
bool EstInactif(const TypeFicheEssai& f) { return !f.Actif; }

TEST_F(IndexAvecVerification, ABooleanFieldTakesArticlesInAndOutOfTheIndex) {
  for (bool surFaux : {false, true}) {
    auto* t = NewObject<TFiches>();
    std::unique_ptr<TFiltreChampBool> filtre;
    // A leading "!" makes the index keep the articles whose field is false. The filter is returned
    // through filtre and then handed over to the index.
    TProcModeIndex_ proc = ProcModeIndexSurChamp(*t, surFaux ? u"!Actif" : u"Actif", true, filtre);
    auto* index = NewObject<TIndexComparaison_>(
        t, TComparateurChamps::CreerDepuisChamps({String(u"Nom")}, t->GetInfosChamps()), proc, std::move(filtre));
    EXPECT_FALSE(index->EstSansFiltre());
    t->Ajouter(Fiche(u"a", 0, true));
    t->Ajouter(Fiche(u"b", 0, false));
    t->Ajouter(Fiche(u"c", 0, true));
    auto retenu = surFaux ? &EstInactif : &EstActif;
    EXPECT_EQ(index->GetNumeros(), OrdreAttendu(*t, &ParNom, retenu));
    // Depending on the round, this change takes article 1 out of the index or brings it in, and
    // the next one does the reverse.
    t->Modifier(1, Fiche(u"a", 0, false));
    EXPECT_EQ(index->GetNumeros(), OrdreAttendu(*t, &ParNom, retenu));
    t->Modifier(1, Fiche(u"a", 0, true));
    EXPECT_EQ(index->GetNumeros(), OrdreAttendu(*t, &ParNom, retenu));
    // Not indexed articles may share a key; indexed ones may not.
    EXPECT_NE(t->Ajouter(Fiche(u"dup", 0, !surFaux)), 0u);
    // !surFaux is the field value that this round's index keeps: the second "dup" inside the index
    // is refused, whereas a "dup" with the other value stays outside it and is accepted.
    EXPECT_EQ(t->Ajouter(Fiche(u"dup", 0, !surFaux)), 0u);
    EXPECT_NE(t->Ajouter(Fiche(u"dup", 0, surFaux)), 0u);
    t->Free();
  }
  auto* t = NewObject<TFiches>();
  std::unique_ptr<TFiltreChampBool> filtre;
  // The field that selects articles has to be boolean, and Nom is text.
  EXPECT_THROW(ProcModeIndexSurChamp(*t, u"Nom", true, filtre), EExceptionErreurCreationIndex);
  EXPECT_TRUE(ProcModeIndexSurChamp(*t, u"", false, filtre) == ProcModeIndex(false));
  t->Free();
}

TEST_F(IndexAvecVerification, NonUniqueArticlesWaitUntilTheIndexIsRead) {
  auto* t = NewObject<TFiches>();
  auto* index = t->CreerIndex(&ParValeur, false);
  // 97 is prime and does not divide 7919, so the values run through 0 to 96 in a scattered order.
  // Over 500 articles each value comes back 5 or 6 times.
  for (int32_t i = 0; i < 500; ++i) t->Ajouter(Fiche(u"f", (i * 7919) % 97));
  EXPECT_EQ(index->NombreEnAttente(), 500);
  // Asking for the count places the waiting articles; the two lines around it show 500 waiting
  // before and none after.
  EXPECT_EQ(index->GetNombre(), 500);
  EXPECT_EQ(index->NombreEnAttente(), 0);
  EXPECT_EQ(index->GetNumeros(), OrdreAttendu(*t, &ParValeur));
  // A change of a pending article leaves it pending.
  const uint32_t n = t->Ajouter(Fiche(u"g", 3));
  EXPECT_EQ(index->NombreEnAttente(), 1);
  t->Modifier(n, Fiche(u"g", 50));
  EXPECT_EQ(index->NombreEnAttente(), 1);
  EXPECT_EQ(index->GetNumeros(), OrdreAttendu(*t, &ParValeur));
  // Counted by a plain scan of the table, so that the index's own counting has something
  // independent to agree with.
  int32_t cinquante = 0;
  for (uint32_t k : t->Numeros()) cinquante += t->GetArticle(k).Valeur == 50 ? 1 : 0;
  const TypeFicheEssai valeur50 = Fiche(u"", 50);
  EXPECT_EQ(index->CompterOccurrences(&valeur50), cinquante);
  EXPECT_EQ(index->GetArticles(valeur50).size(), static_cast<size_t>(cinquante));
  t->Free();
}

TEST(IndexComparaison, SortingNumbersDropsMissingOnesAndRepeatsOnRequest) {
  auto* t = NewObject<TFiches>();
  auto* index = t->CreerIndex(&ParNom, false);
  t->Ajouter(Fiche(u"c"));
  t->Ajouter(Fiche(u"a"));
  t->Ajouter(Fiche(u"b"));
  // Articles 1, 2, 3 are named c, a, b. Numbers 9 and 0 designate no article and are dropped; 3 is
  // given twice and stays twice unless repeats are to be removed: {2, 3, 3, 1} or {2, 3, 1}.
  const std::vector<uint32_t> numeros{1, 3, 9, 2, 3, 0};
  EXPECT_EQ(index->TrierNumeros(numeros, false), (std::vector<uint32_t>{2, 3, 3, 1}));
  EXPECT_EQ(index->TrierNumeros(numeros, true), (std::vector<uint32_t>{2, 3, 1}));
  EXPECT_EQ(TrierNumerosXi(*t, numeros, {}, index->Comparateur(), true), (std::vector<uint32_t>{2, 3, 1}));
  t->Free();
}

TEST(IndexComparaison, RankQueriesWalkingForwardAndSearchesByLevel) {
  auto* t = NewObject<TFiches>();
  auto* index = NewObject<TIndexComparaison_>(
      t, TComparateurChamps::CreerDepuisChamps({String(u"Valeur"), String(u"Nom")}, t->GetInfosChamps()),
      ProcModeIndex(true));
  // Values go from 0 to 19 and each is shared by ten articles, n0 to n9. The two fields together
  // are unique although neither is alone.
  for (int32_t i = 0; i < 200; ++i) t->Ajouter(Fiche(u"n" + IntToStr(i % 10), i / 10));
  const std::vector<uint32_t> ordre = index->GetNumeros();
  for (size_t r = 0; r < ordre.size(); ++r) {
    // Ranks start at 1, while positions in the vector start at 0. A rank of 0 means that the
    // number is not in the index.
    EXPECT_EQ(index->RangDeNumero(ordre[r]), static_cast<int32_t>(r) + 1);
    EXPECT_EQ(index->NumeroDeRang(static_cast<int32_t>(r) + 1), ordre[r]);
  }
  // The loop went forward to the last rank; this goes back to an early one, so the answer must not
  // depend on the direction of the queries.
  EXPECT_EQ(index->RangDeNumero(ordre[5]), 6);
  EXPECT_EQ(index->RangDeNumero(9999), 0);
  // Level 1: the first key field only.
  const TypeFicheEssai sept = Fiche(u"", 7), n0sept = Fiche(u"n0", 7), absent = Fiche(u"", 99);
  EXPECT_EQ(index->CompterOccurrences(&sept, 1), 10);
  // Ten articles share value 7; the name decides among them, so the first of the group is the one
  // called n0.
  EXPECT_EQ(index->GetNumeros(&sept, 1).front(), index->Chercher(&n0sept, 0));
  EXPECT_EQ(index->Chercher(&absent, 1), 0u);
  t->Free();
}

TEST(IndexComparaison, ACoveringIndexIsFoundAndAUniqueOnePreferred) {
  auto* t = NewObject<TFiches>();
  TInfosChamps* champs = t->GetInfosChamps();
  auto* nonUnique = NewObject<TIndexComparaison_>(
      t, TComparateurChamps::CreerDepuisChamps({String(u"Valeur"), String(u"Nom")}, champs), ProcModeIndex(false));
  TInfoChamp* valeur = champs->GetInfoChamp(u"Valeur");
  TInfoChamp* nom = champs->GetInfoChamp(u"Nom");
  const std::vector<TInfoChamp*> cherche{valeur};
  // The index is on Valeur then Nom: a search on its leading field alone is covered.
  EXPECT_EQ(ChercherIndexCouvrant(*t, cherche), nonUnique);
  auto* unique = NewObject<TIndexComparaison_>(
      t, TComparateurChamps::CreerDepuisChamps({String(u"Nom"), String(u"Valeur")}, champs), ProcModeIndex(true));
  const std::vector<TInfoChamp*> deux{valeur, nom};
  // The order of the requested fields does not matter: {Valeur, Nom} is served by the index on Nom
  // then Valeur, preferred to the older one because it is unique.
  EXPECT_EQ(ChercherIndexCouvrant(*t, deux), unique);
  const std::vector<TInfoChamp*> parent{champs->GetInfoChamp(u"Parent")};
  EXPECT_EQ(ChercherIndexCouvrant(*t, parent), nullptr);
  // Until now no index began with Parent. The internal index is created for that field and from
  // then on is found like the others.
  TIndexComparaisonInterne_* interne = CreerIndexInterne(*t, TComparateurChamps::CreerDepuisInfosChamps(parent));
  EXPECT_EQ(ChercherIndexCouvrant(*t, parent), interne);
  EXPECT_EQ(interne->ToString(), u"IndexReferencement : TIndexComparaisonInterne_ [Parent]");
  t->Free();
}

TEST_F(IndexAvecVerification, ABrokenOrderIsReported) {
  auto* t = NewObject<TFiches>();
  auto* index = t->CreerIndex(&ParValeur, false);
  for (int32_t v : {1, 2, 3}) t->Ajouter(Fiche(u"", v));
  // Places the three waiting articles before one is altered. Without this read they would be
  // sorted later with the altered value, and there would be no broken order to report.
  index->GetNombre();
  // Writes straight into the article's memory, so the index is not told: its order now holds the
  // values 10, 2, 3.
  static_cast<TypeFicheEssai*>(t->ContenuNumero(1))->Valeur = 10;  // behind the table's back
  EXPECT_EQ(nvtest::MessageLeve([&] { index->VerifierTri(); }), u"Erreur de tri !");
  static_cast<TypeFicheEssai*>(t->ContenuNumero(1))->Valeur = 1;
  // Three equal empty names: verified at creation, a unique index refuses them.
  EXPECT_THROW(t->CreerIndex(&ParNom, true), Exception);
  // With verification off the duplicates are not looked for at creation; the explicit VerifierTri
  // then finds them.
  OptionsLibrairies.xi.verifindexes = false;
  auto* unique = t->CreerIndex(&ParNom, true);  // taken in as they are
  EXPECT_EQ(nvtest::MessageLeve([&] { unique->VerifierTri(); }), u"Erreur de tri (doublon) !");
  t->Free();
}

TEST(ParcoursIndexXi, AWalkEndsWhenItsArticleGoesAndFollowsItWhenItMovesOn) {
  auto* t = NewObject<TFiches>();
  auto* index = t->CreerIndex(&ParValeur, true);
  // Article n holds the value 10 × n, so numbers and order agree at the start.
  for (int32_t v = 1; v <= 10; ++v) t->Ajouter(Fiche(u"", v * 10));
  TParcoursIndexXi p(index);
  std::vector<uint32_t> vus;
  while (p.MoveNext()) vus.push_back(p.Courant());
  EXPECT_EQ(vus, index->GetNumeros());

  // Articles added before the cursor: it goes on after its article.
  p.InitSurIndex(index);
  ASSERT_TRUE(p.MoveNext());
  ASSERT_TRUE(p.MoveNext());
  EXPECT_EQ(p.Courant(), 2u);
  t->Ajouter(Fiche(u"", 5));
  t->Ajouter(Fiche(u"", 6));
  // The order is now 5, 6, 10, 20, 30: article 3 has moved from rank 3 to rank 5. A cursor kept as
  // a bare rank would have returned to article 1; it has to follow its article instead.
  ASSERT_TRUE(p.MoveNext());
  EXPECT_EQ(p.Courant(), 3u);
  EXPECT_EQ(p.Rang(), 5);

  // Its article removed: the walk ends.
  t->Supprimer(3);
  // The second call shows that an ended walk stays ended.
  EXPECT_FALSE(p.MoveNext());
  EXPECT_FALSE(p.MoveNext());

  // From a value.
  TypeFicheEssai cherche = Fiche(u"", 70);
  // The walk is placed just before the value: the article holding 70 is the first one returned,
  // not skipped.
  EXPECT_TRUE(p.InitSurValeur(index, &cherche));
  TypeFicheEssai lu;
  ASSERT_TRUE(p.LireSuivant(&lu));
  EXPECT_EQ(lu.Valeur, 70);
  EXPECT_TRUE(p.CourantEgal(&cherche));
  ASSERT_TRUE(p.MoveNext());
  EXPECT_EQ(t->GetArticle(p.Courant()).Valeur, 80);
  EXPECT_FALSE(p.CourantEgal(&cherche));
  cherche.Valeur = 71;
  // No article holds 71: the result is false, yet the walk is still positioned and continues with
  // the next greater value, 80.
  EXPECT_FALSE(p.InitSurValeur(index, &cherche));
  ASSERT_TRUE(p.MoveNext());
  EXPECT_EQ(t->GetArticle(p.Courant()).Valeur, 80);

  // Over the creation index.
  TParcoursIndexXi c = t->ParcoursCreation();
  vus.clear();
  while (c.MoveNext()) vus.push_back(c.Courant());
  EXPECT_EQ(vus, t->GetNumeros());
  t->Free();
}

uint64_t AbregerNom(const TypeFicheEssai& f) { return AbregerTexte(f.Nom); }

// Random changes in random nested levels: each index, unique or not,
// filtered or not, with or without abbreviations, stays in the order worked
// out from scratch, and every rollback gives back the order it had. Large
// tables and batches go through the rebuilding of the lists and the whole
// copies of the journals.
void ChangementsAuHasard(uint32_t graine, int tours, int etapes, uint32_t nbNoms, int tailleLotMax) {
  std::mt19937 alea(graine);
  for (int tour = 0; tour < tours; ++tour) {
    auto* t = NewObject<TFiches>();
    // Even rounds compare full names only, odd rounds compare abbreviations first, and both must
    // lead to the same order.
    auto* parNom = t->CreerIndex(&ParNom, true, tour % 2 ? &AbregerNom : nullptr);
    auto* parValeur = t->CreerIndex(&ParValeur, false);
    std::unique_ptr<TFiltreChampBool> filtre;
    TProcModeIndex_ proc = ProcModeIndexSurChamp(*t, u"Actif", false, filtre);
    auto* actifs = NewObject<TIndexComparaison_>(
        t, TComparateurChamps::CreerDepuisChamps({String(u"Valeur")}, t->GetInfosChamps()), proc, std::move(filtre));
    // One round in four, a unique index on the one integer field (its
    // abbreviation is the whole key), which refuses repeated values.
    TIndexComparaison_* valeursUniques =
        tour % 4 == 3 ? NewObject<TIndexComparaison_>(
                            t, TComparateurChamps::CreerDepuisChamps({String(u"Valeur")}, t->GetInfosChamps()),
                            ProcModeIndex(true))
                      : nullptr;
    // A stack with one entry per open level: the orders noted when the level began, which its
    // rollback must give back.
    std::vector<std::vector<std::vector<uint32_t>>> instantanes;
    auto ordres = [&] {
      // Reading the indexes makes them place whatever was waiting, so taking a snapshot also acts
      // on their state.
      return std::vector<std::vector<uint32_t>>{parNom->GetNumeros(), parValeur->GetNumeros(), actifs->GetNumeros(),
                                                valeursUniques ? valeursUniques->GetNumeros() : std::vector<uint32_t>{}};
    };
    for (int etape = 0; etape < etapes; ++etape) {
      // The draw picks the action by thresholds, and a branch whose condition fails passes the
      // draw on to the next ones. On an empty table a draw of 40 skips the change and the deletion
      // and ends at the emptying branch.
      const int choix = static_cast<int>(alea() % 100);
      const std::vector<uint32_t> vivants = t->GetNumeros();
      const TypeFicheEssai f =
          Fiche(u"k" + IntToStr(alea() % nbNoms), static_cast<int32_t>(alea() % 20) - 10, alea() % 2 == 0);
      if (choix < 35) {
        const int nombre = 1 + static_cast<int>(alea() % static_cast<uint32_t>(tailleLotMax));
        for (int i = 0; i < nombre; ++i)
          t->Ajouter(Fiche(u"k" + IntToStr(alea() % nbNoms), static_cast<int32_t>(alea() % 20) - 10, alea() % 2 == 0));
      } else if (choix < 60 && !vivants.empty()) {
        t->Modifier(vivants[alea() % vivants.size()], f);
      } else if (choix < 75 && !vivants.empty()) {
        std::vector<uint32_t> lot;
        const int taille = 1 + static_cast<int>(alea() % static_cast<uint32_t>(tailleLotMax));
        // The same number may be drawn twice, so the deletion also meets repeats in its list.
        for (int i = 0; i < taille; ++i) lot.push_back(vivants[alea() % vivants.size()]);
        t->SupprimerNumeros(lot);
      } else if (choix < 77) {
        // With large batches the table is emptied only one time in eight, otherwise it would
        // seldom have time to grow.
        if (tailleLotMax < 10 || alea() % 8 == 0) t->Vider();
      } else if (choix < 80) {
        parValeur->GetNombre();  // a read in the middle of a level
      } else if (choix < 88) {
        t->InitTrans();
        instantanes.push_back(ordres());
      } else if (choix < 93 && !instantanes.empty()) {
        t->Commit();
        // The committed level's snapshot is dropped; the changes now belong to the enclosing
        // level, whose older snapshot remains the reference.
        instantanes.pop_back();
      } else if (!instantanes.empty()) {
        t->Rollback();
        ASSERT_EQ(ordres(), instantanes.back()) << "tour " << tour << " étape " << etape;
        instantanes.pop_back();
      }
      ASSERT_EQ(parNom->GetNumeros(), OrdreAttendu(*t, &ParNom)) << "tour " << tour << " étape " << etape;
      ASSERT_EQ(parValeur->GetNumeros(), OrdreAttendu(*t, &ParValeur)) << "tour " << tour << " étape " << etape;
      ASSERT_EQ(actifs->GetNumeros(), OrdreAttendu(*t, &ParValeur, &EstActif)) << "tour " << tour << " étape " << etape;
      if (valeursUniques) {
        ASSERT_EQ(valeursUniques->GetNumeros(), OrdreAttendu(*t, &ParValeur)) << "tour " << tour << " étape " << etape;
        // A search finds the article of the value, and nothing for a value none has.
        std::map<int32_t, uint32_t> parValeurs;
        // The unique index admits one article per value, so the map loses none.
        for (uint32_t n : t->GetNumeros()) parValeurs[t->GetArticle(n).Valeur] = n;
        // Articles hold values from -10 to 9, so both -11 and 10 are always absent and test a
        // search beyond each end.
        for (int32_t v = -11; v <= 10; ++v) {
          TypeFicheEssai cherche = Fiche(u"", v);
          const auto it = parValeurs.find(v);
          ASSERT_EQ(valeursUniques->Chercher(&cherche), it == parValeurs.end() ? 0u : it->second) << "valeur " << v;
        }
      }
    }
    // Closes the levels still open, the innermost first, checking each against its own snapshot.
    while (!instantanes.empty()) {
      t->Rollback();
      ASSERT_EQ(ordres(), instantanes.back());
      instantanes.pop_back();
    }
    t->Free();
  }
}

// Few names, 60, so that keys often collide, and batches of one or two changes over many steps.
TEST_F(IndexAvecVerification, RandomChangesInNestedLevelsKeepEveryIndexInOrder) { ChangementsAuHasard(99, 16, 400, 60, 2); }

TEST_F(IndexAvecVerification, RandomBatchesInLargeTablesKeepEveryIndexInOrder) {
  // Four rounds are enough to include one with the unique index on values, since it appears when
  // tour % 4 is 3.
  ChangementsAuHasard(4242, 4, 150, 5000, 200);
}

// Bursts of changes with no read between them leave a non-unique list
// stale; what happens meanwhile (additions, deletions, articles leaving and
// entering the filter, a level opening in the middle of a burst, rollbacks,
// an emptying) must come out as the order worked out from scratch, with
// each rollback giving back the order of its level's start. Some bursts
// shift a run of values by one (the order kept), others redraw them.
void RafalesAuHasard(uint32_t graine, int tours, int etapes, int taille) {
  std::mt19937 alea(graine);
  for (int tour = 0; tour < tours; ++tour) {
    auto* t = NewObject<TFiches>();
    auto* parValeur = t->CreerIndex(&ParValeur, false);
    std::unique_ptr<TFiltreChampBool> filtre;
    TProcModeIndex_ proc = ProcModeIndexSurChamp(*t, u"Actif", false, filtre);
    auto* actifs = NewObject<TIndexComparaison_>(
        t, TComparateurChamps::CreerDepuisChamps({String(u"Valeur")}, t->GetInfosChamps()), proc, std::move(filtre));
    auto* parNom = t->CreerIndex(&ParNom, true);
    for (int i = 0; i < taille; ++i)
      t->Ajouter(Fiche(u"n" + IntToStr(i), static_cast<int32_t>(alea() % 50), alea() % 3 != 0));
    std::vector<std::vector<std::vector<uint32_t>>> instantanes;
    auto ordres = [&] {
      return std::vector<std::vector<uint32_t>>{parValeur->GetNumeros(), actifs->GetNumeros(), parNom->GetNumeros()};
    };
    // Numbers the names of added articles and only goes up, so additions do not run into the
    // unique index on names.
    int suffixe = taille;
    for (int etape = 0; etape < etapes; ++etape) {
      const int choix = static_cast<int>(alea() % 100);
      const std::vector<uint32_t> vivants = t->GetNumeros();
      if (choix < 60 && !vivants.empty()) {
        // The burst: a shift of a run of values, or values drawn again.
        const bool decalage = alea() % 2 == 0;
        const size_t debut = alea() % vivants.size();
        const size_t fin = std::min(vivants.size(), debut + 100 + alea() % vivants.size());
        // Since debut is less than fin, the middle (debut + fin) / 2 is one of the indices
        // visited: debut 10 and fin 11 give 10. The level is thus opened once, and the rollback
        // after the loop has its matching level.
        const bool niveauAuMilieu = alea() % 4 == 0;
        for (size_t i = debut; i < fin; ++i) {
          // The level opens on a stale list, between a change's question and its end.
          if (niveauAuMilieu && i == (debut + fin) / 2) t->InitTrans();
          // The list of live numbers was read before the burst, and the burst itself deletes
          // articles, so a number may no longer exist.
          if (!t->Existe(vivants[i])) continue;
          TypeFicheEssai f = t->GetArticle(vivants[i]);
          // Adding one to each value of a run often leaves the order as it was, while new draws
          // scramble it; an index has to cope with both from a stale list.
          if (decalage) ++f.Valeur;
          else f.Valeur = static_cast<int32_t>(alea() % 50);
          if (alea() % 10 == 0) f.Actif = !f.Actif;
          t->Modifier(vivants[i], f);
          if (alea() % 50 == 0) t->Ajouter(Fiche(u"m" + IntToStr(++suffixe), static_cast<int32_t>(alea() % 50), true));
          if (alea() % 50 == 0) t->Supprimer(vivants[alea() % vivants.size()]);
        }
        // Rolled back at once: the orders must be those of the articles as
        // they were in the middle of the burst (checked below from scratch).
        if (niveauAuMilieu) t->Rollback();
      } else if (choix < 70) {
        for (int i = 0; i < 20; ++i)
          t->Ajouter(Fiche(u"m" + IntToStr(++suffixe), static_cast<int32_t>(alea() % 50), alea() % 2 == 0));
      } else if (choix < 75 && !vivants.empty()) {
        std::vector<uint32_t> lot;
        // 80 draws with possible repeats, enough to remove articles in bulk and not one by one.
        for (int i = 0; i < 80; ++i) lot.push_back(vivants[alea() % vivants.size()]);
        t->SupprimerNumeros(lot);
      } else if (choix < 77) {
        t->Vider();
      } else if (choix < 87) {
        t->InitTrans();
        instantanes.push_back(ordres());
      } else if (choix < 92 && !instantanes.empty()) {
        t->Commit();
        instantanes.pop_back();
      } else if (!instantanes.empty()) {
        t->Rollback();
        ASSERT_EQ(ordres(), instantanes.back()) << "tour " << tour << " étape " << etape;
        instantanes.pop_back();
      }
      ASSERT_EQ(parValeur->GetNumeros(), OrdreAttendu(*t, &ParValeur)) << "tour " << tour << " étape " << etape;
      ASSERT_EQ(actifs->GetNumeros(), OrdreAttendu(*t, &ParValeur, &EstActif)) << "tour " << tour << " étape " << etape;
      ASSERT_EQ(parNom->GetNumeros(), OrdreAttendu(*t, &ParNom)) << "tour " << tour << " étape " << etape;
    }
    while (!instantanes.empty()) {
      t->Rollback();
      ASSERT_EQ(ordres(), instantanes.back());
      instantanes.pop_back();
    }
    t->Free();
  }
}

TEST_F(IndexAvecVerification, BurstsOfChangesWithoutAReadKeepEveryIndexInOrderThroughLevels) {
  // Six rounds of 60 steps on tables that start with 3000 articles, so a burst can touch thousands
  // of them without a read.
  RafalesAuHasard(77, 6, 60, 3000);
}

// A table taking articles as a load (TCustomXi::DebutChargement) answers
// every addition, change, read and rollback as the same table filled one
// article at a time: the unique indexes on one integer field (ident, value)
// put their lists off, the non-unique one without filter is left stale, and
// whatever comes in the middle (a key repeated or out of order, a read, a
// change, a deletion, a level, an emptying) ends the loading there. Idents
// mostly ascend, as a file gives them; values come in any order.
TEST_F(IndexAvecVerification, ALoadedTableAnswersAsOneFilledArticleByArticle) {
  // One table with its five indexes. Two are built alike, one loaded and one filled normally, and
  // receive the same operations.
  struct TCote {
    TFiches* t;
    std::vector<TIndexComparaison_*> index;
    explicit TCote() : t(NewObject<TFiches>()) {
      auto surChamp = [&](const char16_t* champ, bool unique) {
        return NewObject<TIndexComparaison_>(
            t, TComparateurChamps::CreerDepuisChamps({String(champ)}, t->GetInfosChamps()), ProcModeIndex(unique));
      };
      std::unique_ptr<TFiltreChampBool> filtre;
      TProcModeIndex_ actifs = ProcModeIndexSurChamp(*t, u"Actif", false, filtre);
      // Positions matter below: 0 and 1 are the unique indexes on an integer field, 3 is the one
      // that does not take part in loading, and some draws choose between the first two by number.
      index = {surChamp(u"Ident", true),
               surChamp(u"Valeur", true),
               t->CreerIndex(&ParValeur, false),
               t->CreerIndex(&ParNom, true, &AbregerNom),
               NewObject<TIndexComparaison_>(
                   t, TComparateurChamps::CreerDepuisChamps({String(u"Valeur")}, t->GetInfosChamps()), actifs,
                   std::move(filtre))};
    }
    int32_t Refusant() const {
      const auto& hooks = t->Hooks();
      // Gives the position of the refusing index instead of its address, since the two tables have
      // different objects. If none is found, the result is the number of hooks.
      return static_cast<int32_t>(std::find(hooks.begin(), hooks.end(), t->HookRefusant()) - hooks.begin());
    }
  };
  std::mt19937 alea(2026);
  for (int tour = 0; tour < 24; ++tour) {
    TCote charge, simple;
    // Runs an operation on both tables and returns the loaded one's answer first. Random values
    // must be drawn before the call: drawn inside, they would differ from one table to the other.
    const auto deux = [&](auto&& operation) { return std::make_pair(operation(charge), operation(simple)); };
    charge.t->DebutChargement(1 + static_cast<int32_t>(alea() % 300));
    EXPECT_TRUE(charge.t->EnChargement());
    EXPECT_TRUE(charge.index[0]->EnChargement());
    EXPECT_FALSE(charge.index[3]->EnChargement());
    uint32_t ident = 0;
    for (int etape = 0; etape < 300; ++etape) {
      SCOPED_TRACE(testing::Message() << "tour " << tour << ", étape " << etape);
      const int choix = static_cast<int>(alea() % 100);
      const std::vector<uint32_t> vivants = simple.t->GetNumeros();
      // 0 stands for no article, as the table never gives that number; the branches that need one
      // test it.
      const uint32_t hasard = vivants.empty() ? 0 : vivants[alea() % vivants.size()];
      if (choix < 65) {
        const int genre = static_cast<int>(alea() % 20);
        TypeFicheEssai f = Fiche(u"n" + IntToStr(alea() % 400), static_cast<int32_t>(alea() % 1000), alea() % 2);
        // One time in 20 the last ident is repeated, one in 20 it is any from 1 to ident + 1, and
        // otherwise it rises by 1 to 3. From 10, that is 10, then 1 to 11, then 11 to 13. The
        // first two cases produce the repeats and disorder that interrupt a loading.
        f.Ident = genre == 0 ? ident : genre == 1 ? 1 + alea() % (ident + 1) : (ident += 1 + alea() % 3);
        const auto [n, m] = deux([&](TCote& c) { return c.t->Ajouter(&f); });
        ASSERT_EQ(n, m);
        ASSERT_EQ(charge.t->DernierStatut(), simple.t->DernierStatut());
        // A refusal has to come from the same index in both tables, not merely happen in both.
        ASSERT_EQ(charge.Refusant(), simple.Refusant());
      } else if (choix < 72) {
        const size_t i = alea() % charge.index.size();
        const auto [a, b] = deux([&](TCote& c) { return c.index[i]->GetNumeros(); });
        ASSERT_EQ(a, b) << "index " << i;
      } else if (choix < 76) {
        TypeFicheEssai cherche = Fiche(u"", static_cast<int32_t>(alea() % 1000));
        // The range goes one past the last ident, so some searches look for a key that does not
        // exist.
        cherche.Ident = alea() % (ident + 2);
        const size_t i = alea() % 2;
        const auto [a, b] = deux([&](TCote& c) { return c.index[i]->Chercher(&cherche); });
        ASSERT_EQ(a, b) << "index " << i;
      } else if (choix < 82 && hasard) {
        TypeFicheEssai f = simple.t->GetArticle(hasard);
        f.Valeur = static_cast<int32_t>(alea() % 1000);
        if (alea() % 4 == 0) f.Ident = alea() % (ident + 2);
        const auto [a, b] = deux([&](TCote& c) { return c.t->Modifier(hasard, &f); });
        ASSERT_EQ(a, b);
        ASSERT_EQ(charge.Refusant(), simple.Refusant());
      } else if (choix < 86 && hasard) {
        const std::vector<uint32_t> lot{hasard, vivants[alea() % vivants.size()]};
        const auto [a, b] = deux([&](TCote& c) { return c.t->SupprimerNumeros(lot); });
        ASSERT_EQ(a, b);
      } else if (choix < 90) {
        deux([](TCote& c) { return c.t->InitTrans(); });
      } else if (choix < 93 && charge.t->EnTransaction()) {
        // Commit returns nothing, whereas the helper builds a pair from two results, hence the 0.
        // Both tables are at the same depth, so testing one is enough.
        deux([](TCote& c) {
          c.t->Commit();
          return 0;
        });
      } else if (choix < 96 && charge.t->EnTransaction()) {
        deux([](TCote& c) {
          c.t->Rollback();
          return 0;
        });
      } else if (choix < 97) {
        deux([](TCote& c) {
          c.t->Vider();
          return 0;
        });
      } else {
        // The loading over; another begins when the table is empty and outside levels.
        charge.t->FinChargement();
        EXPECT_FALSE(charge.index[0]->EnChargement());
        // Also called on tables that already hold articles or have open levels; whatever the call
        // does there, the answers must stay the same as the simple table's.
        charge.t->DebutChargement(1 + static_cast<int32_t>(alea() % 300));
      }
      // Compares the table's numbers only. The indexes are read just on some draws, so that a
      // loading can last over several steps.
      ASSERT_EQ(charge.t->GetNumeros(), simple.t->GetNumeros());
    }
    charge.t->FinChargement();
    for (size_t i = 0; i < charge.index.size(); ++i) {
      EXPECT_EQ(charge.index[i]->GetNumeros(), simple.index[i]->GetNumeros()) << "tour " << tour << ", index " << i;
      EXPECT_FALSE(charge.index[i]->EnChargement());
    }
    // The indexes agree on numbers; this makes sure that the same number also designates the same
    // content.
    for (uint32_t n : simple.t->GetNumeros()) {
      ASSERT_EQ(charge.t->GetArticle(n).Ident, simple.t->GetArticle(n).Ident);
      ASSERT_EQ(charge.t->GetArticle(n).Nom, simple.t->GetArticle(n).Nom);
    }
    // Unwinds the levels left open on both sides; the indexes are then compared once more, this
    // time after the rollbacks.
    while (charge.t->EnTransaction())
      deux([](TCote& c) {
        c.t->Rollback();
        return 0;
      });
    for (size_t i = 0; i < charge.index.size(); ++i)
      EXPECT_EQ(charge.index[i]->GetNumeros(), simple.index[i]->GetNumeros()) << "tour " << tour << ", index " << i;
    charge.t->Free();
    simple.t->Free();
  }
}

}  // namespace

namespace {

// The abbreviation never contradicts the order by code units.
TEST(AbregerTexte, NeverContradictsTheOrderOfCodeUnits) {
  // The text with a zero character needs its explicit length, or it would be cut to "ab". Units on
  // both sides of 0xFF are included because eight letters told apart in 64 bits leave about one
  // byte each, too little for larger units.
  const std::vector<String> textes{u"",          u"a",        u"ab",          String(u"ab\0", 3), u"abc",
                                   u"abcdefgh",  u"abcdefghi", u"abcdefgz",   u"é",               u"éa",
                                   u"\u0100z",   u"\u0101a",  u"\u0100",      u"a\u0100b",        u"a\u0200a",
                                   u"zzzzzzzzz", u"\uffff",   u"A\u00ff\u00ff"};
  for (const String& a : textes)
    for (const String& b : textes) {
      if (a.compare(b) < 0) {
        // Less or equal, not strictly less: two different texts may share an abbreviation, and the
        // full comparison then has to decide. Only a contrary order would misplace an article.
        EXPECT_LE(AbregerTexte(a), AbregerTexte(b)) << ToUtf8(a) << " < " << ToUtf8(b);
      }
      if (a == b) {
        EXPECT_EQ(AbregerTexte(a), AbregerTexte(b));
      }
    }
  EXPECT_EQ(AbregerTexte(u""), 0u);
  // The eighth letter still counts, but the ninth does not: "abcdefgh1" and "abcdefgh2" get the
  // same value.
  EXPECT_LT(AbregerTexte(u"abcdefga"), AbregerTexte(u"abcdefgb"));
  EXPECT_EQ(AbregerTexte(u"abcdefgh1"), AbregerTexte(u"abcdefgh2"));
}

}  // namespace
