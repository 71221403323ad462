// Update batches: they nest (an inner batch's close leaves the outer one
// open), the outermost close applies column widths, then row heights, then
// the column structure, and invalidates once; a close without a batch only
// clears what waited. And the drawn controls of the cells: their placing
// (widened to the smallest glyph, margins, alignments, a narrow cell) and
// the control found under a point.
#include <gtest/gtest.h>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/drawncontrols/NVDrawControls.h"
#include "platform/forms/graphics/Bitmap.h"
#include "tests/grid/ColonnesEssai.h"

using essai_grille::GrilleAColonnes;
using forms::TRect;

namespace {

// A drawn control of the cells; its automatic width is set by the test (0: none).
class ControleCelluleEssai : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void Paint() override {
    ++peintures;
    chaudALaPeinture = IsHot();
  }
  int AutoWidth() override { return largeurAuto; }
  int largeurAuto = 0;
  int peintures = 0;
  bool chaudALaPeinture = false;
};

ControleCelluleEssai* NouveauControle(TNorvaneListe& grille, int largeur, int hauteur, bool surcouche = false) {
  forms::TCanvas* canvas = nullptr;
  forms::TCanvas* canvasEcran = nullptr;
  forms::TWinControl* proprietaire = nullptr;
  bool avecSurcouche = false;
  EXPECT_TRUE(grille.CanevasDrawControl(surcouche ? dckInnerCellsOverlay : dckInnerCells, canvas, canvasEcran,
                                        proprietaire, avecSurcouche));
  auto* c = CreerDrawControl<ControleCelluleEssai>(proprietaire, canvas, canvasEcran, false, 0);
  c->SetWidth(largeur);
  c->SetHeight(hauteur);
  grille.EnregistrerDrawControl(c, avecSurcouche);
  return c;
}

}  // namespace

TEST(MiseAJourListe, LotsImbriques) {
  GrilleAColonnes g;
  g.Ajouter(u"A", 40);
  g.Ajouter(u"B", 50);
  g.proprietaire.journal.clear();
  EXPECT_TRUE(g.grille->BeginUpdate());
  // A callee's batch inside the caller's.
  EXPECT_FALSE(g.grille->BeginUpdate());
  g.grille->SetColWidths(1, 90);
  EXPECT_EQ(g.grille->MajEnAttente(), TNorvaneListe::kMajLargeurs);
  g.grille->EndUpdate();
  // The callee's close leaves the caller's batch open: nothing applied yet.
  EXPECT_TRUE(g.grille->EnMiseAJour());
  EXPECT_EQ(g.grille->ColonneParNumero(2)->Largeur, 50);
  EXPECT_TRUE(g.proprietaire.journal.empty());
  g.grille->SetColWidths(0, 70);
  g.grille->EndUpdate();
  EXPECT_FALSE(g.grille->EnMiseAJour());
  EXPECT_EQ(g.grille->MajEnAttente(), 0);
  EXPECT_EQ(g.grille->ColonneParNumero(1)->Largeur, 70);
  EXPECT_EQ(g.grille->ColonneParNumero(2)->Largeur, 90);
  EXPECT_EQ(g.proprietaire.journal, (std::vector<std::string>{"taille 1", "taille 2", "largeurs"}));
  // A close without a batch changes nothing.
  g.proprietaire.journal.clear();
  const int invalidations = g.grille->invalidations;
  g.grille->EndUpdate();
  EXPECT_FALSE(g.grille->EnMiseAJour());
  EXPECT_EQ(g.grille->invalidations, invalidations);
  EXPECT_TRUE(g.proprietaire.journal.empty());
  // And the next batch opens as the outermost.
  EXPECT_TRUE(g.grille->BeginUpdate());
  g.grille->EndUpdate();
}

