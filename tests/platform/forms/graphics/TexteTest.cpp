// Fonts and the DrawText engine: the face mapper, the system's metrics, and
// a table of layouts whose expected values come from measured widths.
#include <gtest/gtest.h>

#include <QFontInfo>

#include "platform/forms/graphics/DeviceContext.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/graphics/EssaiDessin.h"

using namespace forms;
using namespace essai_dessin;

namespace {

// A canvas with Arial at Height -11 (8 points at 96 PPI).
std::unique_ptr<TBitmap> SurfaceTexte(int w = 200, int h = 100) {
  // The background comes from Fond, and the clear brush set below makes text output leave only the
  // glyphs. The tests that measure ink with Encre depend on that; the centring test switches to a
  // solid brush on purpose.
  auto b = Fond(w, h);
  b->Canvas().Font().SetName(u"Arial");
  b->Canvas().Font().SetHeight(-11);
  b->Canvas().Font().SetColor(clBlack);
  b->Canvas().Brush().Style = bsClear;
  return b;
}

std::vector<String> Lignes(const TTextLines& l) {
  std::vector<String> out;
  for (const TTextLine& line : l.Lines) out.push_back(line.Text);
  return out;
}

// Brackets make the line breaks part of the compared text: one line "ab" gives [ab], two lines "a"
// and "b" give [a][b]. A mismatch also prints as readable UTF-8.
std::string U8(const std::vector<String>& lignes) {
  std::string s;
  for (const String& l : lignes) s += "[" + ToUtf8(l) + "]";
  return s;
}

}  // namespace

TEST(Polices, ArialDonneLiberationSansEtUneHauteurDeTexteDe13) {
  TFont arial;
  arial.SetName(u"Arial");
  arial.SetHeight(-11);
  // QFontInfo reports the family Qt really resolved, not the one requested, so this also fails on
  // a machine where the substitute font is missing.
  EXPECT_EQ(QFontInfo(qt::MapFont(arial)).family().toStdString(), "Liberation Sans");
  auto b = SurfaceTexte();
  EXPECT_EQ(b->Canvas().TextExtent(u"0").cy, 13);
  EXPECT_EQ(b->Canvas().TextHeight(u"Mg"), 13);
  const TCanvas::TTextMetric m = b->Canvas().TextMetrics();
  EXPECT_EQ(m.Ascent + m.Descent, 13);
  // The cell height less the em height: 13 - 11 = 2.
  EXPECT_EQ(m.InternalLeading, 2);
  // 8 points at 96 PPI is Height -11, and back.
  TFont f;
  // 8 points x 96 / 72 is 10.67, rounded to 11 and stored negative as an em height. Back again, 11
  // x 72 / 96 is 8.25, which reads as 8.
  f.SetSize(8);
  EXPECT_EQ(f.Height(), -11);
  EXPECT_EQ(f.Size(), 8);
  // A positive height is the cell: ascent + descent.
  b->Canvas().Font().SetHeight(20);
  EXPECT_EQ(b->Canvas().TextHeight(u"0"), 20);
}

TEST(Polices, LesFacesDuSystemeOntLeursRemplacantsAuxMemesMesures) {
  struct Cas {
    const char16_t* nom;
    const char* famille;
  };
  const Cas cas[] = {{u"Tahoma", "Liberation Sans"},        {u"Segoe UI", "Liberation Sans"},
                     {u"MS Sans Serif", "Liberation Sans"},  {u"Times New Roman", "Liberation Serif"},
                     {u"Courier New", "Liberation Mono"}};
  for (const Cas& k : cas) {
    TFont f;
    f.SetName(k.nom);
    EXPECT_EQ(QFontInfo(qt::MapFont(f)).family().toStdString(), k.famille) << ToUtf8(k.nom);
  }
  // A fixed-pitch face: every character the same advance.
  auto b = SurfaceTexte();
  b->Canvas().Font().SetName(u"Courier New");
  // Compares a narrow letter with a wide one; in a proportional face the two widths would differ.
  EXPECT_EQ(b->Canvas().TextWidth(u"iiii"), b->Canvas().TextWidth(u"MMMM"));
}

