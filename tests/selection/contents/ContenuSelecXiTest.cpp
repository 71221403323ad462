// The content over an article table, on a real table with its indexes and a
// real list on an offscreen window: the rows (fixed rows first, the order of
// the records or of a comparison, the filter, a descending first key), the
// choice kept in article numbers across a re-sort and a deletion, fixed rows
// and articles that exclude each other under real clicks, and the choice made
// in the pop-up selection form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/buttons/NVStdCtrls.h"
#include "database/indexes/Xi.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/InterfaceurListe.h"
#include "grid/core/NorvaneListe.h"
#include "platform/core/Format.h"
#include "selection/contents/ContenuSelecXi.h"
#include "selection/list/ListeSelec.h"
#include "selection/popup/NVSelec.h"
#include "tests/selection/FicheListeSelecEssai.h"
#include "tests/selection/popup/PopupSelecEssai.h"

using essai_forms::Cliquer;
using essai_forms::Pomper;

namespace {

// The test's record. Names and inhabitant counts both differ from town to town, so each comparison
// below gives one definite order with no ties to settle.
struct TypeVilleSelecEssai {
  NV_FIELDS(TypeVilleSelecEssai, (Nom, String), (Habitants, int32_t))
};

// Orders from the smallest town up. Over the six towns of the table that gives Laval 49, Vannes
// 54, Brest 140, Angers 157, Rennes 220, Nantes 320.
int32_t ComparerParHabitants(const TypeVilleSelecEssai& a, const TypeVilleSelecEssai& b) {
  return a.Habitants < b.Habitants ? -1 : a.Habitants > b.Habitants ? 1 : 0;
}
// Negating the text comparison turns the order round: Vannes, Rennes, Nantes, Laval, Brest,
// Angers.
int32_t ComparerParNomInverse(const TypeVilleSelecEssai& a, const TypeVilleSelecEssai& b) {
  return -a.Nom.compare(b.Nom);
}

// The towns by name (the records' own order), the name in column 0 and the inhabitants in column 1.
class TContenuVillesSelecEssai : public TContenuSelecXiType<TypeVilleSelecEssai> {
 public:
  using TContenuSelecXiType::TContenuSelecXiType;
  // This order applies when the content is given a null comparison, which is how several tests
  // below get their rows by name. The result of compare can be any signed value, so it is brought
  // down to -1, 0 or 1.
  int32_t ComparerContenus(const TypeVilleSelecEssai& A, const TypeVilleSelecEssai& B) override {
    const int c = A.Nom.compare(B.Nom);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  // The article number is ignored because the record already holds what is shown. A column other
  // than 0 gives the inhabitants as text.
  String GetTexteChamp(uint32_t, const TypeVilleSelecEssai& AContenu, int32_t AColonne) override {
    return AColonne == 0 ? AContenu.Nom : Format(u"%d", {AContenu.Habitants});
  }
};

// A table of six towns, numbered in the order of `noms`.
struct TableVillesEssai {
  // Members are initialised in declaration order, so the table must stay above the two indexes
  // that are created from it. The indexes then exist before the constructor body adds the first
  // town.
  TXi<TypeVilleSelecEssai>* xi = NewObject<TXi<TypeVilleSelecEssai>>();
  TIndexComparaison<TypeVilleSelecEssai>* parHabitants = xi->CreerIndex(&ComparerParHabitants, false);
  TIndexComparaison<TypeVilleSelecEssai>* parNomInverse = xi->CreerIndex(&ComparerParNomInverse, false);
  // Article numbers by position in the list of towns: n[0] Nantes, n[1] Brest, n[2] Rennes, n[3]
  // Vannes, n[4] Angers, n[5] Laval. The tests name articles through these positions and never
  // assume the number itself.
  std::vector<uint32_t> n;