TEST(MiseAJourListe, LargeursPuisHauteursUneInvalidation) {
  GrilleAColonnes g;
  g.Ajouter(u"A", 40);
  g.Ajouter(u"B", 50);
  g.grille->SetRowCount(6);
  g.proprietaire.journal.clear();
  g.grille->invalidations = 0;
  g.grille->BeginUpdate();
  g.grille->SetDefaultRowHeight(30);
  g.grille->SetColWidths(1, 75);
  g.grille->SetRowHeights(2, 44);
  EXPECT_EQ(g.grille->MajEnAttente(), TNorvaneListe::kMajLargeurs | TNorvaneListe::kMajHauteurs);
  // Nothing recomputed, nothing invalidated while the batch is open.
  EXPECT_TRUE(g.proprietaire.journal.empty());
  EXPECT_EQ(g.grille->invalidations, 0);
  EXPECT_EQ(g.grille->ColonneParNumero(2)->Largeur, 50);
  g.grille->EndUpdate();
  EXPECT_EQ(g.proprietaire.journal, (std::vector<std::string>{"taille 2", "largeurs", "hauteurs"}));
  EXPECT_EQ(g.grille->invalidations, 1);
  EXPECT_EQ(g.grille->GetRowHeights(2), 44);
  EXPECT_EQ(g.grille->ColonneParNumero(2)->Largeur, 75);
  // Outside a batch each change applies at once.
  g.proprietaire.journal.clear();
  g.grille->invalidations = 0;
  g.grille->SetRowHeights(3, 25);
  EXPECT_EQ(g.proprietaire.journal, (std::vector<std::string>{"hauteurs"}));
  EXPECT_EQ(g.grille->invalidations, 1);
}

TEST(MiseAJourListe, StructureAttendLaFinDuLot) {
  GrilleAColonnes g;
  g.Ajouter(u"A", 40);
  g.grille->SetRowCount(40);
  g.grille->SetBounds(0, 0, 300, 100);
  g.grille->MoveTopLeft(0, 20);
  ASSERT_EQ(g.grille->TopRow(), 20);
  g.grille->BeginUpdate();
  g.Ajouter(u"B", 50);
  g.Ajouter(u"C", 60);
  g.grille->SetColonneVisible(1, false);
  // The columns are there; the grid follows at the close.
  EXPECT_EQ(g.grille->NombreColonnes(), 3);
  EXPECT_EQ(g.grille->ColCount(), 1);
  EXPECT_NE(g.grille->MajEnAttente() & TNorvaneListe::kMajStructure, 0);
  g.grille->invalidations = 0;
  g.grille->EndUpdate();
  EXPECT_EQ(g.grille->ColCount(), 2);
  EXPECT_EQ(g.grille->GetColWidths(0), 50);
  EXPECT_EQ(g.grille->GetColWidths(1), 60);
  EXPECT_EQ(g.grille->ColonneAffichage(0), g.grille->ColonneParNumero(2));
  // Back to the first scrollable cell.
  EXPECT_EQ(g.grille->TopLeft(), (TListCoord{g.grille->FixedCols(), g.grille->FixedRows()}));
  EXPECT_FALSE(g.grille->EnMiseAJour());
  EXPECT_EQ(g.grille->MajEnAttente(), 0);
}

TEST(MiseAJourListe, PlacerDrawControl) {
  GrilleAColonnes g;
  // At 96 PPI with 20-pixel rows: pictures of 18, the smallest glyph 8, the largest 16; text margin 4.
  ControleCelluleEssai* petit = NouveauControle(*g.grille, 3, 2);
  const TRect cellule{10, 10, 110, 30};
  TRect r = g.grille->PlacerDrawControl(petit, cellule, forms::taLeftJustify, false, forms::taVerticalCenter);
  EXPECT_EQ(r, (TRect{10, 16, 18, 24}));
  EXPECT_EQ(petit->GetActualWidth(), 8);
  EXPECT_EQ(petit->GetActualHeight(), 8);
  EXPECT_TRUE(petit->GetVisible());
  EXPECT_EQ(petit->GetBoundsRect(), r);

  struct Cas {
    int largeur, hauteur, largeurAuto;
    bool marge, margeControle;
    forms::TTextAlign h;
    forms::TVerticalAlignment v;
    TRect cellule, attendu;
  };
  const Cas cas[] = {
      // Right, with the text margin; the automatic width wins over the current one.
      {30, 12, 20, true, false, forms::taRightJustify, forms::taAlignTop, cellule, {86, 10, 106, 22}},
      // Centred; taller than the largest glyph: its height.
      {30, 40, 0, false, false, forms::taCenter, forms::taAlignBottom, cellule, {45, 14, 75, 30}},
      // The control asks for a margin: half the text margin on each side and above.
      {30, 12, 0, false, true, forms::taLeftJustify, forms::taAlignTop, cellule, {12, 12, 42, 24}},
      // A cell narrower than the control and its margins: the cell less the margins.
      {30, 12, 0, true, false, forms::taLeftJustify, forms::taVerticalCenter, TRect{0, 0, 20, 20}, {4, 4, 16, 16}},
  };
  for (const Cas& c : cas) {
    ControleCelluleEssai* controle = NouveauControle(*g.grille, c.largeur, c.hauteur);
    controle->largeurAuto = c.largeurAuto;
    controle->SetWithMargin(c.margeControle);
    EXPECT_EQ(g.grille->PlacerDrawControl(controle, c.cellule, c.h, c.marge, c.v), c.attendu)
        << c.largeur << " " << static_cast<int>(c.h);
  }
  EXPECT_EQ(g.grille->DrawControls().size(), 5u);
}

