// The grid's painting loop: the owner's row cursor walked pass by pass
// (saved, first row, one advance per following row, hidden rows included,
// restored), the row alternation, what a grid without columns fires, and
// the cursor given back and the painting flag cleared however a paint ends.
#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/ProprietaireEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_grille::TProprietaireEssai;
using forms::TRect;
using Pas = std::vector<std::string>;

namespace {

// A 5 x 5 grid (one title row, one fixed column) of 20-pixel rows over an owner of 4 rows.
struct GrillePeinte {
  TProprietaireEssai proprietaire{4};
  std::unique_ptr<TNorvaneListe> grille;
  GrillePeinte() {
    grille = std::make_unique<TNorvaneListe>(nullptr, &proprietaire);
    proprietaire.grille = grille.get();
    grille->SetDefaultRowHeight(20);
    grille->SetHauteurTitre(20);
    grille->SetBounds(0, 0, 400, 200);
    proprietaire.curseur = 3;
  }
};

// The hook of the spreadsheet mode that refuses step 1.
struct EtapesRefusees {
  std::vector<int> vues;
  void Etape(TObject*, int32_t etape, bool& continuer) {
    vues.push_back(etape);
    if (etape == 1) continuer = false;
  }
};

}  // namespace

TEST(PeintureListe, ChaquePasseParcourtLesLignesDuProprietaire) {
  GrillePeinte g;
  g.grille->SetRowHeights(3, 0);  // a hidden row is walked all the same
  g.grille->PeindreGrille();
  const Pas passe0 = {"sauver", "premier 0,1", "avancer 2", "avancer 3", "avancer 4", "restaurer"};
  const Pas passe1 = {"sauver", "premier 1,1", "avancer 2", "avancer 3", "avancer 4", "restaurer"};
  Pas attendu = passe0;
  attendu.insert(attendu.end(), passe1.begin(), passe1.end());
  EXPECT_EQ(g.proprietaire.Curseur(), attendu);
  EXPECT_EQ(g.proprietaire.curseur, 3);
  EXPECT_FALSE(g.grille->PeintureEnCours());
  EXPECT_EQ(g.proprietaire.premiereAlternance, 2);
  // 5 columns x (title + 3 shown rows).
  EXPECT_EQ(g.proprietaire.cellulesPeintes, 20);
}

TEST(PeintureListe, AlternanceSuitLesLignesPeintes) {
  GrillePeinte g;
  g.grille->SetRowHeights(1, 0);
  std::vector<int> alternances;
  g.proprietaire.avantCellule = [&](int col, int row) {
    if (col == 1 && row >= 1) alternances.push_back(g.grille->AlternanceLigne());
  };
  g.grille->PeindreGrille();
  // Row 1 hidden: row 2 is the first painted one, then 3 and 4 alternate.
  EXPECT_EQ(alternances, (std::vector<int>{2, 3, 2}));
}

TEST(PeintureListe, SansColonneAucunEvenement) {
  GrillePeinte g;
  g.grille->SetColCount(0);
  g.grille->PeindreGrille();
  EXPECT_TRUE(g.proprietaire.Curseur().empty());
  EXPECT_EQ(g.proprietaire.cellulesPeintes, 0);
  // Without fixed rows every row of the data passes is a data row.
  GrillePeinte s;
  s.grille->SetFixedRows(0);
  s.grille->SetFixedCols(0);
  s.grille->SetRowCount(2);
  s.grille->PeindreGrille();
  EXPECT_EQ(s.proprietaire.Curseur(),
            (Pas{"sauver", "premier 0,0", "avancer 1", "restaurer", "sauver", "premier 0,0", "avancer 1", "restaurer"}));
}

TEST(PeintureListe, SeulesLesLignesVisiblesSontParcourues) {
  TProprietaireEssai proprietaire(1000000);
  TNorvaneListe grille(nullptr, &proprietaire);
  proprietaire.grille = &grille;
  proprietaire.ecrireTextes = false;
  grille.SetDefaultRowHeight(20);
  grille.SetHauteurTitre(20);
  grille.SetBounds(0, 0, 400, 210);
  grille.InitialiserLignes(1000000, 0, 500000);
  grille.PeindreGrille();
  const Pas pas = proprietaire.Curseur();
  // Title 21 pixels, then 9 rows of 21 (the ninth partly shown): per pass 1 first + 8 advances.
  ASSERT_EQ(pas.size(), 2u * 11u);
  EXPECT_EQ(pas[1], "premier 0,500000");
  EXPECT_EQ(pas[9], "avancer 500008");
}

