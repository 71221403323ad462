// The grid's layout, dimensions and scroll mapping without a window: the
// draw information, points to cells, cell rectangles, the largest top-left,
// the setters of the extents and counts with their checks, the automatic
// title heights, the font zoom and bringing a cell into view.
#include <gtest/gtest.h>

#include <memory>

#include "tests/grid/ProprietaireEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_grille::TProprietaireEssai;
using forms::TRect;

namespace {

// A 5 x 5 grid of 64-pixel columns and 20-pixel rows (its title row too), 400 x 200.
struct GrilleDisposition {
  TProprietaireEssai proprietaire;
  std::unique_ptr<TNorvaneListe> grille;
  explicit GrilleDisposition(int largeur = 400, int hauteur = 200) {
    grille = std::make_unique<TNorvaneListe>(nullptr, &proprietaire);
    proprietaire.grille = grille.get();
    grille->SetDefaultRowHeight(20);
    grille->SetHauteurTitre(20);
    grille->SetBounds(0, 0, largeur, hauteur);
  }
  TListDrawInfo Info() {
    TListDrawInfo info;
    grille->CalcDrawInfo(info);
    return info;
  }
};


}  // namespace

TEST(DispositionListe, CinqSurCinqRemplit325Pixels) {
  GrilleDisposition g;
  EXPECT_EQ(g.grille->ColCount(), 5);
  EXPECT_EQ(g.grille->RowCount(), 5);
  EXPECT_EQ(ValeurOptions(g.grille->Options()), 0x100F);
  EXPECT_EQ(ValeurOstraOptions(g.grille->OstraOptions()), 1);
  EXPECT_EQ(g.grille->TopLeft(), (TListCoord{1, 1}));
  const TListDrawInfo info = g.Info();
  EXPECT_EQ(info.VertLineWidth, 1);
  EXPECT_EQ(info.HorzLineWidth, 1);
  EXPECT_EQ(info.FixedBoundaryX, 65);
  EXPECT_EQ(info.FixedBoundaryY, 21);
  EXPECT_EQ(info.GridBoundaryX, 325);
  EXPECT_EQ(info.FullVisBoundaryX, 325);
  EXPECT_EQ(info.GridBoundaryY, 105);
  EXPECT_EQ(info.RightAreaLeft, 401);
  EXPECT_EQ(info.LastFullVisibleCol, 4);
  EXPECT_EQ(info.LastVisibleCol, 4);
  EXPECT_EQ(info.LastFullVisibleRow, 4);
  EXPECT_EQ(g.grille->LargeurGrille(info), 325);
  // All rows and columns fit: the largest top-left is the first scrolling cell.
  EXPECT_EQ(g.grille->MaxTopLeft(), (TListCoord{1, 1}));
  EXPECT_EQ(g.grille->CalcPageExtents(info), (TListCoord{3, 4}));
}

TEST(DispositionListe, PointsVersCellules) {
  GrilleDisposition g;
  const TListDrawInfo info = g.Info();
  struct Cas {
    int x, y;
    TListCoord attendue;
  };
  for (const Cas& cas : {Cas{0, 0, {0, 0}}, Cas{63, 19, {0, 0}}, Cas{64, 20, {0, 0}},  // the line belongs before
                         Cas{65, 21, {1, 1}}, Cas{324, 104, {4, 4}}, Cas{130, 50, {2, 2}},
                         Cas{330, 10, {-1, -1}},  // right of the last column
                         Cas{10, 150, {-1, -1}},  // below the last row
                         Cas{-1, 5, {-1, -1}}, Cas{5, 201, {-1, -1}}})
    EXPECT_EQ(g.grille->CalcCoordFromPoint(cas.x, cas.y, info), cas.attendue) << cas.x << "," << cas.y;
  EXPECT_EQ(g.grille->MouseCoord(330, 10), (TListCoord{-1, -1}));
}

