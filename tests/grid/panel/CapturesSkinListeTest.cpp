// Screenshots of a list panel at 96 and 144 PPI, compared with the references
// of tests/fixtures/ecrans/: the grid with its title row and fixed column
// painted by the owner's events, the frame, the vertical bar along the grid,
// the horizontal bar with its two counting labels and its scroll bar, and the
// free caption zone under the grid.
#include <gtest/gtest.h>

#include <string>

#include "grid/InitialisationGrid.h"
#include "grid/columns/InfoColonne.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/painting/PeintreTitres.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;

namespace {

// The owner of the captured panel: N rows, each cell's text painted.
struct ProprietaireCaptureSkinListe {
  // Must be set before the events are connected and the list paints, as the handlers use it
  // unchecked.
  TNVSkinListe* liste = nullptr;
  int lignes = 0;
  // The current data row, counted from 1. Premier and Avancer move it and Cellule reads it, so the
  // three only agree when they are bound to the same object.
  int curseur = 0;
  // Turns a grid row into a data row. With one fixed row, Y = 1 gives 1 and Y = 12 gives 12; Y = 0
  // gives 0 and is refused, as is a row beyond lignes.
  bool Premier(TObject*, const TListCoord& c) {
    curseur = c.Y - liste->FixedRows() + 1;
    return curseur >= 1 && curseur <= lignes;
  }
  // The cursor moves before the test, so after a refusal it stands past the last row. Premier has
  // to place it again before a row can be read.
  bool Avancer(TObject*, const TListCoord&) { return ++curseur <= lignes; }
  // The text of a data row comes from curseur and not from the row parameter. The image therefore
  // also proves that the grid moved the cursor to the right record before painting: on data row 3,
  // column 2 must read "Ligne 3, 2".
  void Cellule(TObject*, int32_t col, int32_t row, forms::TRect& rect, TListOstraDrawState) {
    forms::TCanvas* c = liste->Liste()->GetCanvasCourant();
    String texte;
    // The fixed rows are tested first, so the corner cell shows the "N°" title and not a row
    // number.
    if (row < liste->FixedRows())
      texte = col == 0 ? String(u"N°") : Format(u"Colonne %d", col);
    else if (col == 0)
      texte = Format(u"%d", curseur);
    else
      texte = Format(u"Ligne %d, %d", curseur, col);
    // With a clear brush, TextOut leaves the cell's background as it was already painted.
    c->Brush().Style = forms::bsClear;
    c->TextOut(rect.Left + 4, rect.Top + (rect.Height() - c->TextHeight(texte)) / 2, texte);
  }
};

// The owner of a list with column objects: it paints the titles with the title painters, as
// screens do (a long title that gives way to its short one, a title with a picture), and the rows.
struct ProprietaireTitresSkinListe : ProprietaireCaptureSkinListe {
  // Borrowed from the test, which must keep the bitmap alive as long as the list can paint.
  forms::TBitmap* image = nullptr;
  // Only the fixed rows differ from the base owner; data rows go back to Cellule, which reads the
  // shared cursor. Each column's title uses a different way of drawing, so that one image covers
  // them all.
  void Titre(TObject* s, int32_t col, int32_t row, forms::TRect& rect, TListOstraDrawState etat) {
    if (row >= liste->FixedRows()) {
      Cellule(s, col, row, rect, etat);
      return;
    }
    // The title painter works on top of the list's own cell painter and is built anew for each
    // title cell.
    TPeintreTitres titres(*PeintreCellulesDe(*liste->Liste()));
    switch (col) {
      case 0:
        titres.DrawTitle(rect, u"Numéro de la commande", u"N°");
        break;
      case 1:
        titres.DrawTitle(rect, u"Client", u"Cl.");
        break;
      case 2:
        titres.DrawPicTitle(rect, image, ptpLeftPicCenterTxt, u"Montant", u"Mt");
        break;
      default:
        titres.DrawTitleExt(rect, u"Cadre", 0x2020C0, forms::taLeftJustify, forms::taVerticalCenter);
        break;
    }
  }
};

}  // namespace