TEST(PeintureListe, UneCelluleQuiEchoueRendLeCurseur) {
  GrillePeinte g;
  g.proprietaire.avantCellule = [](int col, int row) {
    if (col == 2 && row == 2) throw Exception(u"cellule illisible");
  };
  EXPECT_THROW(g.grille->PeindreGrille(), Exception);
  EXPECT_FALSE(g.grille->PeintureEnCours());
  EXPECT_EQ(g.grille->ReentreesPeinture(), 0);
  const Pas pas = g.proprietaire.Curseur();
  ASSERT_FALSE(pas.empty());
  EXPECT_EQ(pas.back(), "restaurer");
  EXPECT_EQ(g.proprietaire.curseur, 3);
  // The next paint runs whole again.
  g.proprietaire.avantCellule = nullptr;
  g.proprietaire.journal.clear();
  g.grille->PeindreGrille();
  EXPECT_EQ(g.proprietaire.Curseur().size(), 12u);
}

TEST(PeintureListe, EtapeUnRefuseeLaisseLeFondSeul) {
  GrillePeinte g;
  EtapesRefusees etapes;
  g.grille->SurEtapePeinture = TEtapePeintureEvent(&etapes, &EtapesRefusees::Etape);
  g.grille->PeindreGrille();
  EXPECT_EQ(etapes.vues, (std::vector<int>{1}));
  EXPECT_FALSE(g.grille->PeintureEnCours());
  EXPECT_TRUE(g.proprietaire.Curseur().empty());
  // Only the background: no grid line at the fixed column's edge.
  forms::TBitmap& b = g.grille->BitmapHorsEcran();
  EXPECT_EQ(b.Canvas().Pixel(64, 50), g.grille->CouleurFond());
  EXPECT_EQ(b.Canvas().Pixel(100, 10), g.grille->CouleurFond());
  g.grille->SurEtapePeinture = nullptr;
  g.grille->PeindreGrille();
  EXPECT_EQ(b.Canvas().Pixel(64, 50), g.grille->CouleurLigneFixe());
}

TEST(PeintureListe, PeintureSuspendueNeFaitRien) {
  GrillePeinte g;
  g.grille->SetPeintureSuspendue(true);
  g.grille->PeindreGrille();
  EXPECT_TRUE(g.proprietaire.journal.empty());
}

TEST(PeintureListe, LaFenetrePeintParLaGrille) {
  auto* fiche = new forms::TForm(nullptr);
  fiche->SetBounds(100, 100, 420, 240);
  TProprietaireEssai proprietaire(4);
  auto* grille = new TNorvaneListe(fiche, &proprietaire);
  proprietaire.grille = grille;
  grille->SetParent(fiche);
  grille->SetDefaultRowHeight(20);
  grille->SetHauteurTitre(20);
  grille->SetBounds(0, 0, 400, 200);
  fiche->Show();
  essai_forms::Pomper();
  EXPECT_FALSE(proprietaire.Curseur().empty());
  EXPECT_EQ(proprietaire.Curseur().back(), "restaurer");
  EXPECT_FALSE(grille->PeintureEnCours());
  const QImage image = forms::qt::Capture(grille);
  EXPECT_EQ(image.pixelColor(64, 50).rgb() & 0xFFFFFF, 0xD8D8D8u);
  delete fiche;
}

TEST(PeintureListe, MotsDeLaRechercheDuPanneau) {
  struct AvecRecherche : TProprietaireEssai {
    using TProprietaireEssai::TProprietaireEssai;
    bool visible = true;
    bool RechercheVisible() const override { return visible; }
    String TexteRecherche() const override { return u"Éléphant  rose garçon"; }
  } proprietaire(4);
  TNorvaneListe grille(nullptr, &proprietaire);
  proprietaire.grille = &grille;
  grille.SetBounds(0, 0, 200, 100);
  grille.PeindreGrille();
  EXPECT_EQ(grille.MotsRecherche(), (std::vector<String>{u"ELEPHANT", u"ROSE", u"GARCON"}));
  proprietaire.visible = false;
  grille.PeindreGrille();
  EXPECT_TRUE(grille.MotsRecherche().empty());
}