TEST(DispositionListe, RectanglesDeCellules) {
  GrilleDisposition g(200, 80);
  g.grille->SetRowCount(10);
  g.grille->SetColCount(8);
  EXPECT_EQ(g.grille->CellRect(0, 0, true), (TRect{0, 0, 64, 20}));
  EXPECT_EQ(g.grille->CellRect(1, 1, true), (TRect{65, 21, 129, 41}));
  EXPECT_EQ(g.grille->CellRect(2, 2, false), (TRect{130, 42, 194, 62}));
  // Below the last visible row: with Visible false the rectangle is computed all the same.
  EXPECT_EQ(g.grille->CellRect(1, 6, false), (TRect{65, 126, 129, 146}));
  EXPECT_EQ(g.grille->CellRect(1, 6, true), TRect{});
  g.grille->MoveTopLeft(3, 3);
  // Left of LeftCol and right of the fixed columns: empty.
  EXPECT_EQ(g.grille->CellRect(2, 3, true), TRect{});
  EXPECT_EQ(g.grille->CellRect(3, 3, true), (TRect{65, 21, 129, 41}));
  TRect r;
  g.grille->BoxRect(TRect{3, 3, 3, 4}, r, true, true);
  EXPECT_EQ(r, (TRect{65, 21, 130, 63}));
  g.grille->BoxRect(TRect{3, 4, 3, 3}, r, false, true);
  EXPECT_EQ(r, TRect{});
}

TEST(DispositionListe, LignesDeHauteurNulleNePrennentPasDePlace) {
  GrilleDisposition g(400, 100);
  g.grille->SetRowCount(12);
  for (int r = 2; r <= 5; ++r) g.grille->SetRowHeights(r, 0);
  const TListDrawInfo info = g.Info();
  // Rows 1, 6, 7 fit whole (21 + 3 x 21 = 84 <= 101); 8 would reach 105.
  EXPECT_EQ(info.LastFullVisibleRow, 7);
  EXPECT_EQ(g.grille->CellRect(1, 6, false), (TRect{65, 42, 129, 62}));
  EXPECT_EQ(g.grille->CalcCoordFromPoint(70, 45, info), (TListCoord{1, 6}));
  // From row 11 upward the budget of 101 + 1 pixels, less the title's 21, holds rows 11, 10 and 9.
  EXPECT_EQ(g.grille->MaxTopLeft(), (TListCoord{1, 9}));
  // Hidden rows cost the budget nothing: with rows 8 to 11 hidden too, the three shown rows fit from row 1.
  for (int r = 8; r <= 11; ++r) g.grille->SetRowHeights(r, 0);
  EXPECT_EQ(g.grille->MaxTopLeft(), (TListCoord{1, 1}));
  g.grille->SetRowHeights(9, 20);
  // Rows 9, 7 and 6 fill it; the hidden rows 5 to 2 above them still fit.
  EXPECT_EQ(g.grille->MaxTopLeft(), (TListCoord{1, 2}));
}

TEST(DispositionListe, SansColonneDefilanteQuiTienne) {
  GrilleDisposition g(100, 100);
  g.grille->SetFixedCols(2);
  const TListDrawInfo info = g.Info();
  // Only the first fixed column starts inside 100 pixels.
  EXPECT_EQ(info.FixedBoundaryX, 130);
  EXPECT_EQ(info.LastVisibleCol, 1);
}

TEST(DimensionsListe, LargeursEtHauteursUneParUne) {
  GrilleDisposition g;
  EXPECT_EQ(essai_grille::MessageErreurListe([&] { g.grille->SetColWidths(g.grille->ColCount(), 50); }), u"Indice de grille hors limites");
  EXPECT_EQ(essai_grille::MessageErreurListe([&] { g.grille->SetColWidths(-1, 50); }), u"Indice de grille hors limites");
  EXPECT_EQ(essai_grille::MessageErreurListe([&] { g.grille->SetRowHeights(5, 50); }), u"Indice de grille hors limites");
  EXPECT_TRUE(g.grille->ColWidthsArray().empty());
  EXPECT_TRUE(g.grille->RowHeightsArray().empty());
  EXPECT_EQ(g.grille->DefaultMinColWidth(), 5);
  g.grille->SetColWidths(0, 2);
  EXPECT_EQ(g.grille->GetColWidths(0), 5);
  EXPECT_EQ(g.grille->ColWidthsArray(), (TEtendues{5, 5, 64, 64, 64, 64}));
  g.grille->SetDefaultMinColWidth(30);
  g.grille->SetColWidths(1, 20);
  EXPECT_EQ(g.grille->GetColWidths(0), 30);
  EXPECT_EQ(g.grille->GetColWidths(1), 30);
  EXPECT_EQ(g.grille->GetColWidths(2), 64);
  g.grille->SetDefaultColWidth(10);
  EXPECT_TRUE(g.grille->ColWidthsArray().empty());
  EXPECT_EQ(g.grille->DefaultColWidth(), 30);
  // Growing the grid keeps the widths given and gives the new columns the default.
  g.grille->SetDefaultColWidth(64);
  g.grille->SetColWidths(2, 40);
  g.grille->SetColCount(7);
  EXPECT_EQ(g.grille->ColWidthsArray(), (TEtendues{7, 64, 64, 40, 64, 64, 64, 64}));
}

