// The display columns in the layout and the painting loop: their display
// rectangles, the borders that keep or cover the line between two columns,
// a column that covers the line below its cells, the list breaker's second
// line, the not-editable state, the title underline per column and the
// highlighted column's overlay.
#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/graphics/Bitmap.h"
#include "tests/grid/ProprietaireEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_grille::TColonneEssai;
using essai_grille::TProprietaireEssai;
using forms::TColor;
using forms::TRect;

namespace {

struct GrilleColonnes {
  TProprietaireEssai proprietaire{4};
  std::unique_ptr<TNorvaneListe> grille;
  TColonneEssai colonnes[5];
  GrilleColonnes() {
    grille = std::make_unique<TNorvaneListe>(nullptr, &proprietaire);
    proprietaire.grille = grille.get();
    proprietaire.ecrireTextes = false;
    grille->SetDefaultRowHeight(20);
    grille->SetHauteurTitre(20);
    grille->SetBounds(0, 0, 400, 200);
    grille->SetColonnesAffichage({&colonnes[0], &colonnes[1], &colonnes[2], &colonnes[3], &colonnes[4]});
  }
  TColor Pixel(int x, int y) { return grille->BitmapHorsEcran().Canvas().Pixel(x, y); }
};

}  // namespace

TEST(ColonnesListe, RectanglesDAffichage) {
  GrilleColonnes g;
  TListDrawInfo info;
  g.grille->CalcDrawInfo(info);
  EXPECT_EQ(g.colonnes[0].rect, (TRect{0, 0, 64, 200}));
  EXPECT_EQ(g.colonnes[1].rect, (TRect{65, 0, 129, 200}));
  EXPECT_EQ(g.colonnes[4].rect, (TRect{260, 0, 324, 200}));
  // Scrolled out of view: no rectangle left behind.
  g.grille->SetBounds(0, 0, 200, 200);
  g.grille->MoveTopLeft(3, 1);
  g.grille->CalcDrawInfo(info);
  EXPECT_EQ(g.colonnes[1].rect, TRect{});
  EXPECT_EQ(g.colonnes[3].rect, (TRect{65, 0, 129, 200}));
}

TEST(ColonnesListe, BorduresEtLignes) {
  GrilleColonnes g;
  g.colonnes[2].bords = TColonneBorders{};
  g.colonnes[1].lignes = false;
  g.colonnes[3].separateur = true;
  g.colonnes[4].editable = false;
  g.colonnes[3].ligneTitre = false;
  g.colonnes[4].surlignee = true;
  g.grille->PeindreGrille();
  const TColor ligne = g.grille->CouleurLigne(), fond = g.grille->Color();
  // The line between columns 1 and 2 (x 129) and between 2 and 3 (x 194) is covered by column 2's cells.
  EXPECT_EQ(g.Pixel(129, 50), fond);
  EXPECT_EQ(g.Pixel(194, 50), fond);
  // Between 0 and 1 the line stays.
  EXPECT_EQ(g.Pixel(64, 50), g.grille->CouleurLigneFixe());
  // Column 1 covers the line below its cells; column 2 keeps it.
  EXPECT_EQ(g.Pixel(100, 41), fond);
  EXPECT_EQ(g.Pixel(160, 41), ligne);
  // The list breaker's second line, 2 x 5 pixels inside its right edge (259).
  EXPECT_EQ(g.Pixel(249, 50), ligne);
  EXPECT_EQ(g.Pixel(249, 150), fond);
  // The title underline (y 20) under every column but column 3.
  EXPECT_EQ(g.Pixel(100, 20), g.grille->CouleurCadre());
  EXPECT_NE(g.Pixel(230, 20), g.grille->CouleurCadre());
  // The highlighted column is veiled in the frame colour: its background is no longer the plain one.
  EXPECT_NE(g.Pixel(300, 150), g.grille->CouleurFond());
  EXPECT_EQ(g.Pixel(350, 150), g.grille->CouleurFond());
}

TEST(ColonnesListe, EtatNonEditable) {
  struct Etats : TProprietaireEssai {
    using TProprietaireEssai::TProprietaireEssai;
    std::vector<std::pair<int, bool>> vus;
    void OnDrawCell(int32_t col, int32_t row, TRect& rect, TListOstraDrawState state) override {
      if (row == 2) vus.emplace_back(col, state.Contains(gdNotEditable));
      TProprietaireEssai::OnDrawCell(col, row, rect, state);
    }
  } proprietaire(4);
  TNorvaneListe grille(nullptr, &proprietaire);
  proprietaire.grille = &grille;
  proprietaire.ecrireTextes = false;
  grille.SetDefaultRowHeight(20);
  grille.SetHauteurTitre(20);
  grille.SetBounds(0, 0, 400, 200);
  TColonneEssai colonnes[5];
  colonnes[3].editable = false;
  grille.SetColonnesAffichage({&colonnes[0], &colonnes[1], &colonnes[2], &colonnes[3], &colonnes[4]});
  grille.PeindreGrille();
  // The fixed column is never editable; column 3 says so itself.
  EXPECT_EQ(proprietaire.vus, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, false}, {3, true}, {4, false}}));
}