TEST(Polices, LaLargeurDUnTexteEstLaSommeDeSesCaracteresSansCrenage) {
  auto b = SurfaceTexte();
  TCanvas& c = b->Canvas();
  // The strings tempt a shaping engine: "ffi" and "fi" invite ligatures, "AVATAR" and "Wa" invite
  // kerning. Either would make the whole differ from the sum of its parts. The layout table below
  // adds up measured pieces and needs this equality.
  for (const char16_t* t : {u"office fish", u"AVATAR Wawa", u"Téléphone : 01 23 45 67 89", u"«Été» œuvre"}) {
    int somme = 0;
    // Each UTF-16 unit is measured alone, so a string added here must not contain surrogate pairs
    // or combining marks.
    for (const char16_t* p = t; *p; ++p) somme += c.TextWidth(StringView(p, 1));
    EXPECT_EQ(c.TextWidth(t), somme) << ToUtf8(t);
  }
}

TEST(Polices, UneOrientationTourneLeTexteAutourDeSonOrigine) {
  auto b = SurfaceTexte(60, 60);
  TCanvas& c = b->Canvas();
  c.Font().SetOrientation(900);  // 90 degrees counter-clockwise: the text goes up
  c.TextOut(20, 50, u"HHHH");
  const TRect encre = Encre(*b);
  EXPECT_GT(encre.Height(), encre.Width()) << Carte(*b);
  // The origin (20, 50) is a corner of the text: after the turn the letters rise from y = 50 and
  // their bodies lie to the right of x = 20. Bottom is exclusive, so 51 still allows ink on row
  // 50.
  EXPECT_LE(encre.Bottom, 51);
  EXPECT_GE(encre.Left, 20);
}

struct CasMiseEnPage {
  const char* nom;
  const char16_t* texte;
  // The width of the rectangle, from measured pieces: the sum of the
  // widths of `largeur`, plus `plus`.
  std::vector<const char16_t*> largeur;
  // May be negative: -1 makes the rectangle one pixel too narrow for the pieces and shows that the
  // fit is decided to the pixel.
  int plus;
  UINT format;
  std::vector<const char16_t*> lignes;
};

TEST(DrawText, TableDesMisesEnPage) {
  auto b = SurfaceTexte();
  TCanvas& c = b->Canvas();
  // The rows pair a format with the lines it must give. Blanks at a break vanish, and a word wider
  // than the rectangle stays whole on its own line unless DT_WORD_ELLIPSIS cuts it. CR, LF and
  // CRLF each end one line, but DT_SINGLELINE drops them and joins the text. Without DT_NOPREFIX a
  // single & disappears and && becomes one &.
  const CasMiseEnPage cas[] = {
      {"retour a la ligne", u"aaa bbb ccc", {u"aaa bbb"}, 0, DT_WORDBREAK, {u"aaa bbb", u"ccc"}},
      {"un pixel de moins", u"aaa bbb ccc", {u"aaa bbb"}, -1, DT_WORDBREAK, {u"aaa", u"bbb", u"ccc"}},
      {"blancs de coupure omis", u"aaa    bbb", {u"aaa"}, 2, DT_WORDBREAK, {u"aaa", u"bbb"}},
      {"mot plus long que la ligne", u"a motinterminable b", {u"motinter"}, 0, DT_WORDBREAK,
       {u"a", u"motinterminable", u"b"}},
      {"fins de ligne", u"un\r\ndeux\rtrois\nquatre", {u"x"}, 0, 0, {u"un", u"deux", u"trois", u"quatre"}},
      {"une seule ligne", u"un\r\ndeux", {u"x"}, 0, DT_SINGLELINE, {u"undeux"}},
      {"ellipse de fin", u"Bonjour le monde", {u"Bonjour le", u"..."}, 0, DT_SINGLELINE | DT_END_ELLIPSIS,
       {u"Bonjour le..."}},
      {"ellipse de fin, un pixel de moins", u"Bonjour le monde", {u"Bonjour le", u"..."}, -1,
       DT_SINGLELINE | DT_END_ELLIPSIS, {u"Bonjour l..."}},
      {"pas d'ellipse quand le texte tient", u"Bonjour", {u"Bonjour"}, 0, DT_SINGLELINE | DT_END_ELLIPSIS, {u"Bonjour"}},
      {"ellipse de mot", u"abc motinterminable", {u"motin", u"..."}, 0, DT_WORDBREAK | DT_WORD_ELLIPSIS,
       {u"abc", u"motin..."}},
      {"préfixe", u"&Fichier && co", {u"x"}, 0, DT_SINGLELINE, {u"Fichier & co"}},
      {"sans préfixe", u"&Fichier && co", {u"x"}, 0, DT_SINGLELINE | DT_NOPREFIX, {u"&Fichier && co"}},
  };
  for (const CasMiseEnPage& k : cas) {
    // Widths are built from the font in use rather than written as numbers. "Bonjour le" plus
    // "..." fits exactly and keeps both words; one pixel less costs one more letter and gives
    // "Bonjour l...".
    int w = k.plus;
    for (const char16_t* piece : k.largeur) w += c.TextWidth(piece);
    const TTextLines l = c.LayoutText(k.texte, w, k.format);
    std::vector<String> attendu(k.lignes.begin(), k.lignes.end());
    EXPECT_EQ(U8(Lignes(l)), U8(attendu)) << k.nom;
    // The width reported for a line must be that of the text finally shown, after blanks are
    // trimmed, prefixes removed and an ellipsis added.
    for (const TTextLine& line : l.Lines) EXPECT_EQ(line.Width, c.TextWidth(line.Text)) << k.nom;
  }
}