TEST(DimensionsListe, HauteursDesLignesDeTitre) {
  GrilleDisposition g;
  g.grille->SetDefaultRowHeight(24);
  g.grille->SetHauteurTitre(30);
  g.grille->SetHauteurTitreGroupe(16);
  EXPECT_EQ(g.grille->GetRowHeights(0), 30);
  EXPECT_EQ(g.grille->GetRowHeights(1), 24);
  g.grille->SetRowHeights(0, 40);
  EXPECT_FALSE(g.grille->AutoHauteursTitre());
  EXPECT_EQ(g.grille->GetRowHeights(0), 40);

  GrilleDisposition deux;
  deux.grille->SetDefaultRowHeight(24);
  deux.grille->SetHauteurTitre(30);
  deux.grille->SetHauteurTitreGroupe(16);
  deux.grille->SetFixedRows(2);
  EXPECT_EQ(deux.grille->GetRowHeights(0), 24);
  EXPECT_EQ(deux.grille->GetRowHeights(1), 24);
  deux.proprietaire.nombreTris = 1;
  EXPECT_EQ(deux.grille->GetRowHeights(0), 24);
  EXPECT_EQ(deux.grille->GetRowHeights(1), 30);
  deux.proprietaire.nombreTris = 0;
  deux.grille->GroupesColonnes().push_back(TGroupeColonne{});
  EXPECT_EQ(deux.grille->GetRowHeights(0), 16);
  EXPECT_EQ(deux.grille->GetRowHeights(1), 30);
  EXPECT_EQ(deux.grille->GetRowHeights(2), 24);

  // The creation row never takes an automatic height.
  GrilleDisposition creation;
  creation.grille->SetDefaultRowHeight(24);
  creation.grille->SetHauteurTitre(30);
  creation.grille->SetFixedRows(2);
  creation.grille->SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecCreation});
  EXPECT_EQ(creation.grille->GetRowHeights(0), 30);
  EXPECT_EQ(creation.grille->GetRowHeights(1), 24);
}

TEST(DimensionsListe, NombresEtNombresFixes) {
  GrilleDisposition g;
  g.grille->SetColCount(1);
  EXPECT_EQ(g.grille->ColCount(), 1);
  EXPECT_EQ(g.grille->FixedCols(), 0);
  g.grille->SetColCount(0);
  EXPECT_EQ(g.grille->ColCount(), 0);
  EXPECT_EQ(g.grille->FixedCols(), 0);
  g.grille->SetFixedRows(2);
  g.grille->SetRowCount(1);
  EXPECT_EQ(g.grille->FixedRows(), 1);
  g.grille->SetRowCount(3);
  g.grille->SetRowCount(0);
  EXPECT_EQ(g.grille->RowCount(), 1);

  GrilleDisposition o;
  o.grille->SetOstraOptions(TOstraOptions{SansSelection, AvecMultiSelec});
  EXPECT_EQ(o.grille->OstraOptions(), TOstraOptions{SansSelection});
  o.grille->SetFixedRows(0);
  o.grille->SetOstraOptions(TOstraOptions{AvecCreation});
  EXPECT_EQ(o.grille->FixedRows(), 1);
  EXPECT_TRUE(o.grille->EditionPossible());

  GrilleDisposition l;
  l.grille->InitialiserLignes(10, 0, 0);
  EXPECT_EQ(l.grille->RowCount(), 11);
  EXPECT_EQ(l.grille->TopRow(), 1);
  l.grille->InitialiserLignes(100, 0, 20);
  EXPECT_EQ(l.grille->RowCount(), 101);
  EXPECT_EQ(l.grille->TopRow(), 20);
}

