// Column widening over a real grid (without window): shares by coefficient,
// maxima served first, hidden columns left out, narrowing held at the
// column's minimum; and the grid-panel fit of spanning controls.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/panels/NVGridPanel.h"
#include "listparts/columns/AjustementGridPanel.h"
#include "listparts/columns/ElargissementColonne.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/Panel.h"
#include "tests/grid/ColonnesEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_grille::GrilleAColonnes;

namespace {

struct RegleElargissementEssai {
  const char16_t* nom;
  int32_t coeff;
  int32_t maximum;
};

struct CasElargissement {
  const char* titre;
  std::vector<RegleElargissementEssai> regles;
  int32_t espace;
  int32_t gainA, gainB, resultat;
};

}  // namespace

TEST(ElargissementColonne, PartsParCoefficientEtMaximaServisDAbord) {
  const CasElargissement cas[] = {
      {"deux parts égales, le reste au dernier", {{u"A", 1, 0}, {u"B", 1, 0}}, 101, 50, 51, 101},
      {"le plafonné passe d'abord, quel que soit l'ordre déclaré", {{u"B", 1, 0}, {u"A", 1, 10}}, 100, 10, 90, 100},
      {"deux plafonnés : le plus petit rapport d'abord", {{u"A", 2, 30}, {u"B", 1, 20}}, 90, 30, 20, 50},
      {"seulement des plafonnés : la somme des maxima borne", {{u"A", 1, 5}, {u"B", 3, 7}}, 100, 5, 7, 12},
      {"une règle déclarée deux fois s'applique deux fois", {{u"A", 1, 0}, {u"A", 1, 0}, {u"B", 2, 0}}, 100, 50, 50, 100},
      {"un espace négatif rétrécit dans les mêmes proportions", {{u"A", 1, 0}, {u"B", 1, 4}}, -40, -20, -20, -40},
  };
  for (const CasElargissement& c : cas) {
    SCOPED_TRACE(c.titre);
    GrilleAColonnes g;
    g.Ajouter(u"A", 100);
    g.Ajouter(u"B", 100);
    TTableElargissementsColonnes table;
    for (const RegleElargissementEssai& r : c.regles) table.DefinirElargissement(r.nom, r.coeff, r.maximum);
    EXPECT_EQ(table.Elargir(g.grille.get(), c.espace), c.resultat);
    EXPECT_EQ(g.grille->LargeurColonneParNom(u"A"), 100 + c.gainA);
    EXPECT_EQ(g.grille->LargeurColonneParNom(u"B"), 100 + c.gainB);
    // The grid shows the widths the columns hold.
    EXPECT_EQ(g.grille->GetColWidths(0), 100 + c.gainA);
    EXPECT_EQ(g.grille->GetColWidths(1), 100 + c.gainB);
  }
}

TEST(ElargissementColonne, LaTableTrieeResteTriee) {
  GrilleAColonnes g;
  g.Ajouter(u"A", 100);
  g.Ajouter(u"B", 100);
  TTableElargissementsColonnes table;
  table.DefinirElargissement(u"B", 1, 0);
  table.DefinirElargissement(u"A", 1, 10);
  EXPECT_EQ(table.Regle(0).Nom, u"B");
  EXPECT_TRUE(std::isinf(table.Regle(0).Priorite));
  table.Elargir(g.grille.get(), 100);
  EXPECT_EQ(table.Regle(0).Nom, u"A");
  EXPECT_DOUBLE_EQ(table.Regle(0).Priorite, 10.0);
  // Each run starts from the current widths.
  EXPECT_EQ(table.Elargir(g.grille.get(), 100), 100);
  EXPECT_EQ(g.grille->LargeurColonneParNom(u"A"), 120);
  EXPECT_EQ(g.grille->LargeurColonneParNom(u"B"), 280);
}

TEST(ElargissementColonne, ColonneCacheeOuAbsenteEtCoefficientNul) {
  GrilleAColonnes g;
  g.Ajouter(u"A", 100);
  g.Ajouter(u"B", 100);
  g.Ajouter(u"C", 100);
  g.grille->SetColonneVisibleParNom(u"C", false);
  TTableElargissementsColonnes table;
  table.DefinirElargissement(u"Z", 0, 0);
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Elargir(g.grille.get(), 100), 0);
  // Neither the hidden column nor an unknown one takes a share or lowers the others'.
  table.DefinirElargissement(u"C", 5, 0);
  table.DefinirElargissement(u"A", 1, 0);
  table.DefinirElargissement(u"Inconnue", 5, 0);
  EXPECT_EQ(table.Elargir(g.grille.get(), 60), 60);
  EXPECT_EQ(g.grille->LargeurColonneParNom(u"A"), 160);
  EXPECT_EQ(g.grille->LargeurColonneParNom(u"B"), 100);
  EXPECT_EQ(g.grille->LargeurColonneParNom(u"C"), 100);
  // Only undisplayed rules: nothing is handed out.
  TTableElargissementsColonnes cachees;
  cachees.DefinirElargissement(u"C", 1, 0);
  EXPECT_EQ(cachees.Elargir(g.grille.get(), 60), 0);
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Elargir(g.grille.get(), 60), 0);
}