  TableVillesEssai() {
    const std::pair<const char16_t*, int32_t> villes[] = {{u"Nantes", 320}, {u"Brest", 140}, {u"Rennes", 220},
                                                          {u"Vannes", 54},  {u"Angers", 157}, {u"Laval", 49}};
    for (const auto& [nom, habitants] : villes) n.push_back(xi->Ajouter(TypeVilleSelecEssai{nom, habitants}));
  }
  // Only the table is freed here; the two index pointers are not released separately.
  ~TableVillesEssai() { xi->Free(); }
  // A copy would hold the same table pointer, and both destructors would free it.
  TableVillesEssai(const TableVillesEssai&) = delete;
  TableVillesEssai& operator=(const TableVillesEssai&) = delete;
};

// The texts of column 0 of every row, as the content gives them.
std::vector<std::u16string> Textes(TContenuSelecXi& AContenu, TListeSelec* AListe) {
  // The row count comes from the list but the texts come from the content, so this checks the
  // mapping of rows to articles and not what the grid paints.
  std::vector<std::u16string> textes;
  for (int32_t r = 0; r < AListe->NbLignes(); ++r) textes.push_back(std::u16string(AContenu.GetTexteCellule(AListe, 0, r)));
  return textes;
}

using Noms = std::vector<std::u16string>;

// A shown list bound to a content; declared after the table and the content, it goes first.
struct ListeVillesEssai {
  // The form is large enough for the list set in Montrer: 8 + 380 = 388 of 420 across, 8 + 330 =
  // 338 of 380 down.
  essai_selection::FicheListeSelecEssai fiche{nullptr, 420, 380};