TEST(DrawText, LePrefixeSoulIgneSonCaractereEtSeulement) {
  auto b = SurfaceTexte();
  TCanvas& c = b->Canvas();
  TTextLines l = c.LayoutText(u"&Fichier", 500, DT_SINGLELINE);
  ASSERT_EQ(l.Lines.size(), 1u);
  EXPECT_EQ(l.Lines[0].Underlined, std::vector<int>{0});
  l = c.LayoutText(u"Aide && &Quitter", 500, DT_SINGLELINE);
  // Indices count in the text after prefix removal: "Aide & Quitter" has its Q at 7, although it
  // stands at 9 in the source string.
  EXPECT_EQ(l.Lines[0].Underlined, std::vector<int>{7});
  EXPECT_TRUE(c.LayoutText(u"&Fichier", 500, DT_SINGLELINE | DT_HIDEPREFIX).Lines[0].Underlined.empty());
  // Drawn: a one-pixel line under the F, below the baseline.
  TRect r{10, 10, 190, 40};
  c.DrawText(u"&Fichier", r, DT_SINGLELINE);
  const int wF = c.TextWidth(u"F");
  const int ligne = 10 + c.TextMetrics().Ascent + 1;
  int soulignes = 0;
  // A column counts once if either of the two rows is black. The underline's length is thus
  // checked exactly against the F, while its height may vary by one pixel.
  for (int x = 10; x < 10 + wF; ++x) soulignes += Px(*b, x, ligne) == clBlack || Px(*b, x, ligne + 1) == clBlack;
  EXPECT_EQ(soulignes, wF) << Carte(*b);
  auto sans = SurfaceTexte();
  TRect r2{10, 10, 190, 40};
  sans->Canvas().DrawText(u"&Fichier", r2, DT_SINGLELINE | DT_NOPREFIX);
  // With DT_NOPREFIX the & is drawn as a letter, which widens the ink.
  EXPECT_GT(Encre(*sans).Width(), Encre(*b).Width());
}

