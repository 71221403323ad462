// The table layout manager: the grid with its spans, the columns' natural
// widths fitted into the room, row heights, the placing of cells with the
// page check, and a table drawn through the document.
#include <gtest/gtest.h>

#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLTableManager.h"
#include "platform/forms/Graphics.h"
#include "tests/drawing/html/ConstructionHtml.h"
#include "tests/drawing/html/EssaiHtml.h"

using namespace forms;
using namespace essai_html;

namespace {
// A document drawing on a white bitmap.
struct DocumentTableHtml {
  std::unique_ptr<TBitmap> Surface = std::make_unique<TBitmap>(400, 300, pfDevice);
  THtmlDocument Doc;
  DocumentTableHtml() {
    Surface->Canvas().Brush().Color = clWhite;
    Surface->Canvas().FillRect(TRect{0, 0, 400, 300});
    Doc.Canvas = &Surface->Canvas();
  }
  THtmlBlock* Ligne(THtmlBlock* table, std::initializer_list<const char16_t*> cellules) {
    THtmlBlock* tr = table->AddBlockChild(hbTr);
    for (const char16_t* attributs : cellules) AttributsHtml(tr->AddBlockChild(hbTd), attributs);
    return tr;
  }
  bool Mesurer(TTableManager& tm, const TRect& place) {
    Doc.FDestRect = place;
    Doc.FDrawOptions.Include(doCalcSize);
    TPoint stylo = place.TopLeft();
    return tm.CalcLayout(place, stylo);
  }
};
// The extent of a text in the document's default font (Arial 8 at 96 PPI).
int MesureMiseEnPageTable(StringView texte) {
  TBitmap b(10, 10, pf32bit);
  TFont& f = b.Canvas().Font();
  f.SetPixelsPerInch(96);
  f.SetName(u"Arial");
  f.SetSize(8);
  return b.Canvas().TextExtent(texte).cx;
}
}  // namespace

TEST(HtmlTable, UnTableauSansLignesNeDessineRien) {
  DocumentTableHtml d;
  THtmlBlock* table = d.Doc.AddBlockChild(hbTable);
  table->AddBlockChild(hbTr);  // an empty row
  table->AddBlockChild(hbCaption);
  TTableManager tm(table);
  EXPECT_EQ(tm.MaxRows, 0);
  EXPECT_EQ(tm.MaxCols, 0);
  EXPECT_FALSE(d.Mesurer(tm, TRect{0, 0, 300, 200}));
  TPoint stylo;
  EXPECT_FALSE(tm.DrawTable(TRect{0, 0, 300, 200}, stylo));
}

TEST(HtmlTable, LesFusionsDeColonnesSontCoupeesALaGrille) {
  DocumentTableHtml d;
  THtmlBlock* table = d.Doc.AddBlockChild(hbTable);
  THtmlBlock* tr1 = d.Ligne(table, {u"", u" colspan=\"5\"", u""});
  d.Ligne(table, {u" colspan=\"1\"", u"", u""});
  TTableManager tm(table);
  auto* large = static_cast<THtmlBlock*>(tr1->FChildNodes[1].get());
  EXPECT_EQ(large->FColSpan, 2);
  EXPECT_EQ(tm.Cells[0][2].Block, nullptr);  // the place it covers
  EXPECT_EQ(tm.Cells[0][3].Block, tr1->FChildNodes[2].get());
  EXPECT_EQ(tm.MaxCols, 4);
  EXPECT_EQ(tm.MaxRows, 2);
  EXPECT_EQ(tm.Cells[1][0].Block->FColSpan, 0);  // colspan 1 is no span
}

