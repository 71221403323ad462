// A cell's text read by the grid through the recording canvas the grid's
// start-up registers: the texts the cell's painter draws, trimmed and joined,
// whatever the model canvas's font was set to meanwhile.
#include <gtest/gtest.h>

#include <memory>

#include "grid/InitialisationGrid.h"
#include "grid/core/CanevasEnregistrement.h"
#include "tests/grid/ProprietaireEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

TEST(TexteCelluleCanvasExport, LaGrilleLitLesTextesParLeCanevasEnregistreur) {
  InitialiserGrid();
  InitialiserGrid();
  essai_grille::TProprietaireEssai proprietaire{6};
  auto grille = std::make_unique<TNorvaneListe>(nullptr, &proprietaire);
  proprietaire.grille = grille.get();
  grille->SetDefaultRowHeight(20);
  grille->SetHauteurTitre(20);
  grille->SetBounds(0, 0, 400, 200);
  grille->InitialiserLignes(6, 0, 0);
  proprietaire.curseur = 4;

  String texte;
  ASSERT_TRUE(grille->TexteCellule(TListCoord{2, 3}, texte));
  EXPECT_EQ(texte, u"Ligne 3, 2");
  EXPECT_EQ(proprietaire.curseur, 4);
  EXPECT_EQ(grille->CanvasExport(), nullptr);
  // A second cell starts empty.
  ASSERT_TRUE(grille->TexteCellule(TListCoord{1, 5}, texte));
  EXPECT_EQ(texte, u"Ligne 5, 1");

  FinaliserGrid();
  EXPECT_FALSE(grille->TexteCellule(TListCoord{1, 5}, texte));
  EXPECT_TRUE(texte.empty());
}
