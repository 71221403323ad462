// Node geometry: zoom and resolution scaling, sizes and boxes, line heights,
// borders drawn on a bitmap, and the alignment recorded for each line.
#include <gtest/gtest.h>

#include "drawing/html/NVHTMLDocument.h"
#include "platform/forms/Graphics.h"
#include "tests/drawing/html/EssaiHtml.h"

using namespace forms;
using namespace essai_html;

namespace {
// Reads the pixel straight from the row's memory, four bytes each with blue first, so the bytes
// are passed to RGB in reverse. The cast to a const reference picks the const ScanLine. Neither x
// nor y is checked here: the caller must stay inside the bitmap.
TColor PixelGeometrieHtml(TBitmap& b, int x, int y) {
  const uint8_t* p = static_cast<const TBitmap&>(b).ScanLine(y) + 4 * x;
  return RGB(p[2], p[1], p[0]);
}

// The length of the run of non-white pixels of row y that starts at the first one from the left.
int TraitGaucheHtml(TBitmap& b, int y) {
  // On a row that is white throughout, x stops at the width, the second loop never runs and the
  // result is 0.
  int x = 0;
  while (x < b.Width() && PixelGeometrieHtml(b, x, y) == clWhite) ++x;
  int n = 0;
  while (x + n < b.Width() && PixelGeometrieHtml(b, x + n, y) != clWhite) ++n;
  return n;
}

// The white fill matters: the pixel checks tell what was drawn only by its differing from clWhite.
std::unique_ptr<TBitmap> BlancGeometrieHtml(int w, int h) {
  auto b = std::make_unique<TBitmap>(w, h, pfDevice);
  b->Canvas().Brush().Color = clWhite;
  b->Canvas().FillRect(TRect{0, 0, w, h});
  return b;
}
}  // namespace

TEST(HtmlGeometrie, LeZoomEpaissitLesBorduresMaisPasLeRembourrageHaut) {
  for (float zoom : {1.0f, 1.5f}) {
    // The bitmap is declared before the document, so it is destroyed after it and the canvas
    // pointer stays valid for the document's whole life.
    auto b = BlancGeometrieHtml(60, 60);
    THtmlDocument doc;
    doc.Canvas = &b->Canvas();
    doc.ZoomFactor = zoom;
    THtmlBlock* div = doc.AddBlockChild(hbDiv);
    StyleHtml(div, u"border: 2px solid black; padding-top: 4px; padding-left: 4px");
    // Zoom 1.5 gives a border of 2 * 1.5 = 3 and a left padding of 4 * 1.5 = 6, while the top
    // padding stays at 4.
    EXPECT_EQ(div->BorderWidth(), zoom == 1.0f ? 2 : 3);
    EXPECT_EQ(div->PaddingTop(), 4);
    EXPECT_EQ(div->PaddingLeft(0), zoom == 1.0f ? 4 : 6);
    // Set by hand in place of a layout. Row 30 crosses the left border away from the corners, so
    // the first run of coloured pixels is exactly the border's thickness, and (30, 30) lies well
    // inside the box.
    div->FRects = {TRect{0, 0, 60, 60}, TRect{10, 10, 50, 50}};
    TPoint stylo;
    int maxX = 0;
    EXPECT_TRUE(div->DrawFrame(stylo, maxX));
    EXPECT_EQ(TraitGaucheHtml(*b, 30), zoom == 1.0f ? 2 : 3) << zoom;
    EXPECT_EQ(PixelGeometrieHtml(*b, 30, 30), clWhite);
  }
}