// Covers the titles drawn by the title painters together with the arrows of a two-level sort. The
// names of the sort columns are read back before the first image, so a wrong sort fails on its own
// check and not only as a difference in pixels.
TEST(CapturesSkinListe, TitresEtFlechesDeTriAuxDeuxDensites) {
  essai_police::ChargerPoliceArdelFontEssai();
  InitialiserGrid();
  auto* fiche = new forms::TForm(nullptr);
  fiche->SetBounds(100, 100, 460, 300);
  auto* liste = new TNVSkinListe(fiche);
  liste->SetParent(fiche);
  // The bitmap and the owner p live on the stack and are used at each paint. Both outlive the
  // form, which is deleted before the test returns.
  forms::TBitmap image;
  image.SetSize(12, 12);
  image.Canvas().Brush().Color = 0xC08020;
  image.Canvas().FillRect(forms::TRect{0, 0, 12, 12});
  ProprietaireTitresSkinListe p;
  p.liste = liste;
  p.lignes = 12;
  p.image = &image;
  // Premier and Avancer belong to the base struct, so they are bound through a base reference. It
  // is the same object as p, and so the same cursor that Titre reads through Cellule.
  ProprietaireCaptureSkinListe& base = p;
  liste->EvtSurAccederAuPremier = TRequeteEvent(&base, &ProprietaireCaptureSkinListe::Premier);
  liste->EvtSurAvancer = TRequeteEvent(&base, &ProprietaireCaptureSkinListe::Avancer);
  liste->EvtOnDrawCell = TOstraDrawCellEvent(&p, &ProprietaireTitresSkinListe::Titre);
  // The assertion leaves the test if the update is refused, so EndUpdate never runs without its
  // BeginUpdate.
  ASSERT_TRUE(liste->BeginUpdate());
  liste->SetFixedCols(0);
  for (const char16_t* nom : {u"Numero", u"Client", u"Montant", u"Cadre"})
    liste->AjouterColonne(TInfoColonne::CreateTitreLargeur(nom, nom, u"", 90, u"", false));
  // Column 0 goes from 90 to 60, too narrow for "Numéro de la commande", which has to give way to
  // "N°".
  liste->Liste()->SetColWidths(0, 60);
  // One title row and 12 data rows, so 13 in all.
  liste->SetRowCount(1 + p.lignes);
  liste->SetBounds(8, 8, 420, 240);
  // The number of sort levels is set before the names, whose ranks count from 1: Client sorts
  // first, then Montant.
  liste->SetNombreTris(2);
  liste->SetNomColonneTri(1, u"Client");
  liste->SetNomColonneTri(2, u"Montant");
  liste->EndUpdate();
  fiche->Show();
  Pomper();
  EXPECT_EQ(liste->GetNomColonneTri(1), u"Client");
  EXPECT_EQ(liste->GetNomColonneTri(2), u"Montant");
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(liste), "liste-titres-96"));

  forms::Application()->SetMainForm(fiche);
  fiche->ScaleForPPI(144);
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(liste), "liste-titres-144"));
  // The main form is cleared before the form is deleted, so the application does not keep a
  // pointer to a dead form. FinaliserGrid comes last, once the list that uses the grid is gone.
  forms::Application()->SetMainForm(nullptr);
  delete fiche;
  FinaliserGrid();
}