TEST(MiseAJourListe, DrawControlSousUnPoint) {
  GrilleAColonnes g;
  ControleCelluleEssai* premier = NouveauControle(*g.grille, 40, 16);
  ControleCelluleEssai* second = NouveauControle(*g.grille, 40, 16);
  // Registering twice keeps one entry.
  g.grille->EnregistrerDrawControl(second);
  EXPECT_EQ(g.grille->DrawControls().size(), 2u);
  const TRect cellule{0, 0, 60, 20};
  g.grille->PlacerDrawControl(second, cellule, forms::taLeftJustify, false, forms::taVerticalCenter);
  g.grille->PlacerDrawControl(premier, cellule, forms::taLeftJustify, false, forms::taVerticalCenter);
  // Both hold the point: the first registered.
  EXPECT_EQ(g.grille->DrawControlEn(forms::TPoint{5, 10}, false), premier);
  EXPECT_EQ(g.grille->DrawControlEn(forms::TPoint{50, 10}, false), nullptr);
  premier->SetEnabled(false);
  EXPECT_EQ(g.grille->DrawControlEn(forms::TPoint{5, 10}, false), second);
  EXPECT_EQ(g.grille->DrawControlEn(forms::TPoint{5, 10}, true), premier);
  second->SetVisible(false);
  premier->SetEnabled(true);
  premier->SetVisible(false);
  EXPECT_EQ(g.grille->DrawControlEn(forms::TPoint{5, 10}, true), nullptr);
  // The grid's zoom is the controls' scale.
  ASSERT_TRUE(premier->OnGetScale);
  EXPECT_DOUBLE_EQ(premier->OnGetScale(premier), 1.0);
}

TEST(MiseAJourListe, ChangementDeDensiteEnUnLot) {
  GrilleAColonnes g;
  g.Ajouter(u"A", 40);
  TInfoColonne* b = g.Ajouter(u"B", 100);
  g.proprietaire.journal.clear();
  // Without column sizing the widths are scaled and the columns take them, told once.
  g.grille->ChangeScale(144, 96, true);
  EXPECT_EQ(g.grille->GetColWidths(0), 60);
  EXPECT_EQ(b->Largeur, 150);
  EXPECT_EQ(g.proprietaire.journal, (std::vector<std::string>{"taille 1", "taille 2", "largeurs", "hauteurs"}));
  EXPECT_FALSE(g.grille->EnMiseAJour());

  // With column sizing: measured again at the new density, unless read from saved settings.
  TListOptions options = g.grille->Options();
  options.Include(goColSizing);
  g.grille->SetOptions(options);
  g.grille->SetLargeurColonneParNumero(1, 33);
  g.grille->ColonneParNumero(1)->SetLargeurLuePersistance();
  g.grille->ChangeScale(192, 144, true);
  EXPECT_EQ(g.grille->GetColWidths(0), 33);
  EXPECT_EQ(b->Largeur, 200);
  EXPECT_EQ(g.grille->GetColWidths(1), 200);
}

