// The in-place editor's font over a real list at every density: opened by a
// double click on a cell, the text and integer editors draw their text with
// the pixel height the grid paints the cell's text with, at 96 and 144 PPI,
// when the list's form is at another density than the main window, when only
// the list changed density, and with the grid's font zoomed. Over an
// edit-looking control, the editor takes the control's density too.
#include <gtest/gtest.h>

#include <memory>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "grid/columns/InfoColonne.h"
#include "grid/panel/NVSkinListe.h"
#include "listparts/editors/Saisies.h"
#include "platform/core/Format.h"
#include "platform/forms/WinApi.h"
#include "tests/grid/GrilleInitialiseeEssai.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/listparts/editors/EditeursEssai.h"

using namespace essai_editeurs;

namespace {

// A column whose cells open the text editor, or the integer editor.
class TColonnePoliceEditeur : public TInfoColonne {
 public:
  explicit TColonnePoliceEditeur(bool AEntier) : FEntier(AEntier) {
    TAbstractInfoColonneBase::CreateTitreLargeur(u"Valeur", u"Valeur", u"", 120, u"", false, nullptr);
    SetEditable(true);
  }
  void AppliquerProcedureEdition(int32_t col, int32_t row, TypeToucheDeValidation& touche,
                                 bool& continuer) override {
    if (FEntier) {
      int32_t valeur = row;
      bool vide = false;
      continuer = SaisirEntierSurCellule(OstraStringList, col, row, false, 0, 1000, true, false, nullptr, touche,
                                         valeur, vide, false, false, u"");
    } else {
      String texte = Format(u"valeur%d", row);
      continuer = SaisirTexteSurCellule(OstraStringList, col, row, 40, true, false, nullptr, touche, texte);
    }
  }

 private:
  bool FEntier;
};

enum class DensitePolice { Fiche96, Fiche144, Fiche144Principale96, Liste144Fiche96, Fiche144Zoom, Retour96 };

struct CasPoliceEditeur {
  const char* nom;
  DensitePolice densite;
  bool entier;
  int ppi;     // the grid's density
  int points;  // the cell text's size at that density
};

// What the editor shows and what the grid paints, read while the editor is open.
struct PolicesLues {
  bool ouvert = false;
  int hauteurEditeur = 0, ppiEditeur = 0, densiteEditeur = 0, texteEditeur = 0;
  int hauteurCellule = 0, ppiCellule = 0, densiteGrille = 0, texteCellule = 0;
};

int HauteurTexte(const forms::TFont& APolice) {
  forms::TCanvas mesure;
  mesure.Font() = APolice;
  return mesure.TextHeight(u"Ag");
}

}  // namespace