// Checks the sizes of the bars and of the caption zone by number as well as by image, so that a
// layout change says which part moved.
TEST(CapturesSkinListe, PanneauAuxDeuxDensites) {
  essai_police::ChargerPoliceArdelFontEssai();
  auto* fiche = new forms::TForm(nullptr);
  fiche->SetBounds(100, 100, 460, 300);
  auto* liste = new TNVSkinListe(fiche);
  liste->SetParent(fiche);
  ProprietaireCaptureSkinListe p;
  p.liste = liste;
  p.lignes = 20;
  liste->EvtSurAccederAuPremier = TRequeteEvent(&p, &ProprietaireCaptureSkinListe::Premier);
  liste->EvtSurAvancer = TRequeteEvent(&p, &ProprietaireCaptureSkinListe::Avancer);
  liste->EvtOnDrawCell = TOstraDrawCellEvent(&p, &ProprietaireCaptureSkinListe::Cellule);
  ASSERT_TRUE(liste->BeginUpdate());
  liste->SetColCount(4);
  liste->SetRowCount(1 + p.lignes);
  liste->Liste()->SetColWidths(0, 36);
  liste->SetBounds(8, 8, 420, 240);
  liste->DefinirZoneLibre(true, u"Vingt lignes extraites");
  // A single selected row, which the selection label must count as "1" below, next to "20" for the
  // extracted rows.
  liste->Liste()->EnsembleSelection().Add(3);
  liste->EndUpdate();
  liste->AfficherInfos();
  fiche->Show();
  Pomper();
  EXPECT_EQ(liste->AscenseurV()->Width(), 19);
  EXPECT_EQ(liste->AscenseurH()->Height(), 19);
  EXPECT_EQ(liste->HauteurZoneLibre(), 33);
  EXPECT_EQ(liste->LibelleExtraction().Caption(), u"20");
  EXPECT_EQ(liste->LibelleSelection().Caption(), u"1");
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(liste), "liste-panneau-96"));

  forms::Application()->SetMainForm(fiche);
  fiche->ScaleForPPI(144);
  Pomper();
  // 26-pixel system scroll bars at 144 PPI.
  EXPECT_EQ(liste->LargeurAscenseurV(), 28);
  EXPECT_EQ(liste->HauteurAscenseurH(), 28);
  // The actual controls are measured as well as the widths the panel reports, since the two could
  // differ after scaling.
  EXPECT_EQ(liste->AscenseurV()->Width(), 28);
  EXPECT_EQ(liste->AscenseurH()->Height(), 28);
  // 420 at 96 PPI becomes 420 * 1.5 = 630.
  EXPECT_EQ(liste->Width(), 630);
  // The horizontal bar must touch the bottom of the panel: its top plus its height of 28 is the
  // panel's height.
  EXPECT_EQ(liste->AscenseurH()->Top(), liste->Height() - 28);
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(liste), "liste-panneau-144"));
  forms::Application()->SetMainForm(nullptr);
  delete fiche;
}

// Fills the vertical bar with buttons and checks the height they take, which decides how much is
// left for the scroll bar under them.
TEST(CapturesSkinListe, BoutonsDeLaBarreAuxDeuxDensites) {
  essai_police::ChargerPoliceArdelFontEssai();
  auto* fiche = new forms::TForm(nullptr);
  fiche->SetBounds(100, 100, 300, 460);
  auto* liste = new TNVSkinListe(fiche);
  liste->SetParent(fiche);
  ASSERT_TRUE(liste->BeginUpdate());
  liste->SetColCount(2);
  liste->SetRowCount(31);
  liste->SetBounds(8, 8, 240, 420);
  for (TypeBoutonInterne k : {bRecherche, bCle, bCrayon, bPlus, bPoubelle, bDeploiement, bStat, bCumulEnListe,
                              bExport, bImport, bFlecheHaut})
    liste->SetAvecBouton(k, true);
  // The table viewer's button has no property: shown as the developer option shows it.
  liste->GetBoutonInterne(bVisuTableAff)->SetVisible(true);
  liste->SetNombreNiveaux(3);
  liste->SetAvecBoutonSansCumul(true);
  liste->Liste()->EnsembleSelection().Add(4);
  liste->EndUpdate();
  fiche->Show();
  essai_forms::Pomper();
  TNVAscenseurVListe* barre = liste->AscenseurV();
  // 13 built-in buttons and 4 level buttons of 17, each and a line, above the scroll bar.
  EXPECT_EQ(barre->HauteurBoutons(), 1 + 17 * 18);
  // The buttons take 307 of the list's 420 pixels, so there is still room for the scroll bar.
  EXPECT_TRUE(barre->ScrollBar()->Visible());
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(liste), "liste-boutons-96"));

  forms::Application()->SetMainForm(fiche);
  fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  EXPECT_EQ(barre->Width(), 28);
  // The step of 18 for a button and its line becomes 18 * 1.5 = 27, while the first pixel stays 1:
  // 1 + 17 * 27 = 460.
  EXPECT_EQ(barre->HauteurBoutons(), 1 + 17 * 27);
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(liste), "liste-boutons-144"));
  forms::Application()->SetMainForm(nullptr);
  delete fiche;
}