TEST(ElargissementColonne, UnRetrecissementSArreteAuMinimumDeLaColonne) {
  GrilleAColonnes g;
  g.Ajouter(u"A", 100);
  g.Ajouter(u"B", 100);
  const int32_t minimumA = g.grille->LimiterLargeurColonne(0, 0);
  const int32_t minimumB = g.grille->LimiterLargeurColonne(1, 0);
  ASSERT_GT(minimumA, 0);
  ASSERT_LT(minimumA, 100);
  TTableElargissementsColonnes table;
  table.DefinirElargissement(u"A", 1, 0);
  table.DefinirElargissement(u"B", 1, 0);
  const int32_t rendu = table.Elargir(g.grille.get(), -1000);
  EXPECT_EQ(g.grille->LargeurColonneParNom(u"A"), minimumA);
  EXPECT_EQ(g.grille->LargeurColonneParNom(u"B"), minimumB);
  // The result says what was really taken.
  EXPECT_EQ(rendu, (minimumA - 100) + (minimumB - 100));
}

namespace {

// A form holding a grid panel of two columns and two rows, absolute.
struct FicheGridPanelEssai {
  forms::TForm* fiche = nullptr;
  TNVGridPanel* panneau = nullptr;
  FicheGridPanelEssai() {
    fiche = new forms::TForm(nullptr);
    fiche->SetBounds(100, 100, 500, 400);
    panneau = new TNVGridPanel(fiche);
    panneau->SetParent(fiche);
    panneau->SetBounds(0, 0, 300, 200);
    panneau->RowCollection() = {{forms::ssAbsolute, 20}, {forms::ssAbsolute, 10}};
    panneau->ColumnCollection() = {{forms::ssAbsolute, 50}, {forms::ssAbsolute, 50}};
  }
  ~FicheGridPanelEssai() { delete fiche; }
  FicheGridPanelEssai(const FicheGridPanelEssai&) = delete;
  FicheGridPanelEssai& operator=(const FicheGridPanelEssai&) = delete;
  // A control of that size placed in a cell, its margins zero.
  forms::TPanel* Controle(int colonne, int ligne, int largeur, int hauteur, int colSpan = 1, int rowSpan = 1) {
    auto* c = new forms::TPanel(fiche);
    c->SetParent(panneau);
    c->Margins().SetBounds(0, 0, 0, 0);
    c->SetBounds(0, 0, largeur, hauteur);
    panneau->SetControlCell(c, colonne, ligne, colSpan, rowSpan);
    return c;
  }
};

}  // namespace

TEST(AjustementGridPanel, UnSpanAgranditSaDerniereLigneSeulementSIlLeFaut) {
  FicheGridPanelEssai f;
  TypeSpanAjust::Create(0, 1, 50).AjusterSur(f.panneau, false);
  EXPECT_EQ(f.panneau->RowCollection()[0].Value, 20);
  EXPECT_EQ(f.panneau->RowCollection()[1].Value, 30);
  // Rows of 40 and 10: the 10 pixels left fit the second row as it is.
  f.panneau->RowCollection() = {{forms::ssAbsolute, 40}, {forms::ssAbsolute, 10}};
  TypeSpanAjust::Create(0, 1, 50).AjusterSur(f.panneau, false);
  EXPECT_EQ(f.panneau->RowCollection()[1].Value, 10);
  // A first row that holds it all: nothing changes.
  f.panneau->RowCollection() = {{forms::ssAbsolute, 60}, {forms::ssAbsolute, 5}};
  TypeSpanAjust::Create(0, 1, 50).AjusterSur(f.panneau, false);
  EXPECT_EQ(f.panneau->RowCollection()[1].Value, 5);
  // Over columns, the same.
  TypeSpanAjust::Create(0, 1, 130).AjusterSur(f.panneau, true);
  EXPECT_EQ(f.panneau->ColumnCollection()[1].Value, 80);
}

TEST(AjustementGridPanel, LePanneauPrendLaSommeSaufLaLargeurQuandLeParentLaFixe) {
  {
    FicheGridPanelEssai f;
    f.Controle(0, 0, 40, 20);
    f.Controle(1, 0, 70, 15);
    f.Controle(0, 1, 30, 25);
    f.Controle(1, 1, 20, 12);
    AjusterGridPanel(f.panneau);
    EXPECT_EQ(f.panneau->RowCollection()[0].Value, 20);
    EXPECT_EQ(f.panneau->RowCollection()[1].Value, 25);
    EXPECT_EQ(f.panneau->ColumnCollection()[0].Value, 40);
    EXPECT_EQ(f.panneau->ColumnCollection()[1].Value, 70);
    EXPECT_EQ(f.panneau->ClientHeight(), 45);
    EXPECT_EQ(f.panneau->ClientWidth(), 110);
  }
  {
    FicheGridPanelEssai f;
    f.panneau->SetAlign(forms::alTop);
    const int largeur = f.panneau->Width();
    f.Controle(0, 0, 40, 20);
    f.Controle(1, 0, 70, 15);
    f.Controle(0, 1, 30, 10);
    f.Controle(1, 1, 20, 40);
    AjusterGridPanel(f.panneau);
    EXPECT_EQ(f.panneau->ColumnCollection()[0].Value, 40);
    // The last column is the parent's business.
    EXPECT_EQ(f.panneau->ColumnCollection()[1].Value, 50);
    EXPECT_EQ(f.panneau->Width(), largeur);
    EXPECT_EQ(f.panneau->ClientHeight(), 60);
  }
  {
    // A control spanning both rows of the first column needs 50 pixels over rows of 20 and 10.
    FicheGridPanelEssai f;
    f.Controle(0, 0, 40, 50, 1, 2);
    f.Controle(1, 0, 30, 20);
    f.Controle(1, 1, 30, 10);
    AjusterGridPanel(f.panneau);
    EXPECT_EQ(f.panneau->RowCollection()[0].Value, 20);
    EXPECT_EQ(f.panneau->RowCollection()[1].Value, 30);
    // The sums are taken before the spans are fitted.
    EXPECT_EQ(f.panneau->ClientHeight(), 30);
  }
}