TEST(HtmlTable, UneColonneFaiteDeFusionsEstRetiree) {
  DocumentTableHtml d;
  THtmlBlock* table = d.Doc.AddBlockChild(hbTable);
  d.Ligne(table, {u" colspan=\"2\"", u""});
  d.Ligne(table, {u" colspan=\"2\"", u""});
  TTableManager tm(table);
  EXPECT_EQ(tm.MaxCols, 2);
  for (const auto& ligne : tm.Cells) {
    ASSERT_EQ(ligne.size(), 2u);
    EXPECT_EQ(ligne[0].Block->FColSpan, 0);
    EXPECT_NE(ligne[1].Block, nullptr);
  }
  EXPECT_EQ(tm.NoSizeDefinedColCnt, 2);
}

TEST(HtmlTable, LesFusionsDeLignes) {
  DocumentTableHtml d;
  THtmlBlock* table = d.Doc.AddBlockChild(hbTable);
  THtmlBlock* tr1 = d.Ligne(table, {u" rowspan=\"9\"", u""});
  d.Ligne(table, {u""});
  d.Ligne(table, {u""});
  TTableManager tm(table);
  auto* haute = static_cast<THtmlBlock*>(tr1->FChildNodes[0].get());
  EXPECT_EQ(haute->FRowSpan, 3);
  EXPECT_EQ(tm.MaxCols, 2);
  EXPECT_EQ(tm.Cells[1][0].Block, nullptr);
  EXPECT_EQ(tm.Cells[2][0].Block, nullptr);
  EXPECT_NE(tm.Cells[1][1].Block, nullptr);
}

// A row short of cells because a row span from above takes a place in it
// keeps the column span that fills it, and the row span ends where it was
// asked to, though the place below it is the column span's.
TEST(HtmlTable, UneFusionDeColonnesCompleteUneLigneRaccourcieParUneFusionDeLignes) {
  DocumentTableHtml d;
  THtmlBlock* table = d.Doc.AddBlockChild(hbTable);
  THtmlBlock* tr1 = d.Ligne(table, {u" colspan=\"2\"", u" rowspan=\"2\""});
  d.Ligne(table, {u"", u""});
  THtmlBlock* tr3 = d.Ligne(table, {u"", u" colspan=\"2\""});
  TTableManager tm(table);
  EXPECT_EQ(tm.MaxCols, 3);
  EXPECT_EQ(static_cast<THtmlBlock*>(tr1->FChildNodes[1].get())->FRowSpan, 2);
  EXPECT_EQ(static_cast<THtmlBlock*>(tr3->FChildNodes[1].get())->FColSpan, 2);
  EXPECT_EQ(tm.Cells[2][1].Block, tr3->FChildNodes[1].get());
  EXPECT_EQ(tm.Cells[2][2].Block, nullptr);
}

TEST(HtmlTable, LesPourcentagesAuDelaDeCentSontPartages) {
  DocumentTableHtml d;
  THtmlBlock* table = d.Doc.AddBlockChild(hbTable);
  d.Ligne(table, {u" style=\"width: 60%\"", u" style=\"width: 60%\""});
  d.Ligne(table, {u" style=\"width: 70%\"", u" style=\"width: 10px\""});
  TTableManager tm(table);
  // 70 and 60 share 100 as 53 and 46, the missing point to the first; the
  // pixel column then keeps the larger of 10 and 46.
  EXPECT_EQ(tm.ColPerCentWidth, (std::vector<int>{54, 0}));
  THtmlBlock* t2 = d.Doc.AddBlockChild(hbTable);
  d.Ligne(t2, {u" style=\"width: 60%\"", u" style=\"width: 60%\""});
  TTableManager tm3(t2);
  EXPECT_EQ(tm3.ColPerCentWidth, (std::vector<int>{50, 50}));
  EXPECT_EQ(tm3.Cells[0][0].Block->FWidthPerCent, 50);
  EXPECT_EQ(tm3.SizePerCentColCnt, 2);
  // A column with a pixel width keeps the larger of it and its percentage.
  EXPECT_EQ(tm.ColFixedWidth, (std::vector<int>{0, 46}));
  EXPECT_EQ(tm.SizePxColCnt, 1);
  EXPECT_EQ(tm.ReservedWidth, 46 + 2 * 1 + 2 * 1);
}