TEST(HtmlGeometrie, TaillesEtBoites) {
  THtmlDocument doc;
  const TRect conteneur{0, 0, 300, 200};
  struct Cas {
    String style;
    TSize attendue;
  };
  // A percentage is taken of the container (50% of 300 is 150), a size larger than the container
  // is cut to it, and a dimension without a style takes the container's.
  for (const Cas& c : {Cas{u"width: 50%", {150, 200}}, Cas{u"width: 400px", {300, 200}},
                       Cas{u"height: 30px", {300, 30}}, Cas{u"height: 300px", {300, 200}}}) {
    THtmlBlock* div = doc.AddBlockChild(hbDiv);
    StyleHtml(div, c.style);
    EXPECT_EQ(div->CalcSize(conteneur, true), c.attendue) << ToUtf8(c.style);
  }
  THtmlBlock* vide = doc.AddBlockChild(hbDiv);
  // With false as second argument, the dimensions without a style come back as 0 instead of the
  // container's.
  EXPECT_EQ(vide->CalcSize(conteneur, false), (TSize{0, 0}));

  THtmlBlock* boite = doc.AddBlockChild(hbDiv);
  StyleHtml(boite, u"margin: 5px; padding: 3px; border: 2px; width: 100px");
  // Margin 5, padding 3 and border 2 move the left and top edges in by 10 from the pen: 0 + 10 and
  // 10 + 10. Without a height, the bottom is the container's 200.
  EXPECT_EQ(boite->ContentRect(conteneur, TPoint{0, 10}), (TRect{10, 20, 108, 200}));
  // This style adds to the previous one: left, top and right do not move. The bottom becomes 60,
  // the pen's 10 plus the height of 50.
  StyleHtml(boite, u"overflow: hidden; height: 50px");
  EXPECT_TRUE(boite->ClipsOverflow());
  EXPECT_EQ(boite->ContentRect(conteneur, TPoint{0, 10}), (TRect{10, 20, 108, 60}));
  doc.FDrawOptions.Include(doPrintMode);
  EXPECT_FALSE(boite->ClipsOverflow());
  // Cleared so that the measures below are not made in print mode.
  doc.FDrawOptions = {};

  THtmlInLine* span = doc.AddInlineChild(hiSpan);
  StyleHtml(span, u"padding: 2px; width: 40px; height: 10px");
  EXPECT_EQ(span->ContentRect(conteneur, TPoint{7, 9}), (TRect{9, 11, 47, 19}));
  EXPECT_EQ(span->LostBottom(), 2);

  THtmlBlock* td = doc.AddBlockChild(hbTable)->AddBlockChild(hbTr)->AddBlockChild(hbTd);
  td->FCellPadding = 3;
  EXPECT_EQ(td->PaddingTop(), 3);
  EXPECT_EQ(td->PaddingLeft(100), 3);
  // Unlike the zoom, this ratio does scale vertical padding: 3 * 2 = 6.
  doc.FCnvsFontRatio = 2.0f;
  EXPECT_EQ(td->PaddingBottom(), 6);
}

TEST(HtmlGeometrie, LaHauteurDesLignes) {
  THtmlDocument doc;
  struct Cas {
    String style;
    int attendue;
  };
  // A plain number multiplies both arguments, (16 + 6) * 1.5 = 33, but a percentage only the
  // first, 16 * 1.5 = 24. Without a line-height the result is their sum, 22. The style is on the
  // paragraph and is found from a text two levels below.
  for (const Cas& c : {Cas{u"line-height: 1.5", 33}, Cas{u"line-height: 150%", 24}, Cas{u"line-height: 20px", 20},
                       Cas{u"color: red", 22}}) {
    THtmlBlock* p = doc.AddBlockChild(hbP);
    StyleHtml(p, c.style);
    THtmlInLine* texte = p->AddInlineChild(hiSpan)->AddInlineChild(hiText);
    EXPECT_EQ(texte->LineHeight(16, 6), c.attendue) << ToUtf8(c.style);
  }
  EXPECT_EQ(doc.AddInlineChild(hiTextArea)->LineHeight(16, 6), 16);
}