TEST(MiseAJourListe, GenresEtCanevasDesDrawControls) {
  GrilleAColonnes g;
  forms::TCanvas* canvas = nullptr;
  forms::TCanvas* canvasEcran = nullptr;
  forms::TWinControl* proprietaire = nullptr;
  bool surcouche = true;
  ASSERT_TRUE(g.grille->CanevasDrawControl(dckInnerCells, canvas, canvasEcran, proprietaire, surcouche));
  EXPECT_EQ(canvas, &g.grille->BitmapHorsEcran().Canvas());
  EXPECT_EQ(canvasEcran, &g.grille->Canvas());
  EXPECT_EQ(proprietaire, g.grille.get());
  EXPECT_FALSE(surcouche);
  ASSERT_TRUE(g.grille->CanevasDrawControl(dckInnerCellsOverlay, canvas, canvasEcran, proprietaire, surcouche));
  EXPECT_TRUE(surcouche);
  // The panel's fixed rows and columns are not the grid's to host.
  EXPECT_FALSE(g.grille->CanevasDrawControl(dckFixedBottomCells, canvas, canvasEcran, proprietaire, surcouche));
  EXPECT_FALSE(g.grille->CanevasDrawControl(dckFixedRightCells, canvas, canvasEcran, proprietaire, surcouche));

  ControleCelluleEssai* cellule = NouveauControle(*g.grille, 20, 10);
  ControleCelluleEssai* dessus = NouveauControle(*g.grille, 20, 10, true);
  EXPECT_EQ(g.grille->GenreDrawControl(cellule), dckInnerCells);
  EXPECT_EQ(g.grille->GenreDrawControl(dessus), dckInnerCellsOverlay);
  // A control of another host.
  forms::TBitmap ailleurs(10, 10);
  auto* etranger =
      CreerDrawControl<ControleCelluleEssai>(nullptr, &ailleurs.Canvas(), &ailleurs.Canvas(), false, 0);
  EXPECT_EQ(g.grille->GenreDrawControl(etranger), dckInnerCells);
  g.grille->EnregistrerDrawControl(etranger);
  EXPECT_FALSE(etranger->OnCanPaint(etranger));
  EXPECT_FALSE(etranger->OnCanMove(etranger));

  // May draw itself: not while the grid exports, paints or holds its painting back.
  EXPECT_TRUE(cellule->OnCanPaint(cellule));
  EXPECT_TRUE(cellule->OnCanMove(cellule));
  g.grille->SetPeintureSuspendue(true);
  EXPECT_FALSE(cellule->OnCanPaint(cellule));
  g.grille->SetPeintureSuspendue(false);
  forms::TBitmap export_(10, 10);
  g.grille->SetCanvasExport(&export_.Canvas());
  EXPECT_FALSE(cellule->OnCanPaint(cellule));
  g.grille->SetCanvasExport(nullptr);
}

TEST(MiseAJourListe, PeintureDesDrawControls) {
  GrilleAColonnes g;
  g.Ajouter(u"A", 80);
  g.Ajouter(u"B", 80);
  g.grille->SetFixedRows(1);
  g.grille->InitialiserLignes(3, 0, 0);
  ControleCelluleEssai* place = NouveauControle(*g.grille, 20, 10);
  ControleCelluleEssai* perdu = NouveauControle(*g.grille, 20, 10);
  ControleCelluleEssai* dessus = NouveauControle(*g.grille, 20, 10, true);
  perdu->SetVisible(true);
  dessus->SetVisible(true);
  // The cell painting places one control, in the cell of column 1, row 2.
  g.proprietaire.avantCellule = [&](int col, int row) {
    if (col == 1 && row == 2)
      g.grille->PlacerDrawControl(place, g.grille->CellRect(col, row, false), forms::taLeftJustify, false,
                                  forms::taVerticalCenter);
  };
  place->SetHot(true, forms::TSize{});
  g.grille->PeindreGrille();
  // Placed again by its cell: shown and repainted, not hot; the one no cell placed stays hidden; the
  // overlay stays.
  EXPECT_TRUE(place->GetVisible());
  EXPECT_GE(place->peintures, 1);
  EXPECT_FALSE(place->chaudALaPeinture);
  EXPECT_FALSE(perdu->GetVisible());
  EXPECT_EQ(perdu->peintures, 0);
  EXPECT_TRUE(dessus->GetVisible());
  EXPECT_EQ(place->GetBoundsRect().Left, g.grille->CellRect(1, 2, false).Left);
}