TEST(DrawText, CalcRectDonneLaLargeurLaPlusGrandeEtLaHauteurDesLignes) {
  auto b = SurfaceTexte();
  TCanvas& c = b->Canvas();
  const int lh = c.TextHeight(u"0");
  // Three lines; the widest gives the width, which may shrink or grow.
  const int w = c.TextWidth(u"aaa bbb");
  TRect r{5, 7, 5 + w, 7};
  const int h = c.DrawText(u"aaa bbb ccc d", r, DT_WORDBREAK | DT_CALCRECT);
  // "aaa bbb" fills the width exactly and "ccc d" goes below it, so the text is two lines high.
  // The rectangle keeps its left and top, and its bottom moves from 7 to 7 + 2 * lh.
  EXPECT_EQ(h, 2 * lh);
  EXPECT_EQ(r, (TRect{5, 7, 5 + w, 7 + 2 * lh}));
  TRect large{0, 0, 500, 0};
  c.DrawText(u"a motinterminable b", large, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(large.Width(), c.TextWidth(u"a motinterminable b"));
  // 20 pixels are too few for the long word. Calculation widens the rectangle to that word instead
  // of cutting it, and each of the three words takes its own line.
  TRect etroit{0, 0, 20, 0};
  c.DrawText(u"a motinterminable b", etroit, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(etroit.Width(), c.TextWidth(u"motinterminable"));
  EXPECT_EQ(etroit.Height(), 3 * lh);
  // No ellipsis in calculation mode: the full width.
  TRect un{0, 0, 10, 0};
  c.DrawText(u"Bonjour le monde", un, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  EXPECT_EQ(un.Width(), c.TextWidth(u"Bonjour le monde"));
  EXPECT_EQ(un.Height(), lh);
  // Nothing is drawn.
  EXPECT_EQ(Encre(*b), TRect{});
}

TEST(DrawText, UneLigneSeuleCentreeVerticalementEtAlignee) {
  auto b = SurfaceTexte(120, 50);
  TCanvas& c = b->Canvas();
  // The solid brush fills the text's cell, so Encre returns the exact box of the text and not just
  // the extent of its glyphs.
  c.Brush().Style = bsSolid;
  c.Brush().Color = clYellow;
  const int lh = c.TextHeight(u"0");
  const int w = c.TextWidth(u"Centre");
  TRect r{0, 0, 120, 40};
  const int resultat = c.DrawText(u"Centre", r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  const int haut = (40 - lh) / 2;
  // With vertical centring the result runs from the top of the rectangle to the bottom of the
  // text. For a line of 13 pixels, haut is (40 - 13) / 2 = 13 and the result is 26.
  EXPECT_EQ(resultat, haut + lh);
  // Opaque: the text's box in the brush colour, centred both ways.
  EXPECT_EQ(Encre(*b), (TRect{(120 - w) / 2, haut, (120 - w) / 2 + w, haut + lh}));
  auto d = SurfaceTexte(120, 50);
  d->Canvas().Brush().Style = bsSolid;
  d->Canvas().Brush().Color = clYellow;
  TRect bas{0, 0, 120, 40};
  d->Canvas().DrawText(u"Droite", bas, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT);
  // The box touches the right and bottom edges: a line of 13 pixels starts at y = 27 and ends at
  // 40.
  EXPECT_EQ(Encre(*d), (TRect{120 - d->Canvas().TextWidth(u"Droite"), 40 - lh, 120, 40}));
}

TEST(DrawText, SansDtNoClipLeTexteEstCoupeAuRectangle) {
  auto b = SurfaceTexte();
  TCanvas& c = b->Canvas();
  TRect r{10, 10, 30, 30};
  c.DrawText(u"Un texte bien plus large", r, DT_SINGLELINE);
  EXPECT_LE(Encre(*b).Right, 30);
  // A second canvas keeps the two inks apart, since Encre measures everything drawn on a bitmap.
  auto n = SurfaceTexte();
  TRect r2{10, 10, 30, 30};
  n->Canvas().DrawText(u"Un texte bien plus large", r2, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(Encre(*n).Right, 30);
}

TEST(DrawText, LesTabulationsVontAuxArretsDeHuitLargeursMoyennes) {
  auto b = SurfaceTexte();
  TCanvas& c = b->Canvas();
  const int stop = 8 * c.TextMetrics().AveCharWidth;
  const TTextLines l = c.LayoutText(u"a\tb", 500, DT_SINGLELINE | DT_EXPANDTABS);
  // The "a" is narrower than one stop, so the tab ends at the first stop and the "b" starts there.
  // The width of "a" therefore does not enter the sum.
  EXPECT_EQ(l.Lines[0].Width, stop + c.TextWidth(u"b"));
}

TEST(DrawText, TextRectAvecFormatRendLeTexteCoupe) {
  auto b = SurfaceTexte();
  TCanvas& c = b->Canvas();
  TRect r{0, 0, c.TextWidth(u"Bonjour le") + c.TextWidth(u"..."), 20};
  String t = u"Bonjour le monde";
  // tfModifyString writes the shortened text back into t, so the string passed must be a variable
  // the caller can afford to lose.
  c.TextRect(r, t, TTextFormat{tfSingleLine, tfEndEllipsis, tfModifyString});
  EXPECT_EQ(t, u"Bonjour le...");
  TRect calc{0, 0, 1000, 0};
  String u = u"Mesure";
  c.TextRect(calc, u, TTextFormat{tfCalcRect, tfSingleLine});
  EXPECT_EQ(calc.Width(), c.TextWidth(u"Mesure"));
  // Through a device context too.
  TRect viaDc{0, 0, 1000, 0};
  // The free function returns the height of the text and puts the measured width in the rectangle,
  // like the canvas method.
  EXPECT_EQ(forms::DrawText(c.Handle(), u"Mesure", &viaDc, DT_CALCRECT | DT_SINGLELINE), c.TextHeight(u"0"));
  EXPECT_EQ(viaDc.Width(), c.TextWidth(u"Mesure"));
}
