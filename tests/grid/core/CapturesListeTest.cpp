// Screenshots of a painted grid at 96 and 144 PPI: the title row and the
// fixed column in their colours, the grid lines, a hidden row, a selected
// row and the owner's texts, compared with the references of
// tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/ProprietaireEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;
using essai_grille::TProprietaireEssai;

TEST(CapturesListe, GrilleAuxDeuxDensites) {
  TProprietaireEssai proprietaire(12);
  auto* fiche = new forms::TForm(nullptr);
  fiche->SetBounds(100, 100, 440, 240);
  auto* grille = new TNorvaneListe(fiche, &proprietaire);
  proprietaire.grille = grille;
  grille->SetParent(fiche);
  grille->SetDefaultRowHeight(20);
  grille->SetHauteurTitre(24);
  grille->SetDefaultColWidth(90);
  grille->SetColCount(5);
  grille->InitialiserLignes(12, 0, 0);
  grille->SetColWidths(0, 36);
  grille->SetRowHeights(4, 0);
  grille->EnsembleSelection().Add(2);
  grille->SetBounds(8, 8, 410, 180);
  fiche->Show();
  Pomper();
  EXPECT_EQ(grille->CellRect(1, 1, true), (forms::TRect{37, 25, 127, 45}));
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(grille), "grille-peinture-96"));

  forms::Application()->SetMainForm(fiche);
  fiche->ScaleForPPI(144);
  Pomper();
  EXPECT_EQ(grille->Width(), 615);
  EXPECT_EQ(grille->GetColWidths(0), 54);
  EXPECT_EQ(grille->DefaultColWidth(), 135);
  // The stored title height (30) is no longer the scaled height of elements (33): the automatic
  // title heights stop and the title row keeps its scaled stored height.
  EXPECT_EQ(grille->GetRowHeights(0), 30);
  EXPECT_EQ(grille->GetRowHeights(1), 30);
  EXPECT_EQ(grille->GetRowHeights(4), 0);
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(grille), "grille-peinture-144"));
  forms::Application()->SetMainForm(nullptr);
  delete fiche;
}

namespace {

struct TColonneCapture : IColonneAffichage {
  forms::TRect rect;
  bool separateur = false, surlignee = false;
  TColonneBorders bords{cbLeft, cbRight};
  forms::TRect& RectAffichage() override { return rect; }
  bool DrawLines() const override { return true; }
  bool DrawTitleLine() const override { return !separateur; }
  TColonneBorders Borders() const override { return bords; }
  bool IsListBreaker() const override { return separateur; }
  bool GetEditable() const override { return true; }
  bool Highlighted() const override { return surlignee; }
};

}  // namespace

TEST(CapturesListe, LigneDeCreationEtColonnesAuxDeuxDensites) {
  TProprietaireEssai proprietaire(12);
  auto* fiche = new forms::TForm(nullptr);
  fiche->SetBounds(100, 100, 440, 240);
  auto* grille = new TNorvaneListe(fiche, &proprietaire);
  proprietaire.grille = grille;
  grille->SetParent(fiche);
  TColonneCapture colonnes[5];
  colonnes[2].separateur = true;
  colonnes[3].bords = TColonneBorders{};
  colonnes[4].surlignee = true;
  grille->SetColonnesAffichage({&colonnes[0], &colonnes[1], &colonnes[2], &colonnes[3], &colonnes[4]});
  grille->SetDefaultRowHeight(20);
  grille->SetHauteurTitre(24);
  grille->SetDefaultColWidth(90);
  grille->SetFixedRows(2);
  grille->SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecCreation});
  grille->SetLibellesCreation(u"Créer un nouvel utilisateur", u"Créer");
  grille->SetPremiereColonneCreation(1);
  grille->InitialiserLignes(12, 0, 0);
  grille->SetColWidths(0, 36);
  grille->SetBounds(8, 8, 410, 180);
  fiche->Show();
  Pomper();
  EXPECT_EQ(grille->GetRowHeights(0), 24);
  EXPECT_EQ(grille->GetRowHeights(1), 20);
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(grille), "grille-creation-96"));

  forms::Application()->SetMainForm(fiche);
  fiche->ScaleForPPI(144);
  Pomper();
  EXPECT_EQ(grille->GetRowHeights(0), 36);
  EXPECT_EQ(grille->GetRowHeights(1), 30);
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(grille), "grille-creation-144"));
  forms::Application()->SetMainForm(nullptr);
  delete fiche;
}