TEST(MiseAJourListe, PoliceEtSurvolDesDrawControls) {
  GrilleAColonnes g;
  g.Ajouter(u"A", 80);
  g.grille->SetFixedRows(2);
  g.grille->SetHauteurTitre(20);
  g.grille->InitialiserLignes(3, 0, 0);
  TOstraOptions options = g.grille->OstraOptions();
  options.Include(AvecCreation);
  g.grille->SetOstraOptions(options);
  // Row 0 is the title row (20 pixels and its line), row 1 the creation row.
  ControleCelluleEssai* titre = NouveauControle(*g.grille, 20, 10);
  ControleCelluleEssai* creation = NouveauControle(*g.grille, 20, 10);
  titre->SetBounds(2, 5, 20, 10);
  creation->SetBounds(2, 25, 20, 10);
  // The font the grid gives (the control's own colours may then apply over it).
  titre->OnGetFont(titre);
  EXPECT_TRUE(titre->GetDrawCanvas()->Font().Style().Contains(forms::fsBold));
  EXPECT_EQ(titre->GetDrawCanvas()->Font().Color(), g.grille->CouleurTexteTitre());
  creation->OnGetFont(creation);
  EXPECT_FALSE(creation->GetDrawCanvas()->Font().Style().Contains(forms::fsBold));
  EXPECT_EQ(creation->GetDrawCanvas()->Font().Color(), CouleurTexte(true));

  // Hot overlays follow the point; the cells' controls are left alone.
  ControleCelluleEssai* a = NouveauControle(*g.grille, 20, 10, true);
  ControleCelluleEssai* b = NouveauControle(*g.grille, 20, 10, true);
  ControleCelluleEssai* horsClient = NouveauControle(*g.grille, 20, 10, true);
  a->SetVisible(true);
  b->SetVisible(true);
  horsClient->SetVisible(true);
  a->SetBounds(10, 50, 20, 10);
  b->SetBounds(40, 50, 20, 10);
  horsClient->SetBounds(-30, 50, 40, 10);
  g.grille->RafraichirDrawControlsChauds(forms::TPoint{15, 55});
  EXPECT_TRUE(a->IsHot());
  EXPECT_FALSE(b->IsHot());
  EXPECT_FALSE(horsClient->IsHot());
  g.grille->RafraichirDrawControlsChauds(forms::TPoint{45, 55});
  EXPECT_FALSE(a->IsHot());
  EXPECT_TRUE(b->IsHot());
  // A disabled overlay is not made hot.
  a->SetEnabled(false);
  g.grille->RafraichirDrawControlsChauds(forms::TPoint{15, 55});
  EXPECT_FALSE(a->IsHot());
  EXPECT_FALSE(b->IsHot());
}

TEST(MiseAJourListe, LotDUnAppelantAutourDUnLotInterne) {
  GrilleAColonnes g;
  g.Ajouter(u"A", 40);
  g.Ajouter(u"B", 50);
  g.grille->SetColWidths(0, 90);
  g.grille->SetColWidths(1, 95);
  g.grille->SetRowCount(4);
  g.proprietaire.journal.clear();
  g.grille->invalidations = 0;
  g.grille->BeginUpdate();
  // The default widths open and close a batch of their own: the caller's stays open.
  g.grille->LargeursParDefaut();
  EXPECT_TRUE(g.grille->EnMiseAJour());
  EXPECT_EQ(g.grille->GetColWidths(0), 40);
  EXPECT_EQ(g.grille->ColonneParNumero(1)->Largeur, 90);
  g.grille->SetRowHeights(1, 33);
  EXPECT_TRUE(g.proprietaire.journal.empty());
  EXPECT_EQ(g.grille->invalidations, 0);
  g.grille->EndUpdate();
  EXPECT_EQ(g.proprietaire.journal, (std::vector<std::string>{"taille 1", "taille 2", "largeurs", "hauteurs"}));
  EXPECT_EQ(g.grille->ColonneParNumero(1)->Largeur, 40);
  EXPECT_EQ(g.grille->ColonneParNumero(2)->Largeur, 50);
  EXPECT_EQ(g.grille->invalidations, 1);
}
