// The text drawing helpers: flags, cuts, boxes, fitted and outlined texts,
// measures at a density and by the glyphs' ink.
#include <gtest/gtest.h>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDrawText.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "tests/drawing/painting/EssaiPeinture.h"

using namespace forms;
using namespace essai_peinture;

namespace {
// The font is fixed so that measures are repeatable, and the clear brush keeps text from painting
// a background, so ink probes see glyphs only.
std::unique_ptr<TBitmap> SurfaceTexte(int w = 300, int h = 80) {
  auto b = Blanc(w, h);
  InitDefaultFont(&b->Canvas().Font());
  b->Canvas().Font().SetColor(clBlack);
  b->Canvas().Brush().Style = bsClear;
  return b;
}
}  // namespace

TEST(TexteDessin, LesDrapeaux) {
  // Without options the text both wraps and ends with an ellipsis. Alignment 0 is left, 2 is
  // centred, and both 1 and 3 are right.
  EXPECT_EQ(DrawTextFlags(u"a", 0, {}), DT_LEFT | DT_NOPREFIX | DT_WORDBREAK | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
  EXPECT_EQ(DrawTextFlags(u"a", 3, TTextDrawOptions{tdoSingleLine, tdoNoEllipsis}), DT_RIGHT | DT_NOPREFIX);
  EXPECT_EQ(DrawTextFlags(u"a", 2, TTextDrawOptions{tdoNoEllipsis}), DT_CENTER | DT_NOPREFIX | DT_WORDBREAK);
  const String long2500(2500, u'x');
  // The ellipsis comes back in spite of tdoNoEllipsis, because a single line of this length gets
  // cut and the reader must see it.
  EXPECT_EQ(DrawTextFlags(long2500, 1, TTextDrawOptions{tdoSingleLine, tdoNoEllipsis}),
            DT_RIGHT | DT_NOPREFIX | DT_END_ELLIPSIS);
  // The limit depends on the options: 2000 characters on a single line, 43679 otherwise, which is
  // why the same 2500 characters pass whole two lines below.
  EXPECT_EQ(TruncateDrawnText(long2500, TTextDrawOptions{tdoSingleLine}).size(), 2000u);
  EXPECT_EQ(TruncateDrawnText(String(50000, u'y'), {}).size(), 43679u);
  EXPECT_EQ(TruncateDrawnText(long2500, {}).size(), 2500u);
}

TEST(TexteDessin, UnLongTexteSurUneLigneEstCoupeEtFinitParUneEllipse) {
  auto b = SurfaceTexte();
  TCanvas& c = b->Canvas();
  const String long2500(2500, u'x');
  const TTextDrawOptions une{tdoSingleLine, tdoNoEllipsis};
  const TRect r = DrawTextInBox(c, 0, 0, 200, 0, long2500, 0, {}, une, clNone);
  EXPECT_EQ(r.Height(), c.TextHeight(u"M"));
  // What was drawn ends with the ellipsis: a gap, then three dots.
  const TTextLines l = c.LayoutText(TruncateDrawnText(long2500, une), 200, DrawTextFlags(long2500, 0, une));
  // An assertion that stops the test, since Lines[0] is read next.
  ASSERT_EQ(l.Lines.size(), 1u);
  EXPECT_EQ(l.Lines[0].Text.substr(l.Lines[0].Text.size() - 3), u"...");
  // Without the single-line option: wrapped whole, without ellipsis.
  const String mots = u"un deux trois quatre cinq six sept huit neuf dix";
  const TTextLines l2 = c.LayoutText(mots, 60, DrawTextFlags(mots, 0, TTextDrawOptions{tdoNoEllipsis}));
  EXPECT_GT(l2.Lines.size(), 2u);
  for (const TTextLine& line : l2.Lines) EXPECT_EQ(line.Text.find(u"..."), String::npos);
}

TEST(TexteDessin, LEsperluetteResteVisibleEtUnTexteVideNeDessineRien) {
  auto b = SurfaceTexte();
  TCanvas& c = b->Canvas();
  const TRect r = DrawTextAt(c, 0, 0, 0, u"A&B", 0, {}, TTextDrawOptions{tdoSingleLine});
  // The ampersand counts in the width, so it is not taken as an accelerator prefix.
  EXPECT_EQ(r.Width(), c.TextWidth(u"A&B"));
  const TRect vide = DrawTextInBox(c, 10, 20, 100, 0, u"", 0, {}, {}, clNone);
  // An empty text gives an empty rectangle placed at the requested corner, not at the origin. A
  // negative width does the same.
  EXPECT_EQ(vide, (TRect{10, 20, 10, 20}));
  EXPECT_EQ(Encre(*b), TRect{});
  EXPECT_EQ(DrawTextInBox(c, 10, 20, -1, 0, u"x", 0, {}, {}, clNone), (TRect{10, 20, 10, 20}));
}

TEST(TexteDessin, BoitesAligneesEtContour) {
  auto b = SurfaceTexte();
  TCanvas& c = b->Canvas();
  // The expected boxes are built from measured sizes, so they do not depend on the metrics of a
  // given font.
  const int w = c.TextWidth(u"Texte");
  const int lh = c.TextHeight(u"M");
  EXPECT_EQ(DrawTextInBox(c, 10, 5, 100, 0, u"Texte", 1, {}, TTextDrawOptions{tdoSingleLine}, clNone),
            (TRect{110 - w, 5, 110, 5 + lh}));
  EXPECT_EQ(DrawTextInBox(c, 10, 5, 100, 0, u"Texte", 2, {}, TTextDrawOptions{tdoSingleLine}, clNone),
            (TRect{10 + (100 - w) / 2, 5, 10 + (100 - w) / 2 + w, 5 + lh}));
  // With a width of 0, x becomes the anchor: right-aligned text ends at 200 and extends to its
  // left.
  EXPECT_EQ(DrawTextInBox(c, 200, 5, 0, 0, u"Texte", 3, {}, TTextDrawOptions{tdoSingleLine}, clNone),
            (TRect{200 - w, 5, 200, 5 + lh}));
  // The outline grows the box by a pixel and draws around the glyphs in the contrast colour.
  const TRect o = DrawTextAt(c, 0, 0, 0, u"Texte", 0, {}, TTextDrawOptions{tdoSingleLine, tdoOutline});
  EXPECT_EQ(o.Width(), w + 2);
  auto d = SurfaceTexte();
  // White text on a white ground: whatever ink is found can only come from the outline.
  d->Canvas().Font().SetColor(clWhite);
  DrawTextFormatted(d->Canvas(), TRect{5, 5, 200, 40}, u"I", DT_LEFT | DT_NOPREFIX, TTextDrawOptions{tdoOutline},
                    clNone);
  EXPECT_NE(Encre(*d), TRect{});
  EXPECT_EQ(d->Canvas().Font().Color(), clWhite);
}

TEST(TexteDessin, UnTexteAjustePlusLargeQueSonRectangleEstAligneAGauche) {
  auto b = SurfaceTexte();
  TCanvas& c = b->Canvas();
  const TRect r = DrawTextFitted(c, TRect{10, 10, 40, 40}, u"Un texte bien trop large", 1,
                                 TTextDrawOptions{tdoSingleLine}, clNone);
  // Right alignment was asked for, but it would push the start of the text out of the rectangle.
  // The box therefore starts at 10 and its width is held to 40 - 10 = 30.
  EXPECT_EQ(r.Left, 10);
  EXPECT_EQ(r.Width(), 30);
  EXPECT_EQ(r.Top, 10 + (30 - c.TextHeight(u"0")) / 2);
  const int w = c.TextWidth(u"Ok");
  const TRect d = DrawTextFitted(c, TRect{10, 10, 110, 40}, u"Ok", 1, TTextDrawOptions{tdoSingleLine}, clNone);
  // Top and bottom are compared with themselves, so only the horizontal position is tested here.
  EXPECT_EQ(d, (TRect{110 - w, d.Top, 110, d.Bottom}));
}

TEST(TexteDessin, FitTextHeightNeDescendJamaisSous3) {
  auto b = SurfaceTexte();
  TCanvas& c = b->Canvas();
  TSize s{1, 20};
  EXPECT_FALSE(FitTextHeight(c, s, u"Un texte impossible"));
  // After a failure the canvas font is left at the minimum height; it is not restored.
  EXPECT_EQ(c.Font().Height(), 3);
  TSize t{200, 20};
  EXPECT_TRUE(FitTextHeight(c, t, u"Court"));
  // The search starts from the height in the size, not from the font, which the previous call had
  // left at 3.
  EXPECT_EQ(c.Font().Height(), 20);
  // The width is also an output: the available 200 is replaced by the width of the text.
  EXPECT_EQ(t.cx, c.TextWidth(u"Court"));
  TSize u{60, 30};
  EXPECT_TRUE(FitTextHeight(c, u, u"Un peu plus long"));
  EXPECT_LE(u.cx, 60);
  EXPECT_LT(c.Font().Height(), 30);
}

TEST(TexteDessin, MesuresAUneDensiteEtParLEncre) {
  EXPECT_EQ(TextExtentAtPPI(nullptr, u"x", 144), TSize{});
  TFont f;
  InitDefaultFont(&f);
  const TSize a96 = TextExtentAtPPI(&f, u"0", 96), a192 = TextExtentAtPPI(&f, u"0", 192);
  EXPECT_EQ(a96.cy, 13);
  // Twice the density gives about twice the height; the 3 pixels of slack absorb rounding of the
  // font metrics.
  EXPECT_GT(a192.cy, 2 * a96.cy - 3);
  EXPECT_EQ(f.Height(), -11);  // the copy changed, not the font
  const TSize r = TextRectExtentAtPPI(&f, u"un deux trois", TRect{0, 0, 30, 0}, DT_WORDBREAK, 96);
  // A width of 30 puts each of the three words on its own line of 13 pixels.
  EXPECT_EQ(r.cy, 3 * 13);
  auto b = SurfaceTexte();
  TSize taille;
  TPoint decalage;
  ASSERT_TRUE(ExactTextExtent(b->Canvas(), u"o", taille, decalage));
  EXPECT_LT(taille.cy, b->Canvas().TextHeight(u"o"));
  EXPECT_GT(decalage.Y, 0);
  // A space has no ink, so the function returns false and falls back to the ordinary extent with a
  // zero offset. Both outputs still held the values for "o", so this shows they are overwritten.
  EXPECT_FALSE(ExactTextExtent(b->Canvas(), u" ", taille, decalage));
  EXPECT_EQ(decalage, (TPoint{0, 0}));
  EXPECT_EQ(taille, b->Canvas().TextExtent(u" "));
}

TEST(TexteDessin, LeCadreDeDeveloppementNommeLeControle) {
  TPanel panneau(nullptr);
  panneau.SetName(u"Bandeau");
  panneau.SetBounds(3, 4, 200, 60);
  auto b = SurfaceTexte(200, 60);
  DrawControlDebugFrame(b->Canvas(), &panneau, 3, 0, 0);
  // Grey at column 0 and white at column 1: the frame is dotted, not continuous.
  EXPECT_EQ(Px(*b, 0, 0), ColorToRGB(clGrayText));
  EXPECT_EQ(Px(*b, 1, 0), clWhite);
  EXPECT_GT(Encre(*b).Height(), 10);
  // Bit 2 on a windowed control with children: the frame alone.
  auto* enfant = new TPanel(&panneau);
  enfant->SetParent(&panneau);
  auto c = SurfaceTexte(200, 60);
  // 7 is the earlier 3 plus bit 2. The probe at (30, 10) falls inside the frame, and a new surface
  // keeps the first drawing out of it.
  DrawControlDebugFrame(c->Canvas(), &panneau, 7, 0, 0);
  EXPECT_EQ(Px(*c, 30, 10), clWhite);
}