TEST(HtmlGeometrie, LAlignementEtLaJustificationDesLignes) {
  THtmlDocument doc;
  THtmlBlock* td = doc.AddBlockChild(hbTable)->AddBlockChild(hbTr)->AddBlockChild(hbTd);
  td->StartLines();
  td->FHAlign = haRight;
  // The free width is 140 - 100 = 40: all of it becomes the offset when aligned right, half of it
  // when centred.
  td->EndLine(nullptr, TRect{0, 0, 140, 20}, TPoint{100, 0});
  td->FHAlign = haCenter;
  td->EndLine(nullptr, TRect{0, 0, 140, 20}, TPoint{100, 0});
  StyleHtml(td, u"text-align: justify");
  td->FWordsCount = 4;  // the gaps between five words
  // Here 42 free pixels over 4 gaps give 10 for each gap and a remainder of 2; the word count is
  // then reset for the next line.
  td->EndLine(nullptr, TRect{0, 0, 142, 20}, TPoint{100, 0});
  EXPECT_EQ(td->FWordsCount, 0);
  THtmlInLine* br = td->AddInlineChild(hiBr);
  td->FWordsCount = 5;
  // A line ended by a br is not stretched, nor is the last one of a block, below: both record an
  // empty entry.
  td->EndLine(br, TRect{0, 0, 142, 20}, TPoint{100, 0});
  td->FWordsCount = 5;
  td->FEndingBlock = true;
  td->EndLine(nullptr, TRect{0, 0, 142, 20}, TPoint{100, 0});
  td->FHAlign = haLeft;
  td->EndLine(nullptr, TRect{0, 0, 142, 20}, TPoint{100, 0});
  using L = THtmlBlock::TypeLineInfo;
  ASSERT_TRUE(td->FLinesInfo);
  EXPECT_EQ(*td->FLinesInfo, (std::vector<L>{L{40, 0, 0, 0}, L{20, 0, 0, 0}, L{0, 10, 2, 2}, L{}, L{}, L{}}));

  (*td->FLinesInfo)[2].TmpLineModulo = 0;
  // TmpLineModulo is a working copy; the reset restores it from the remainder recorded with the
  // line.
  td->ResetLineModulos();
  EXPECT_EQ((*td->FLinesInfo)[2].TmpLineModulo, 2);
  doc.FFirstOfTheLine = false;
  EXPECT_EQ(td->NextLine(), (L{40, 0, 0, 0}));
  EXPECT_TRUE(doc.FFirstOfTheLine);
  EXPECT_EQ(td->NextLine().LineOffsetX, 20);
  EXPECT_EQ(td->NextLine(), L{});  // only the offset is handed back
  // Three of the six lines are already read, so these four calls run past the last one.
  for (int k = 0; k < 4; ++k) td->NextLine();
  EXPECT_EQ(td->NextLine(), L{});  // past the end
  // While drawing the measured lines stay; while measuring they go.
  td->StartLines();
  EXPECT_EQ(td->FLinesInfo->size(), 6u);
  td->ClearLines();
  EXPECT_EQ(td->FLinesInfo->size(), 6u);
  doc.FDrawOptions.Include(doCalcSize);
  td->ClearLines();
  EXPECT_TRUE(td->FLinesInfo->empty());
}