TEST(DimensionsListe, ZoomDeLaPoliceEtChangementDeDensite) {
  GrilleDisposition g;
  g.grille->SetDefaultRowHeight(20);
  g.grille->ChangerTaillePolice(-1);
  EXPECT_EQ(g.grille->NiveauZoom(), 1);
  for (int i = 0; i < 8; ++i) g.grille->ChangerTaillePolice(1);
  EXPECT_EQ(g.grille->NiveauZoom(), 6);
  EXPECT_GT(g.grille->RatioHauteur(), 1.0);
  EXPECT_GT(g.grille->DefaultRowHeight(), 20);
  // A new row count brings the zoom back to level 1 and the heights with it.
  g.grille->SetRowCount(8);
  EXPECT_EQ(g.grille->NiveauZoom(), 1);
  EXPECT_EQ(g.grille->DefaultRowHeight(), 20);
  g.grille->SetZoomAutorise(false);
  g.grille->ChangerTaillePolice(1);
  EXPECT_EQ(g.grille->NiveauZoom(), 1);

  GrilleDisposition d;
  d.grille->SetRowHeights(2, 30);
  d.grille->SetOptions(kOptionsListeParDefaut + TListOptions{goRowSizing});
  d.grille->ChangeScale(144, 96, true);
  EXPECT_EQ(d.grille->GetRowHeights(2), 30);
  EXPECT_EQ(d.grille->DefaultRowHeight(), 20);
  EXPECT_EQ(d.grille->DefaultColWidth(), 96);
  d.grille->SetOptions(kOptionsListeParDefaut);
  d.grille->ChangeScale(144, 96, true);
  EXPECT_EQ(d.grille->GetRowHeights(2), 45);
  EXPECT_EQ(d.grille->DefaultRowHeight(), 30);
  EXPECT_EQ(d.grille->MargeCellule(), 8);
}

TEST(DefilementListe, AmenerUneCelluleEnVue) {
  GrilleDisposition g(400, 106);  // title row and 4 rows whole
  g.grille->SetRowCount(50);
  g.proprietaire.journal.clear();
  g.grille->ScrollToCell(TListCoord{2, 3});
  EXPECT_TRUE(g.proprietaire.journal.empty());
  EXPECT_EQ(g.grille->TopRow(), 1);
  // Below the view: it becomes the last whole row.
  g.grille->ScrollToCell(TListCoord{2, 20});
  EXPECT_EQ(g.grille->TopRow(), 17);
  EXPECT_EQ(g.proprietaire.journal, (std::vector<std::string>{"avant-defilement 1>17", "defilement"}));
  // Above it: the first scrolling row; a fixed row scrolls as the first scrolling one.
  g.grille->ScrollToCell(TListCoord{2, 10});
  EXPECT_EQ(g.grille->TopRow(), 10);
  g.grille->ScrollToCell(TListCoord{0, 0});
  EXPECT_EQ(g.grille->TopRow(), 1);
  EXPECT_EQ(g.grille->MaxTopLeft(), (TListCoord{1, 46}));
  g.grille->SetTopRow(46);
  g.grille->Initialize();
  EXPECT_EQ(g.grille->TopLeft(), (TListCoord{1, 1}));
  EXPECT_EQ(g.grille->Current(), (TListCoord{1, 1}));
}

TEST(DimensionsListe, ChangementDeTailleQuiEchoueRendLesNombres) {
  GrilleDisposition g;
  g.grille->SetRowHeights(2, 33);
  g.proprietaire.journal.clear();
  EXPECT_EQ(essai_grille::MessageErreurListe([&] { g.grille->SetRowCount(200000000); }),
            u"Grille trop grande pour l'opération");
  EXPECT_EQ(g.grille->RowCount(), 5);
  EXPECT_EQ(g.grille->RowHeightsArray(), (TEtendues{5, 20, 20, 33, 20, 20}));
  EXPECT_EQ(g.proprietaire.journal, (std::vector<std::string>{"fermer", "lignes-avant"}));
  g.grille->SetRowCount(7);
  EXPECT_EQ(g.grille->RowHeightsArray(), (TEtendues{7, 20, 20, 33, 20, 20, 20, 20}));
  EXPECT_EQ(g.proprietaire.journal.back(), "lignes-apres");
  // A change of the columns alone keeps the search's rows.
  g.proprietaire.journal.clear();
  g.grille->SetColCount(6);
  EXPECT_EQ(g.proprietaire.journal, (std::vector<std::string>{"fermer garder"}));
}

