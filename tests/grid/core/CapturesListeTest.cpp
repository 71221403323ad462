// Screenshots of a painted grid at 96 and 144 PPI, compared with the
// references of tests/fixtures/ecrans/: the title row and the fixed column in
// their colours, the grid lines, a hidden row, a selected row and the
// owner's texts; then the creation row with its icon and caption, a list
// breaker, a column without borders and a highlighted column.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/FicheGrilleEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;
using essai_grille::TColonneEssai;

namespace {

// A form holding a grid of 90-pixel columns (the fixed one 36), 20-pixel rows and a 24-pixel title row.
struct FicheCaptureGrille : essai_grille::FicheGrilleEssai {
  FicheCaptureGrille() : FicheGrilleEssai(12, 24) { grille->SetDefaultColWidth(90); }
  // Shown at 96 PPI and captured, then at 144 PPI (checked by `a144`) and captured.
  void DeuxDensites(const std::string& nom, const std::function<void()>& a96, const std::function<void()>& a144) {
    grille->SetColWidths(0, 36);
    grille->SetBounds(8, 8, 410, 180);
    fiche->Show();
    Pomper();
    a96();
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(grille), nom + "-96"));
    forms::Application()->SetMainForm(fiche);
    fiche->ScaleForPPI(144);
    Pomper();
    EXPECT_EQ(grille->Width(), 615);
    EXPECT_EQ(grille->GetColWidths(0), 54);
    EXPECT_EQ(grille->DefaultColWidth(), 135);
    a144();
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(grille), nom + "-144"));
  }
};

}  // namespace

TEST(CapturesListe, GrilleAuxDeuxDensites) {
  FicheCaptureGrille f;
  TNorvaneListe* grille = f.grille;
  grille->InitialiserLignes(12, 0, 0);
  grille->SetRowHeights(4, 0);
  grille->EnsembleSelection().Add(2);
  f.DeuxDensites(
      "grille-peinture", [&] { EXPECT_EQ(grille->CellRect(1, 1, true), (forms::TRect{37, 25, 127, 45})); },
      [&] {
        // The stored title height (30) is no longer the scaled height of elements (33): the automatic
        // title heights stop and the title row keeps its scaled stored height.
        EXPECT_EQ(grille->GetRowHeights(0), 30);
        EXPECT_EQ(grille->GetRowHeights(1), 30);
        EXPECT_EQ(grille->GetRowHeights(4), 0);
      });
}

TEST(CapturesListe, LigneDeCreationEtColonnesAuxDeuxDensites) {
  FicheCaptureGrille f;
  TNorvaneListe* grille = f.grille;
  TColonneEssai colonnes[5];
  colonnes[2].separateur = true;
  colonnes[2].ligneTitre = false;
  colonnes[3].bords = TColonneBorders{};
  colonnes[4].surlignee = true;
  grille->SetColonnesAffichage({&colonnes[0], &colonnes[1], &colonnes[2], &colonnes[3], &colonnes[4]});
  grille->SetFixedRows(2);
  grille->SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecCreation});
  grille->SetLibellesCreation(u"Créer un nouvel utilisateur", u"Créer");
  grille->SetPremiereColonneCreation(1);
  grille->InitialiserLignes(12, 0, 0);
  f.DeuxDensites(
      "grille-creation",
      [&] {
        EXPECT_EQ(grille->GetRowHeights(0), 24);
        EXPECT_EQ(grille->GetRowHeights(1), 20);
      },
      [&] {
        EXPECT_EQ(grille->GetRowHeights(0), 36);
        EXPECT_EQ(grille->GetRowHeights(1), 30);
      });
}