TEST(HtmlGeometrie, LesRectanglesDeBordureDUnSpanSurDeuxLignes) {
  THtmlDocument doc;
  THtmlInLine* span = doc.AddInlineChild(hiSpan);
  StyleHtml(span, u"border: 2px solid red; padding-left: 3px");
  THtmlInLine* t1 = span->AddInlineChild(hiText);
  THtmlInLine* t2 = span->AddInlineChild(hiText);
  THtmlInLine* br = span->AddInlineChild(hiBr);
  THtmlInLine* t3 = span->AddInlineChild(hiText);
  // The first three rectangles share a line and the last is on the next, hence two boxes. The
  // first ends at 40 + 2 = 42: the br, which reaches 41, does not widen it. The left padding
  // counts on both lines: 0 - 2 - 3 = -5.
  t1->FRects = {TRect{0, 0, 20, 10}};
  t2->FRects = {TRect{20, 0, 40, 12}};
  br->FRects = {TRect{40, 0, 41, 12}};
  t3->FRects = {TRect{0, 14, 30, 24}};
  std::vector<TRect> rects;
  ASSERT_TRUE(span->GetBorderRects(rects));
  // h = 2 / 2 + 1 = 2, the padding added on its side.
  EXPECT_EQ(rects, (std::vector<TRect>{TRect{-5, -2, 42, 14}, TRect{-5, 12, 32, 26}}));

  // Kinds without borders, and the pen moved by those with them.
  THtmlInLine* fort = doc.AddInlineChild(hiStrong);
  // Widths alone are not enough: the kind of node decides, and a refused frame leaves the pen
  // where it was.
  fort->FBorderPixels = {1, 1, 1, 1};
  EXPECT_FALSE(fort->HasBorders());
  TPoint stylo{10, 0};
  int maxX = 0;
  EXPECT_FALSE(fort->DrawFrame(stylo, maxX));
  EXPECT_EQ(stylo.X, 10);
  doc.FDrawOptions.Include(doCalcSize);
  EXPECT_TRUE(span->DrawFrame(stylo, maxX));
  // The pen moves by the border's 2 pixels only, not by the left padding of 3.
  EXPECT_EQ(stylo.X, 12);
  EXPECT_EQ(maxX, 12);
  // Inline borders are capped by the document.
  StyleHtml(span, u"border: 20px solid red");
  EXPECT_EQ(span->BorderWidth(), doc.BorderCap());
}

TEST(HtmlGeometrie, UnCadreDeGroupeLaisseLaPlaceDeSaLegende) {
  auto b = BlancGeometrieHtml(120, 90);
  THtmlDocument doc;
  doc.Canvas = &b->Canvas();
  THtmlBlock* fs = doc.AddBlockChild(hbFieldSet);
  fs->FBorderColors.fill(clBlack);
  THtmlBlock* legende = fs->AddBlockChild(hbLegend);
  fs->FRects = {TRect{0, 0, 120, 90}, TRect{10, 20, 110, 80}};
  legende->FRects = {TRect{30, 10, 60, 30}};
  fs->DrawBorders();
  // The top border runs at mid-height of the legend, which spans 10 to 30: y = 19. It is broken
  // between x = 30 and 60, so 45 is blank while 20 and 80 are drawn.
  const int y = 10 + 20 / 2 - 1;
  EXPECT_NE(PixelGeometrieHtml(*b, 20, y), clWhite);
  EXPECT_NE(PixelGeometrieHtml(*b, 80, y), clWhite);
  EXPECT_EQ(PixelGeometrieHtml(*b, 45, y), clWhite);  // behind the legend
  EXPECT_NE(PixelGeometrieHtml(*b, 10, 50), clWhite);
  EXPECT_NE(PixelGeometrieHtml(*b, 60, 80), clWhite);
}

TEST(HtmlGeometrie, LaDescriptionDUnGlypheDeLaPolice) {
  THtmlDocument doc;
  THtmlInLine* g = doc.AddInlineChild(hiArdelFont);
  const String t = u" ardelcode=\"Z\" ardelsup=\"fsLock\" ardelsupclr=\"fcRed\" style=\"color: blue; "
                   u"background-color: yellow; vertical-align: bottom\">";
  // The parser is given what follows the tag's name, up to and including the closing bracket.
  ParseTagAttributes(g, t.c_str(), t.c_str() + t.size());
  const TypeInfoChar normal = ArdelFontInfo(g, efsNormal);
  EXPECT_EQ(normal.FCodeChar, u'Z');
  EXPECT_EQ(normal.FSuperposition, fsLock);
  EXPECT_EQ(normal.SuperposClr, fcRed);
  EXPECT_EQ(normal.FSupVAlign, taAlignBottom);
  EXPECT_EQ(normal.FontColor, clBlue);
  EXPECT_EQ(normal.BkgColor, clYellow);
  // For the pressed state the same node loses its own superposition colour and its background, yet
  // PictoState still reads efsNormal.
  const TypeInfoChar bas = ArdelFontInfo(g, efsDown);
  EXPECT_EQ(bas.SuperposClr, fcBaseColor);
  EXPECT_EQ(bas.BkgColor, clNone);
  EXPECT_EQ(bas.PictoState, efsNormal);
}
