// The fixed rows under the grid of the list panel: the room they take under
// the grid, the painting of each column's cells into their bitmap with the
// merged title cell, the hit test over the painted cells, the column's
// cursor, double click and hint, and the panel-hosted drawn controls.
#include <gtest/gtest.h>

#include "grid/panel/NVAscenseursListe.h"
#include "platform/forms/graphics/Bitmap.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;

namespace {

forms::TPoint MilieuLigneBas(const forms::TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

struct AppelLigneBas {
  String colonne;
  bool titre = false;
  int32_t col = 0;
  int32_t row = 0;
  forms::TRect rect;
  TListOstraDrawState etat;
};

// A column that records what it is asked to paint under the grid, and answers the mouse there.
class TColonneLignesBasEssai : public essai_groupes::TColonneTexteEssai {
 public:
  TColonneLignesBasEssai(StringView nom, int32_t largeur, std::vector<AppelLigneBas>* journal)
      : TColonneTexteEssai(nom, nom, largeur), FJournal(journal) {}
  void DessinerFixedBottomRowTitre(int32_t col, int32_t row, const forms::TRect& rect,
                                   TListOstraDrawState etat) override {
    FJournal->push_back({Nom, true, col, row, rect, etat});
  }
  void DessinerFixedBottomRow(int32_t col, int32_t row, const forms::TRect& rect, TListOstraDrawState etat) override {
    FJournal->push_back({Nom, false, col, row, rect, etat});
    if (forms::TCanvas* c = GetCanvasLignesBas()) {
      c->Brush().Style = forms::bsSolid;
      c->Brush().Color = 0x40A040;
      c->FillRect(forms::TRect{rect.Left + 2, rect.Top + 2, rect.Left + 8, rect.Bottom - 2});
    }
  }
  void DoubleClickFixedBottomRow(int32_t col, int32_t row) override { doubleClic = {col, row}; }
  String HintFixedBottomRow(int32_t row) override { return Nom + u" " + String(1, static_cast<char16_t>(u'0' + row)); }
  forms::TCursor GetFixedBottomCursor(int32_t, int32_t, int32_t, int32_t) override { return forms::crHandPoint; }
  forms::TCanvas* GetCanvasLignesBas() { return canvas; }
  forms::TCanvas* canvas = nullptr;
  TListCoord doubleClic{-9, -9};

 private:
  std::vector<AppelLigneBas>* FJournal;
};

struct ListeLignesBas : essai_groupes::ListeGroupeeEssai {
  std::vector<AppelLigneBas> journal;
  std::vector<TColonneLignesBasEssai*> cols;
  explicit ListeLignesBas(int lignes) {
    niveauMax = 1;
    for (const char16_t* nom : {u"A", u"B", u"C", u"D"}) {
      auto* c = new TColonneLignesBasEssai(nom, 80, &journal);
      liste->AjouterColonne(c);
      cols.push_back(c);
    }
    for (int i = 0; i < lignes; ++i) {
      const uint32_t a = Noeud(0, u"Ligne");
      cols[0]->textes[a] = u"Ligne";
    }
    Lier();
  }
  // Painted again now.
  void Peindre() {
    journal.clear();
    liste->Invalidate();
    liste->Repaint();
    Pomper();
  }
};

}  // namespace

TEST(LignesBasSkinListe, DeuxLignesParDefautReservent44Pixels) {
  ListeLignesBas e(40);
  e.fiche->Show();
  Pomper();
  ASSERT_EQ(e.liste->DefaultRowHeight(), 22);
  const int sans = e.liste->Liste()->Height();
  EXPECT_EQ(e.liste->AscenseurH()->Top(), e.liste->Height() - e.liste->HauteurAscenseurH());
  e.liste->SetNombreLignesBas(2);
  Pomper();
  ASSERT_EQ(e.liste->NombreLignesBas(), 2);
  EXPECT_TRUE(e.liste->LigneBas(0)->DefaultRowHeight());
  EXPECT_EQ(e.liste->LigneBas(1)->RowHeight(), 22);
  EXPECT_EQ(e.liste->HauteurLignesBas(), 44);
  // Exactly 44 pixels between the grid's bottom and the horizontal bar; the grid gave up at least that.
  EXPECT_EQ(e.liste->AscenseurH()->Top() - e.liste->Liste()->BoundsRect().Bottom, 44);
  EXPECT_GE(sans - e.liste->Liste()->Height(), 44);
  EXPECT_LT(sans - e.liste->Liste()->Height(), 44 + 23);
  // The bottom rows follow the grid's columns: one cell per column, in every row.
  EXPECT_EQ(e.liste->LigneBas(0)->Cells.size(), static_cast<size_t>(e.liste->ColCount()));
  e.Peindre();
  ASSERT_NE(e.liste->BitmapLignesBas(), nullptr);
  EXPECT_EQ(e.liste->BitmapLignesBas()->Height(), 44);
  EXPECT_EQ(e.liste->OrigineLignesBas().Y, e.liste->Liste()->Height() + 1);
  // A row given its own height keeps it; the export button shows with bottom rows.
  e.liste->LigneBas(1)->SetRowHeight(30);
  EXPECT_EQ(e.liste->HauteurLignesBas(), 52);
  EXPECT_EQ(e.liste->AscenseurH()->Top() - e.liste->Liste()->BoundsRect().Bottom, 52);
  EXPECT_TRUE(e.liste->AvecBouton(bExport));
  // None left: the bitmap is emptied and the bar comes back under the grid.
  e.liste->SetNombreLignesBas(0);
  e.Peindre();
  EXPECT_EQ(e.liste->HauteurLignesBas(), 0);
  EXPECT_EQ(e.liste->BitmapLignesBas()->Height(), 0);
  EXPECT_EQ(e.liste->Liste()->Height(), sans);
  EXPECT_TRUE(e.journal.empty());
}

TEST(LignesBasSkinListe, LesColonnesFusionneesFormentLaCelluleTitre) {
  ListeLignesBas e(3);
  e.liste->SetFixedCols(0);
  e.liste->Liste()->SetLeftCol(0);
  e.liste->SetNombreLignesBas(2);
  e.liste->SetNombreColonnesTitreBas(2);
  e.fiche->Show();
  Pomper();
  e.Peindre();
  // Per row: the title cell by the third column, then the cells from the third column on, numbered from 0.
  std::vector<std::tuple<String, bool, int32_t, int32_t>> vus;
  for (const AppelLigneBas& a : e.journal) vus.emplace_back(a.colonne, a.titre, a.col, a.row);
  const std::vector<std::tuple<String, bool, int32_t, int32_t>> attendus = {
      {u"C", true, 0, 0}, {u"C", false, 0, 0}, {u"D", false, 1, 0},
      {u"C", true, 0, 1}, {u"C", false, 0, 1}, {u"D", false, 1, 1}};
  EXPECT_EQ(vus, attendus);
  ASSERT_EQ(e.journal.size(), attendus.size());
  // The title cell runs under the two merged columns, the third column's cell beside it.
  const forms::TRect titre = e.journal[0].rect;
  const forms::TRect cellule = e.journal[1].rect;
  EXPECT_EQ(titre.Left, 1);
  EXPECT_EQ(titre.Right + 1, cellule.Left);
  EXPECT_EQ(cellule.Width(), 80);
  EXPECT_EQ(titre.Height(), 21);
  // The column that paints the title paints its own cell in the title's state; the next one is a plain cell.
  EXPECT_EQ(e.journal[0].etat, (TListOstraDrawState{gdFixed, gdNotEditable}));
  EXPECT_EQ(e.journal[1].etat, (TListOstraDrawState{gdFixed, gdNotEditable}));
  EXPECT_FALSE(e.journal[2].etat.Contains(gdFixed));

  // The hit test, in the panel's coordinates: the title cell answers the last merged column.
  const TNVCustomSkinListe::TypeFixedCell& c0 = e.liste->LigneBas(1)->Cells[2];
  TListCoord coord;
  TAbstractInfoColonneBase* col = e.liste->CelluleLigneBasEnPoint(MilieuLigneBas(c0.TitleRect), coord);
  EXPECT_EQ(col, e.cols[1]);
  EXPECT_EQ(coord, (TListCoord{1, 1}));
  col = e.liste->CelluleLigneBasEnPoint(MilieuLigneBas(c0.Rect), coord);
  EXPECT_EQ(col, e.cols[2]);
  EXPECT_EQ(coord, (TListCoord{0, 1}));
  col = e.liste->CelluleLigneBasEnPoint(forms::TPoint{5, 2}, coord);
  EXPECT_EQ(col, nullptr);
  EXPECT_EQ(coord, (TListCoord{-1, -1}));
  // Painted where the grid ends.
  EXPECT_EQ(e.liste->LigneBas(0)->Cells[2].Rect.Top, e.liste->Liste()->BoundsRect().Bottom + 1);

  // The mouse: the column's hint, double click and cursor.
  const forms::TPoint p = MilieuLigneBas(e.liste->LigneBas(0)->Cells[3].Rect);
  EXPECT_EQ(e.liste->HintLignesBas(p.X, p.Y), u"D 0");
  EXPECT_TRUE(e.liste->DoubleClicLignesBas(p.X, p.Y));
  EXPECT_EQ(e.cols[3]->doubleClic, (TListCoord{1, 0}));
  e.liste->SourisLignesBas(p.X, p.Y);
  EXPECT_EQ(e.liste->CelluleFixeSurvolee(), (TListCoord{1, 0}));
  EXPECT_EQ(e.liste->Cursor(), forms::crHandPoint);
  e.liste->SourisLignesBas(2, 2);
  EXPECT_EQ(e.liste->CelluleFixeSurvolee(), (TListCoord{-1, -1}));
  EXPECT_EQ(e.liste->Cursor(), e.liste->NormalCursor());
}

TEST(LignesBasSkinListe, LesControlesDesCellulesDuBasOntLeurSurface) {
  ListeLignesBas e(3);
  e.liste->SetNombreLignesBas(1);
  forms::TCanvas* canvas = nullptr;
  forms::TCanvas* ecran = nullptr;
  forms::TWinControl* proprietaire = nullptr;
  bool surcouche = true;
  ASSERT_TRUE(e.liste->Liste()->ResoudreGenreDrawControl(dckFixedBottomCells, canvas, ecran, proprietaire, surcouche));
  EXPECT_EQ(proprietaire, e.liste);
  EXPECT_FALSE(surcouche);
  e.Peindre();
  ASSERT_NE(e.liste->BitmapLignesBas(), nullptr);
  EXPECT_EQ(canvas, &e.liste->BitmapLignesBas()->Canvas());
  ASSERT_TRUE(e.liste->Liste()->ResoudreGenreDrawControl(dckFixedRightCells, canvas, ecran, proprietaire, surcouche));
  EXPECT_EQ(proprietaire, e.liste);
  EXPECT_NE(canvas, &e.liste->BitmapLignesBas()->Canvas());
}

TEST(LignesBasSkinListe, LesCellulesSuiventLeNombreDeColonnes) {
  ListeLignesBas e(3);
  e.liste->SetFixedCols(0);
  e.liste->Liste()->SetLeftCol(0);
  e.liste->SetNombreLignesBas(2);
  auto cellules = [&e] {
    return std::vector<size_t>{e.liste->LigneBas(0)->Cells.size(), e.liste->LigneBas(1)->Cells.size()};
  };
  ASSERT_EQ(cellules(), (std::vector<size_t>{4, 4}));
  // The count set on the panel, fewer then more.
  e.liste->SetColCount(3);
  EXPECT_EQ(cellules(), (std::vector<size_t>{3, 3}));
  e.liste->SetColCount(5);
  EXPECT_EQ(cellules(), (std::vector<size_t>{5, 5}));
  e.liste->SetColCount(4);
  // A column added later has its cells, painted, with its hint, in the shown panel.
  e.fiche->Show();
  Pomper();
  auto* nouvelle = new TColonneLignesBasEssai(u"E", 60, &e.journal);
  e.liste->AjouterColonne(nouvelle);
  ASSERT_EQ(e.liste->ColCount(), 5);
  EXPECT_EQ(cellules(), (std::vector<size_t>{5, 5}));
  e.Peindre();
  int peintes = 0;
  for (const AppelLigneBas& a : e.journal) peintes += a.colonne == u"E" && !a.titre;
  EXPECT_EQ(peintes, 2);
  const forms::TPoint p = MilieuLigneBas(e.liste->LigneBas(1)->Cells[4].Rect);
  EXPECT_EQ(e.liste->HintLignesBas(p.X, p.Y), u"E 1");
}