TEST(HtmlTable, UnTableauTropLargeResserreSesColonnesLarges) {
  DocumentTableHtml d;
  THtmlBlock* table = d.Doc.AddBlockChild(hbTable);
  // Natural widths 50 and 400: the pixel width and the cell padding on each side.
  d.Ligne(table, {u" style=\"width: 48px\"", u" style=\"width: 398px\""});
  TTableManager tm(table);
  ASSERT_TRUE(d.Mesurer(tm, TRect{0, 0, 300, 200}));
  EXPECT_EQ(tm.Cells[0][0].OrigSize.cx, 50);
  EXPECT_EQ(tm.Cells[0][1].OrigSize.cx, 400);
  EXPECT_EQ(tm.Layout, TTableManager::tlCollapsed);
  EXPECT_EQ(tm.CacheColWidths, (std::vector<int>{50, 248}));  // Trunc((298 - 50) / 400 x 400)
  EXPECT_EQ(tm.WidthFinal, 300);
  EXPECT_EQ(tm.WidthOrigine, 452);
  EXPECT_EQ(tm.CacheLefts, (std::vector<int>{0, 51}));
}

TEST(HtmlTable, UnTableauAUneLargeurElargitSesColonnesSansTaille) {
  DocumentTableHtml d;
  THtmlBlock* table = d.Doc.AddBlockChild(hbTable);
  StyleHtml(table, u"width: 100%");
  THtmlBlock* tr = table->AddBlockChild(hbTr);
  const String textes[2] = {u"Bonjour", u"le monde"};
  int naturelles[2];
  for (int k = 0; k < 2; ++k) {
    THtmlInLine* t = tr->AddBlockChild(hbTd)->AddInlineChild(hiText);
    t->SetClearText(textes[k]);
    // The natural width: the measured text and the cell padding on each side.
    d.Doc.SelectContent(t);
    naturelles[k] = d.Doc.Canvas->TextWidth(textes[k]) + 2;
  }
  d.Doc.ResetLine();
  TTableManager tm(table);
  const int largeurPlace = naturelles[0] + naturelles[1] + 2 * 1 + 200;
  ASSERT_TRUE(d.Mesurer(tm, TRect{0, 0, largeurPlace, 200}));
  EXPECT_EQ(tm.Layout, TTableManager::tlExpanded);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(tm.Cells[0][k].OrigSize.cx, naturelles[k]);
    EXPECT_EQ(tm.Cells[0][k].FinalSize.cx, naturelles[k] + 100);
  }
  EXPECT_EQ(tm.WidthFinal, largeurPlace);
  // Without a width of its own the table keeps its natural columns.
  THtmlBlock* libre = d.Doc.AddBlockChild(hbTable);
  d.Ligne(libre, {u" style=\"width: 48px\""});
  TTableManager tm2(libre);
  ASSERT_TRUE(d.Mesurer(tm2, TRect{0, 0, 300, 200}));
  EXPECT_EQ(tm2.Layout, TTableManager::tlFixed);
  EXPECT_EQ(tm2.WidthFinal, 51);
}