  // The list is bound to its content before the form is shown. A failed ASSERT_TRUE leaves this
  // function only, so the form stays hidden while the calling test goes on.
  void Montrer(TContenuSelecXi& AContenu, TypeOptionsListeSelec AOptions) {
    fiche.liste->SetBounds(8, 8, 380, 330);
    ASSERT_TRUE(fiche.liste->Initialiser(&AContenu, AOptions));
    fiche.Montrer();
  }
  // Takes a row in the content's numbering, fixed rows included. Content column -1 is the check
  // box column; both coordinates are converted to the grid's own before the middle of the cell is
  // clicked.
  void CliquerCoche(int32_t ALigne) {
    TListeSelec* liste = fiche.liste;
    const forms::TRect r = liste->Grille()->CellRect(liste->ColonneContenuVersColonneListe(-1),
                                                     liste->LigneContenuVersLigneListe(ALigne), true);
    Cliquer(liste->Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
};

TEST(ContenuSelecXi, LignesFixesPuisArticlesDansLOrdreDemande) {
  struct Cas {
    const char* nom;
    int comparaison;  // 0 none, 1 inhabitants, 2 name descending
    // When true, the content is built from the comparison alone and offers the whole table;
    // otherwise it offers the four towns listed in the loop. It is paired only with cases whose
    // comparison is not 0, since the index would otherwise be null.
    bool surComparaison;
    bool filtre;      // hides Brest
    std::vector<String> fixes;
    // Column 0 from top to bottom, fixed rows included.
    Noms attendu;
  };
  // In "par habitants" the four offered towns come out as 140, 157, 220, 320. The last case
  // combines everything: two fixed rows in the order given, then the names from last to first,
  // without Brest.
  const Cas cas[] = {
      {"ordre des fiches", 0, false, false, {}, {u"Angers", u"Brest", u"Nantes", u"Rennes"}},
      {"avec ligne fixe", 0, false, false, {u"(aucune)"}, {u"(aucune)", u"Angers", u"Brest", u"Nantes", u"Rennes"}},
      {"filtre", 0, false, true, {u"(aucune)"}, {u"(aucune)", u"Angers", u"Nantes", u"Rennes"}},
      {"par habitants", 1, false, false, {}, {u"Brest", u"Angers", u"Rennes", u"Nantes"}},
      {"toute la comparaison", 1, true, false, {}, {u"Laval", u"Vannes", u"Brest", u"Angers", u"Rennes", u"Nantes"}},
      {"toute la comparaison filtrée", 2, true, true, {u"Toutes", u"Aucune"},
       {u"Toutes", u"Aucune", u"Vannes", u"Rennes", u"Nantes", u"Laval", u"Angers"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    TableVillesEssai table;
    // A comparison of 0 leaves a null index, and the content then falls back on ComparerContenus.
    TIndexComparaison_* index = c.comparaison == 1 ? static_cast<TIndexComparaison_*>(table.parHabitants)
                                : c.comparaison == 2 ? table.parNomInverse
                                                     : nullptr;
    // Nantes, Rennes, Brest, Angers offered, in no order.
    const std::vector<uint32_t> offerts{table.n[0], table.n[2], table.n[1], table.n[4]};
    // The two constructors are chosen at run time, hence the pointer. The content is declared
    // before the list, so it is destroyed after it.
    auto cree = c.surComparaison ? std::make_unique<TContenuVillesSelecEssai>(index, std::vector<uint32_t>{})
                                 : std::make_unique<TContenuVillesSelecEssai>(table.xi, index, offerts,
                                                                               std::vector<uint32_t>{});
    TContenuVillesSelecEssai& contenu = *cree;
    ListeVillesEssai e;
    if (c.filtre) {
      const uint32_t brest = table.n[1];
      // The filter receives article numbers, not rows, and holds its own copy of the number. Fixed
      // rows do not go through it, as the "filtre" case shows with "(aucune)" still on top.
      contenu.SetFiltre([brest](uint32_t ANumero) { return ANumero != brest; });
    }
    // The second argument lists the fixed rows checked at the start, the third says whether fixed
    // rows and articles may be checked together. Both are set before the list is bound and filled.
    if (!c.fixes.empty()) contenu.SetLignesFixes(c.fixes, {}, false);
    e.Montrer(contenu, {});
    EXPECT_EQ(Textes(contenu, e.fiche.liste), c.attendu);
    EXPECT_EQ(e.fiche.liste->NbLignes(), static_cast<int32_t>(c.attendu.size()));
    // The grid shows them too.
    EXPECT_EQ(e.fiche.Texte(0, e.fiche.liste->LigneContenuVersLigneListe(0)), c.attendu[0]);
    // Rows map to article numbers and back.
    const int32_t k = contenu.NbLignesFixes();
    for (int32_t r = 0; r < e.fiche.liste->NbLignes(); ++r) {
      // Starts at a value other than 0, so that the 0 expected for a fixed row proves that
      // LigneEnNumero wrote it.
      uint32_t numero = 99;
      EXPECT_EQ(contenu.LigneEnNumero(r, numero), r >= k);
      if (r >= k) {
        TypeVilleSelecEssai v;
        // Goes back from the number to the record, which ties each row to its article and not
        // merely to a matching text.
        table.xi->Lire(numero, v);
        EXPECT_EQ(std::u16string(v.Nom), c.attendu[static_cast<size_t>(r)]);
      } else {
        EXPECT_EQ(numero, 0u);
      }
    }
    e.fiche.Detruire();
  }
}

TEST(ContenuSelecXi, SurComparaisonRelitLesArticlesAChaqueRemplissage) {
  TableVillesEssai table;
  TContenuVillesSelecEssai contenu(table.parHabitants, std::vector<uint32_t>{});
  ListeVillesEssai e;
  e.Montrer(contenu, {});
  EXPECT_EQ(e.fiche.liste->NbLignes(), 6);
  // With 63 inhabitants Quimper belongs between Vannes (54) and Brest (140). No list of articles
  // was given, so the refill alone must find it.
  table.xi->Ajouter(TypeVilleSelecEssai{u"Quimper", 63});
  ASSERT_TRUE(e.fiche.liste->Actualiser(false));
  EXPECT_EQ(Textes(contenu, e.fiche.liste),
            (Noms{u"Laval", u"Vannes", u"Quimper", u"Brest", u"Angers", u"Rennes", u"Nantes"}));
  e.fiche.Detruire();
}

TEST(ContenuSelecXi, CleDescendanteInverseLesLignesSansToucherAuxNumeros) {
  TableVillesEssai table;
  // Offered as Nantes, Rennes, Brest, an order that matches neither the ascending nor the
  // descending result, so Numeros can be told apart from the rows.
  const std::vector<uint32_t> offerts{table.n[0], table.n[2], table.n[1]};
  TContenuVillesSelecEssai contenu(table.xi, nullptr, offerts, {});
  ListeVillesEssai e;
  contenu.SetLignesFixes({u"(aucune)"}, {}, false);
  e.Montrer(contenu, {});
  EXPECT_EQ(Textes(contenu, e.fiche.liste), (Noms{u"(aucune)", u"Brest", u"Nantes", u"Rennes"}));
  RefPtr<IInterfaceurListe> interfaceur;
  contenu.GetInterfaceurListe(interfaceur);
  ASSERT_TRUE(interfaceur);
  // Never a grouping row.
  TypeInfoCumul infos;
  EXPECT_FALSE(interfaceur->GetInfosCumul(table.n[0], infos));
  // A first key of -1 reverses the articles beneath the fixed row, which keeps its place at the
  // top.
  interfaceur->SetSensTri(TypeSensTri(-1, 1));
  ASSERT_TRUE(e.fiche.liste->Actualiser(false));
  EXPECT_EQ(Textes(contenu, e.fiche.liste), (Noms{u"(aucune)", u"Rennes", u"Nantes", u"Brest"}));
  // The direction changes the rows only: the numbers are still in the order given to the
  // constructor.
  EXPECT_EQ(contenu.Numeros(), offerts);
  // Just the first key counts here. A second key of -1 leaves the names ascending.
  interfaceur->SetSensTri(TypeSensTri(1, -1));
  ASSERT_TRUE(e.fiche.liste->Actualiser(false));
  EXPECT_EQ(Textes(contenu, e.fiche.liste), (Noms{u"(aucune)", u"Brest", u"Nantes", u"Rennes"}));
  e.fiche.Detruire();
}

TEST(ContenuSelecXi, ChoixLuEnNumerosApresUnNouveauTriEtSansLesSupprimes) {
  TableVillesEssai table;
  const std::vector<uint32_t> tous{table.n[0], table.n[1], table.n[2], table.n[3]};
  // Vannes reported checked by the content.
  TContenuVillesSelecEssai contenu(table.xi, nullptr, tous, {table.n[3]});
  ListeVillesEssai e;
  e.Montrer(contenu, TypeOptionsListeSelec{cSelecAvecCheck});
  // Brest, Nantes, Rennes, Vannes: check Brest (row 0) and Rennes (row 2) with the mouse.
  ASSERT_EQ(Textes(contenu, e.fiche.liste), (Noms{u"Brest", u"Nantes", u"Rennes", u"Vannes"}));
  EXPECT_EQ(contenu.GetEtatCoche(e.fiche.liste, 3), cEtatCoche);
  EXPECT_EQ(contenu.GetEtatCoche(e.fiche.liste, 0), cEtatDecoche);
  e.CliquerCoche(0);
  e.CliquerCoche(2);
  // Vannes was checked from the start, so this click unchecks it.
  e.CliquerCoche(3);
  ASSERT_EQ(e.fiche.liste->GetLignesCocheesCourantes(), (std::vector<int32_t>{0, 2}));
  // The rows are sorted again (by inhabitants: Vannes, Brest, Rennes, Nantes), the checks follow their articles.
  contenu.SetComparaison(table.parHabitants);
  ASSERT_TRUE(e.fiche.liste->Actualiser(true));
  ASSERT_EQ(Textes(contenu, e.fiche.liste), (Noms{u"Vannes", u"Brest", u"Rennes", u"Nantes"}));
  EXPECT_EQ(e.fiche.liste->GetLignesCocheesCourantes(), (std::vector<int32_t>{1, 2}));
  // Hands the checks of the list over to the content; the getters below are read after it.
  e.fiche.liste->Valider();
  EXPECT_EQ(contenu.GetNumerosSelectionnes(), (std::vector<uint32_t>{table.n[1], table.n[2]}));
  // Checked and unchecked articles are counted against the starting choice: Brest and Rennes were
  // added to it, Vannes was taken out.
  EXPECT_EQ(contenu.GetArticlesCoches(), (std::vector<uint32_t>{table.n[1], table.n[2]}));
  EXPECT_EQ(contenu.GetArticlesDecoches(), (std::vector<uint32_t>{table.n[3]}));
  EXPECT_TRUE(contenu.GetLignesFixesSelectionnees().empty());
  // A comparison over another table is not taken.
  TableVillesEssai autre;
  contenu.SetComparaison(autre.parNomInverse);
  ASSERT_TRUE(e.fiche.liste->Actualiser(true));
  // Had the other table's index been taken, the names would run Vannes, Rennes, Nantes, Brest. The
  // order by inhabitants stays.
  EXPECT_EQ(Textes(contenu, e.fiche.liste), (Noms{u"Vannes", u"Brest", u"Rennes", u"Nantes"}));
  // Rennes goes from the table: the choice no longer holds it.
  ASSERT_TRUE(table.xi->Supprimer(table.n[2]));
  // The list is neither refilled nor validated after the deletion, so the getter itself leaves out
  // numbers that the table no longer holds.
  EXPECT_EQ(contenu.GetNumerosSelectionnes(), (std::vector<uint32_t>{table.n[1]}));
  e.fiche.Detruire();
}

TEST(ContenuSelecXi, LigneFixeEtArticlesSExcluent) {
  // Rows: 0 "Toutes", 1 "Aucune", 2 Nantes, 3 Rennes.
  struct Cas {
    const char* nom;
    bool independantes;
    // Content rows, clicked in this order. The order matters because the last click decides which
    // side is kept.
    std::vector<int32_t> clics;
    std::vector<int32_t> attendu;
  };
  // For clicks 2, 3, 0: both towns are checked, then "Toutes" unchecks them and leaves {0}. With
  // independent fixed rows the same clicks leave {0, 2, 3}. Rows of the same kind never exclude
  // each other.
  const Cas cas[] = {
      {"fixe après articles", false, {2, 3, 0}, {0}},
      {"article après fixe", false, {0, 3}, {3}},
      {"deux fixes ensemble", false, {0, 1}, {0, 1}},
      {"deux articles ensemble", false, {2, 3}, {2, 3}},
      {"indépendantes", true, {2, 3, 0}, {0, 2, 3}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    TableVillesEssai table;
    TContenuVillesSelecEssai contenu(table.xi, nullptr, {table.n[0], table.n[2]}, {});
    contenu.SetLignesFixes({u"Toutes", u"Aucune"}, {}, c.independantes);
    ListeVillesEssai e;
    e.Montrer(contenu, TypeOptionsListeSelec{cSelecAvecCheck});
    for (int32_t ligne : c.clics) e.CliquerCoche(ligne);
    EXPECT_EQ(e.fiche.liste->GetLignesCocheesCourantes(), c.attendu);
    e.fiche.Detruire();
  }
}

TEST(ContenuSelecXi, LignesFixesCocheesAuDepartEtValidees) {
  TableVillesEssai table;
  TContenuVillesSelecEssai contenu(table.xi, nullptr, {table.n[0], table.n[2]}, {});
  contenu.SetLignesFixes({u"Toutes", u"Aucune"}, {1}, false);
  ListeVillesEssai e;
  e.Montrer(contenu, TypeOptionsListeSelec{cSelecAvecCheck});
  EXPECT_EQ(contenu.GetEtatCoche(e.fiche.liste, 1), cEtatCoche);
  EXPECT_EQ(e.fiche.liste->GetLignesCocheesCourantes(), (std::vector<int32_t>{1}));
  // Unchecks the fixed row checked at the start, so row 1 is later reported as unchecked and row 0
  // as newly checked.
  e.CliquerCoche(1);
  e.CliquerCoche(0);
  e.fiche.liste->Valider();
  EXPECT_EQ(contenu.GetLignesFixesSelectionnees(), (std::vector<int32_t>{0}));
  EXPECT_EQ(contenu.GetLignesFixesCochees(), (std::vector<int32_t>{0}));
  EXPECT_EQ(contenu.GetLignesFixesDecochees(), (std::vector<int32_t>{1}));
  EXPECT_TRUE(contenu.GetNumerosSelectionnes().empty());
  // A new choice, then the list refills with it.
  contenu.Reinitialiser(e.fiche.liste, {table.n[2]}, {});
  // Row 3 is Rennes, the article just passed. Row 1 is the fixed row that SetLignesFixes declared
  // checked: it comes back although a click had unchecked it, and the clicked row 0 is gone. The
  // two stand together, so the exclusion seen under clicks does not act on this refill.
  EXPECT_EQ(e.fiche.liste->GetLignesCocheesCourantes(), (std::vector<int32_t>{1, 3}));
  e.fiche.Detruire();
}

TEST(ContenuSelecXi, ApresSuppressionOublieLesArticlesDisparus) {
  TableVillesEssai table;
  // Nantes is offered twice and keeps both entries.
  TContenuVillesSelecEssai contenu(table.xi, nullptr, {table.n[0], table.n[2], table.n[0]}, {});
  ListeVillesEssai e;
  e.Montrer(contenu, {});
  // Nantes, Nantes, Rennes: Nantes goes from the table, Rennes stays.
  ASSERT_TRUE(table.xi->Supprimer(table.n[0]));
  // The rows passed are 0 (Nantes, deleted) and 2 (Rennes, still in the table). What remains
  // depends on the table and not on these rows: both Nantes entries go, even row 1 which was not
  // passed, and Rennes stays.
  contenu.ApresSuppression(e.fiche.liste, {0, 2});
  EXPECT_EQ(contenu.Numeros(), (std::vector<uint32_t>{table.n[2]}));
  e.fiche.Detruire();
}

TEST(ContenuSelecXi, ChoixDansLaFichePopup) {
  // The inner block ends the life of the table, the content and the form before FinaliserGrid is
  // called.
  InitialiserGrid();
  {
    TableVillesEssai table;
    TContenuVillesSelecEssai contenu(table.xi, table.parHabitants, {table.n[0], table.n[1], table.n[2]}, {});
    contenu.SetLignesFixes({u"(aucune)"}, {}, false);
    TNVSelec* fiche = TNVSelec::CreateSurRect(u"Ville", forms::TRect{300, 200, 400, 220});
    // The clicks are queued and started before Executer, which returns only once the form has its
    // result.
    essai_selection::JoueurSelec joueur([fiche] { return fiche; });
    // (aucune), Brest, Rennes, Nantes: Rennes.
    joueur.Puis([](TNVSelec* f) {
      TListeSelec* liste = f->ListeSelec();
      const forms::TRect r = liste->Grille()->CellRect(liste->ColonneContenuVersColonneListe(0),
                                                       liste->LigneContenuVersLigneListe(2), true);
      // Clicks the name cell, not a check box. Row 2 is Rennes: the fixed row is 0, then Brest
      // (140) and Rennes (220).
      Cliquer(liste->Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    });
    joueur.Puis([](TNVSelec* f) { essai_selection::CliquerAuMilieu(f->BoutonValider()); });
    joueur.Demarrer();
    EXPECT_EQ(fiche->Executer(&contenu, {}, {}), kResultatSelecOk);
    EXPECT_EQ(contenu.GetNumerosSelectionnes(), (std::vector<uint32_t>{table.n[2]}));
    EXPECT_TRUE(contenu.GetLignesFixesSelectionnees().empty());
    // The test owns the form and deletes it while the content it worked on still exists.
    delete fiche;
  }
  FinaliserGrid();
}

}  // namespace