TEST(PoliceEditeurCellule, LEditeurOuvertParDoubleClicALaHauteurDuTexteDeLaCellule) {
  const CasPoliceEditeur cas[] = {
      {"texte à 96", DensitePolice::Fiche96, false, 96, 8},
      {"entier à 96", DensitePolice::Fiche96, true, 96, 8},
      {"texte à 144", DensitePolice::Fiche144, false, 144, 8},
      {"entier à 144", DensitePolice::Fiche144, true, 144, 8},
      {"texte à 144, fenêtre principale à 96", DensitePolice::Fiche144Principale96, false, 144, 8},
      {"entier à 144, fenêtre principale à 96", DensitePolice::Fiche144Principale96, true, 144, 8},
      {"texte, la liste seule à 144", DensitePolice::Liste144Fiche96, false, 144, 8},
      {"texte à 144, zoom +2", DensitePolice::Fiche144Zoom, false, 144, 10},
      {"texte revenu de 144 à 96", DensitePolice::Retour96, false, 96, 8},
  };
  for (const CasPoliceEditeur& c : cas) {
    SCOPED_TRACE(c.nom);
    essai_skin_liste::FicheSkinListe f;
    const essai_grille::GrilleInitialisee grilleInitialisee;
    TNorvaneListe* grille = f.liste->Liste();
    grille->SetFixedCols(0);
    f.liste->AjouterColonne(new TColonnePoliceEditeur(c.entier));
    f.liste->SetOstraOptions(TOstraOptions{AvecModification});
    grille->SetRowCount(grille->FixedRows() + 5);
    // Shown first: a form takes its monitor's density when first shown.
    f.fiche->Show();
    essai_forms::Pomper();
    std::unique_ptr<forms::TForm> principale;
    switch (c.densite) {
      case DensitePolice::Fiche96: break;
      case DensitePolice::Fiche144:
        forms::Application()->SetMainForm(f.fiche);
        f.fiche->ScaleForPPI(144);
        break;
      case DensitePolice::Fiche144Principale96:
        principale = std::make_unique<forms::TForm>(nullptr);
        principale->SetBounds(0, 0, 200, 100);
        forms::Application()->SetMainForm(principale.get());
        f.fiche->ScaleForPPI(144);
        break;
      case DensitePolice::Liste144Fiche96: f.liste->ScaleForPPI(144); break;
      case DensitePolice::Fiche144Zoom: f.fiche->ScaleForPPI(144); break;
      case DensitePolice::Retour96:
        f.fiche->ScaleForPPI(144);
        f.fiche->ScaleForPPI(96);
        break;
    }
    essai_forms::Pomper();
    grille->SetFocus();
    essai_forms::Pomper();
    if (c.densite == DensitePolice::Fiche144Zoom) {
      grille->ChangerTaillePolice(2);
      ASSERT_EQ(grille->NiveauZoom(), 3);
      essai_forms::Pomper();
    }
    ASSERT_EQ(grille->CurrentPPI(), c.ppi);
    PolicesLues lu;
    ActeurEditeur acteur;
    acteur.Puis([&] {
      forms::TCustomEdit* e = EditeurOuvert();
      ASSERT_NE(e, nullptr);
      lu.ouvert = true;
      lu.hauteurEditeur = e->Font().Height();
      lu.ppiEditeur = e->Font().PixelsPerInch();
      lu.densiteEditeur = e->CurrentPPI();
      lu.texteEditeur = HauteurTexte(e->Font());
      // The font the grid paints its cells' text with, now.
      grille->AppliquerPolice();
      const forms::TFont& cellule = grille->GetCanvasCourant()->Font();
      lu.hauteurCellule = cellule.Height();
      lu.ppiCellule = cellule.PixelsPerInch();
      lu.densiteGrille = grille->CurrentPPI();
      lu.texteCellule = HauteurTexte(cellule);
      essai_forms::Touche(Qt::Key_Escape);
    });
    const forms::TRect r = grille->CellRect(0, 2, true);
    essai_forms::DoubleCliquer(grille, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    essai_forms::Pomper();
    EXPECT_TRUE(acteur.Fini());
    ASSERT_TRUE(lu.ouvert);
    EXPECT_EQ(lu.hauteurCellule, -forms::MulDiv(c.points, c.ppi, 72));
    EXPECT_EQ(lu.ppiCellule, c.ppi);
    EXPECT_EQ(lu.hauteurEditeur, lu.hauteurCellule) << "l'éditeur a la hauteur de police du texte de la cellule";
    EXPECT_EQ(lu.ppiEditeur, lu.ppiCellule);
    EXPECT_EQ(lu.texteEditeur, lu.texteCellule) << "les textes mesurés ont la même hauteur en pixels";
    EXPECT_EQ(lu.densiteEditeur, lu.densiteGrille) << "l'éditeur suit la densité de la grille";
    EXPECT_FALSE(grille->EditionEnCours());
    if (forms::Application()->MainForm() == principale.get()) forms::Application()->SetMainForm(nullptr);
  }
}

TEST(PoliceEditeurCellule, SurUnControleLEditeurPrendLaDensiteDuControle) {
  for (int ppi : {96, 144}) {
    SCOPED_TRACE(ppi);
    FicheEditeurs f;
    if (ppi != 96) {
      f.fiche->ScaleForPPI(ppi);
      essai_forms::Pomper();
    }
    int hauteur = 0, ppiPolice = 0, densite = 0;
    ActeurEditeur acteur;
    acteur.Puis([&] {
      forms::TCustomEdit* e = EditeurOuvert();
      ASSERT_NE(e, nullptr);
      hauteur = e->Font().Height();
      ppiPolice = e->Font().PixelsPerInch();
      densite = e->CurrentPPI();
      essai_forms::Touche(Qt::Key_Escape);
    });
    String texte = u"abc";
    TypeToucheDeValidation touche = tvAucune;
    EXPECT_FALSE(SaisirTexteSurControle(f.panneau, 40, true, false, nullptr, touche, texte));
    EXPECT_TRUE(acteur.Fini());
    EXPECT_EQ(densite, ppi);
    EXPECT_EQ(ppiPolice, ppi);
    // Arial 8 at 96 PPI scaled to the control's density, as the form's own controls are.
    EXPECT_EQ(hauteur, forms::MulDiv(-forms::MulDiv(8, 96, 72), ppi, 96));
  }
}