TEST(HtmlTable, LesLignesSePlacentJusquAuBasDeLaPlace) {
  DocumentTableHtml d;
  THtmlBlock* table = d.Doc.AddBlockChild(hbTable);
  for (int k = 0; k < 4; ++k) d.Ligne(table, {u" style=\"height: 30px\""});
  std::vector<THtmlBlock*> cellules;
  for (const auto& tr : table->FChildNodes) cellules.push_back(static_cast<THtmlBlock*>(tr->FChildNodes[0].get()));
  {
    TTableManager tm(table);
    // Rows at 0, 31, 62 and 93: the third crosses the bottom (70), is placed, and ends the placing.
    EXPECT_FALSE(d.Mesurer(tm, TRect{0, 0, 200, 70}));
    EXPECT_EQ(tm.CacheTops, (std::vector<int>{0, 31, 62, 93}));
    EXPECT_EQ(cellules[2]->FCalcRects.size(), 2u);
    EXPECT_TRUE(cellules[3]->FCalcRects.empty());
    EXPECT_EQ(cellules[1]->FCalcRects[0], (TRect{0, 31, tm.CacheColWidths[0], 61}));
    // The content box keeps its padding except once the result is false.
    EXPECT_EQ(cellules[1]->FCalcRects[1].Bottom, 60);
    EXPECT_EQ(cellules[2]->FCalcRects[1].Bottom, 92);
  }
  for (THtmlBlock* c : cellules) c->FCalcRects.clear();
  {
    TTableManager tm(table);
    // A row that starts below the bottom (60) is not placed at all.
    EXPECT_FALSE(d.Mesurer(tm, TRect{0, 0, 200, 60}));
    EXPECT_EQ(cellules[1]->FCalcRects.size(), 2u);
    EXPECT_TRUE(cellules[2]->FCalcRects.empty());
  }
  for (THtmlBlock* c : cellules) c->FCalcRects.clear();
  {
    // On several pages the manager never refuses a row.
    d.Doc.FDrawOptions.Include(doMultiPages);
    TTableManager tm(table);
    EXPECT_TRUE(d.Mesurer(tm, TRect{0, 0, 200, 60}));
    EXPECT_EQ(cellules[3]->FCalcRects.size(), 2u);
    d.Doc.FDrawOptions.Exclude(doMultiPages);
  }
}

TEST(HtmlTable, UneLigneVideAvecUneHauteurEspaceLesLignes) {
  DocumentTableHtml d;
  THtmlBlock* table = d.Doc.AddBlockChild(hbTable);
  d.Ligne(table, {u" style=\"height: 30px\""});
  StyleHtml(table->AddBlockChild(hbTr), u"height: 20px");
  d.Ligne(table, {u" style=\"height: 30px\""});
  THtmlBlock* haute = d.Ligne(table, {u""});
  StyleHtml(haute, u"height: 44px");
  TTableManager tm(table);
  ASSERT_TRUE(d.Mesurer(tm, TRect{0, 0, 200, 250}));
  EXPECT_EQ(tm.MaxRows, 3);
  EXPECT_EQ(tm.CacheTops, (std::vector<int>{0, 52, 83}));
  EXPECT_EQ(tm.CacheRowHeights[2], 44);  // the row's own height
  EXPECT_EQ(tm.Cells[2][0].FinalSize.cy, 44);
}