TEST(DimensionsListe, HauteurDUneLigneDeTexte) {
  GrilleDisposition g;
  g.grille->SetDefaultRowHeight(22);
  g.grille->MesurerCaractere();
  const int ligne = g.grille->TailleCaractere().cy;
  const int marge = g.grille->Echelle(4);
  // One line: at least the default height.
  EXPECT_EQ(g.grille->HauteurLigneTexte(200, u"Dupont"), std::max(22, ligne + marge));
  // Three lines: the text's height and two margins.
  EXPECT_EQ(g.grille->HauteurLigneTexte(200, u"un\r\ndeux\r\ntrois"), 3 * ligne + 2 * marge);
  EXPECT_EQ(g.grille->HauteurAvecMarges(10), 10 + marge);
  EXPECT_EQ(g.grille->HauteurAvecMarges(2 * ligne), 2 * ligne + 2 * marge);
}

TEST(DefilementListe, DefilementPendantUnGlisser) {
  GrilleDisposition g(400, 106);
  g.grille->SetRowCount(50);
  g.grille->SetColCount(10);
  g.grille->MoveTopLeft(3, 5);
  struct Cas {
    int x, y;
    TListCoord attendu;
  };
  // From (3, 5) each time; the scrolling area is (65, 21)-(400, 106), the band around it a bar's thickness.
  for (const Cas& cas : {Cas{200, 60, {3, 5}},     // inside the scrolling area: nothing
                         Cas{200, 10, {3, 4}},     // over the titles: one row up
                         Cas{200, 110, {3, 6}},    // just below: one row down
                         Cas{405, 60, {4, 5}},     // right of it: one column further
                         Cas{30, 60, {2, 5}},      // over the fixed column: one column back
                         Cas{30, 10, {2, 4}},      // both at once
                         Cas{200, 300, {3, 5}}}) {  // far outside: nothing
    g.grille->MoveTopLeft(3, 5);
    g.grille->DefilerVersPoint(forms::TPoint{cas.x, cas.y});
    EXPECT_EQ(g.grille->TopLeft(), cas.attendu) << cas.x << "," << cas.y;
  }
  // Never beyond the valid positions.
  g.grille->MoveTopLeft(1, 1);
  g.grille->DefilerVersPoint(forms::TPoint{30, 10});
  EXPECT_EQ(g.grille->TopLeft(), (TListCoord{1, 1}));
  const TListCoord max = g.grille->MaxTopLeft();
  g.grille->MoveTopLeft(max.X, max.Y);
  g.grille->DefilerVersPoint(forms::TPoint{405, 110});
  EXPECT_EQ(g.grille->TopLeft(), max);
}

TEST(DimensionsListe, HauteurDUneLigneHtml) {
  GrilleDisposition g;
  g.grille->SetDefaultRowHeight(22);
  int hauteur = 0;
  EXPECT_TRUE(g.grille->MesurerHtml(300, u"<b>Dupont</b> Jean", hauteur));
  // One line with the document's margins and the text margin: at least the default, below two lines.
  const int uneLigne = hauteur;
  EXPECT_GE(uneLigne, 22);
  EXPECT_LT(uneLigne, 2 * g.grille->TailleCaractere().cy + 2 * g.grille->Echelle(4));
  EXPECT_EQ(g.grille->HauteurLigneHtml(300, u"<b>Dupont</b> Jean"), uneLigne);
  const String long_ = u"Une remarque assez longue pour tenir sur plusieurs lignes quand la colonne est étroite, "
                       u"et sur une seule quand elle est large.";
  const int large = g.grille->HauteurLigneHtml(2000, long_);
  const int etroite = g.grille->HauteurLigneHtml(120, long_);
  EXPECT_EQ(large, uneLigne);
  EXPECT_GT(etroite, 3 * g.grille->TailleCaractere().cy);
  EXPECT_TRUE(g.grille->MesurerHtml(120, long_, hauteur));
  EXPECT_EQ(hauteur, etroite);
}