TEST(HtmlTable, UnTableauDessineParLeDocument) {
  DocumentTableHtml d;
  THtmlBlock* table = d.Doc.AddBlockChild(hbTable);
  AttributsHtml(table, u" border=\"1\">");
  THtmlBlock* tr = table->AddBlockChild(hbTr);
  THtmlBlock* haut = tr->AddBlockChild(hbTd);
  StyleHtml(haut, u"height: 60px; vertical-align: top; background-color: yellow");
  THtmlBlock* milieu = tr->AddBlockChild(hbTd);
  THtmlBlock* bas = tr->AddBlockChild(hbTd);
  StyleHtml(bas, u"vertical-align: bottom");
  THtmlInLine* textes[3];
  int k = 0;
  for (THtmlBlock* c : {haut, milieu, bas}) {
    textes[k] = c->AddInlineChild(hiText);
    textes[k++]->SetClearText(u"Mot");
  }
  const TRect place{0, 0, 400, 300};
  d.Doc.FDestRect = place;
  for (bool dessin : {false, true}) {
    d.Doc.FDrawOptions = dessin ? TypeDrawOptions{} : TypeDrawOptions{doCalcSize};
    TPoint stylo{0, 0};
    int maxX = 0;
    ASSERT_TRUE(d.Doc.DrawNode(table, place, stylo, maxX, false)) << dessin;
  }
  ASSERT_TRUE(table->FTM);
  TTableManager& tm = *table->FTM;
  // The texts' tops follow the cells' vertical alignment in a 60-pixel row
  // (its cells' own height, the padding inside it).
  const int hauteurTexte = textes[0]->FRects[0].Height();
  const TRect contenuHaut = haut->FRects[1];
  EXPECT_EQ(tm.CacheRowHeights[0], 60);
  EXPECT_EQ(textes[0]->FRects[0].Top, contenuHaut.Top);
  const int naturelle = milieu->FCalcRects.empty() ? 0 : tm.Cells[0][1].OrigSize.cy;
  EXPECT_EQ(naturelle, hauteurTexte + 2);
  EXPECT_EQ(textes[1]->FRects[0].Top, milieu->FRects[1].Top + (60 - naturelle) / 2);
  EXPECT_EQ(textes[2]->FRects[0].Top, bas->FRects[1].Bottom - naturelle);
  // The yellow background fills the first cell's content box; the frame runs around the table.
  const uint8_t* p = static_cast<const TBitmap&>(*d.Surface).ScanLine(contenuHaut.Top + 40) + 4 * (contenuHaut.Left + 1);
  EXPECT_EQ(RGB(p[2], p[1], p[0]), clYellow);
  EXPECT_EQ(table->DebugLine(false), u" Fixed");
}

TEST(HtmlTable, LeTexteDUneCelluleAligneeSePlaceSelonSonAlignement) {
  // <table border="1"><tr><td>Une cellule assez longue pour la colonne</td>...</tr>
  // <tr><td style="text-align: right">Droite</td><td style="text-align: center">Au centre</td>
  //     <td style="text-align: right; width: 90px">Plusieurs mots sur des lignes</td></tr></table>
  // The first row sets the columns' widths; the second row's texts, written
  // directly in their cells, end at the cell's inner right edge or sit in its middle.
  auto surface = SurfaceBlanche(600, 200);
  THtmlDocument doc;
  THtmlBlock* table = Bloc(&doc, hbTable, u" border=\"1\"");
  THtmlBlock* tr = Bloc(table, hbTr);
  Texte(Bloc(tr, hbTd), u"Une cellule assez longue");
  Texte(Bloc(tr, hbTd), u"Une autre cellule longue");
  Texte(Bloc(tr, hbTd), u"Courte");
  tr = Bloc(table, hbTr);
  THtmlBlock* droite = Bloc(tr, hbTd, u" style=\"text-align: right\"");
  THtmlInLine* texteDroite = Texte(droite, u"Droite");
  THtmlBlock* centre = Bloc(tr, hbTd, u" style=\"text-align: center\"");
  THtmlInLine* texteCentre = Texte(centre, u"Au centre");
  THtmlBlock* lignes = Bloc(tr, hbTd, u" style=\"text-align: right; width: 90px\"");
  THtmlInLine* texteLignes = Texte(lignes, u"Plusieurs mots sur des lignes");
  TypeDrawErrors erreurs;
  const TRect place{0, 0, 600, 200};
  // Measured first, then painted in the measured rectangle: the cells and the words' lines stay.
  const TRect mesure = doc.Draw(&surface->Canvas(), place, TypeDrawOptions{doCalcSize}, erreurs);
  ASSERT_TRUE(erreurs.Empty());
  const std::vector<TRect> cellulesMesurees{droite->FRects[1], centre->FRects[1], lignes->FRects[1]};
  // The measure places the cells' texts in the cells' own coordinates: their lines, from the first.
  std::vector<int> hautsMesures;
  for (const TRect& r : texteLignes->FRects) hautsMesures.push_back(r.Top - texteLignes->FRects[0].Top);
  for (int passe = 0; passe < 2; ++passe) {
    SCOPED_TRACE(passe == 0 ? "painted in the measured rectangle" : "painted again");
    erreurs = {};
    const TRect peint = doc.Draw(&surface->Canvas(), mesure, {}, erreurs);

    ASSERT_TRUE(erreurs.Empty());
    EXPECT_EQ(peint, mesure);
    EXPECT_EQ(droite->FRects[1], cellulesMesurees[0]);
    EXPECT_EQ(centre->FRects[1], cellulesMesurees[1]);
    EXPECT_EQ(lignes->FRects[1], cellulesMesurees[2]);
    const TRect cd = droite->FRects[1], cc = centre->FRects[1], cl = lignes->FRects[1];
    ASSERT_EQ(texteDroite->FRects.size(), 1u);
    EXPECT_GT(texteDroite->FRects[0].Left, cd.Left + 10);
    EXPECT_EQ(texteDroite->FRects[0].Right, cd.Right);
    ASSERT_EQ(texteCentre->FRects.size(), 2u);
    const int gauche = texteCentre->FRects[0].Left - cc.Left, reste = cc.Right - texteCentre->FRects[1].Right;
    EXPECT_GT(gauche, 5);
    EXPECT_LE(std::abs(gauche - reste), 1) << gauche << " " << reste;
    // Each line of the narrow cell ends at its right edge: the last word before a line change does.
    ASSERT_EQ(texteLignes->FRects.size(), hautsMesures.size());
    ASSERT_GE(texteLignes->FRects.size(), 3u);
    int lignesVues = 0;
    for (size_t k = 0; k < texteLignes->FRects.size(); ++k) {
      EXPECT_EQ(texteLignes->FRects[k].Top - texteLignes->FRects[0].Top, hautsMesures[k]) << "word " << k;
      const bool finDeLigne =
          k + 1 == texteLignes->FRects.size() || texteLignes->FRects[k + 1].Top != texteLignes->FRects[k].Top;
      if (!finDeLigne) continue;
      ++lignesVues;
      EXPECT_GE(texteLignes->FRects[k].Right, cl.Right - MesureMiseEnPageTable(u" ")) << "word " << k;
      EXPECT_LE(texteLignes->FRects[k].Right, cl.Right) << "word " << k;
    }
    EXPECT_GE(lignesVues, 2);
  }
}

TEST(HtmlTable, UneCelluleJustifieeEtireSesLignesSaufLaDerniere) {
  // <table><tr><td style="text-align: justify; width: 110px">...</td></tr></table>
  auto surface = SurfaceBlanche(300, 200);
  THtmlDocument doc;
  THtmlBlock* td = Bloc(Bloc(Bloc(&doc, hbTable), hbTr), hbTd, u" style=\"text-align: justify; width: 110px\"");
  THtmlInLine* t = Texte(td, u"Des mots assez courts pour remplir trois lignes ici");
  EXPECT_TRUE(Peindre(doc, *surface).Empty());
  const TRect c = td->FRects[1];
  ASSERT_GE(t->FRects.size(), 4u);
  std::vector<std::pair<int, int>> lignes;  // first and last word of each line
  for (size_t k = 0; k < t->FRects.size(); ++k) {
    if (k == 0 || t->FRects[k].Top != t->FRects[k - 1].Top) lignes.emplace_back(int(k), int(k));
    lignes.back().second = int(k);
  }
  ASSERT_GE(lignes.size(), 2u);
  for (size_t l = 0; l < lignes.size(); ++l) {
    SCOPED_TRACE(testing::Message() << "line " << l);
    EXPECT_EQ(t->FRects[lignes[l].first].Left, c.Left);
    const int fin = t->FRects[lignes[l].second].Right;
    if (l + 1 < lignes.size() && lignes[l].second > lignes[l].first) {
      EXPECT_EQ(fin, c.Right);
    }
    if (l + 1 == lignes.size()) {
      EXPECT_LT(fin, c.Right - 5) << "the last line is not stretched";
    }
  }
}
