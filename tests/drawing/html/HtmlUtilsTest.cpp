// The HTML text utilities: the marker, escaping and plain text, CSS colours
// read and written, the markup builders and the four-side records.
#include <gtest/gtest.h>

#include "drawing/html/NVHTMLUtils.h"

using namespace forms;

namespace {
// A String copy of the marker, so that the expected texts below can be built by joining suffixes
// to it with +.
const String kMarqueurEssaiHtml = kMarqueurHtml;
}

// Adding writes the marker, the width in brackets, then the text; removing takes both prefixes off
// and hands the width back through its second argument. A width of 0 is stored as it is and
// becomes the caller's default only on removal.
TEST(HtmlUtils, LeMarqueurSAjouteEtSeRetireAvecSaLargeur) {
  // An empty text stays empty: it gets no marker even though a width is given.
  EXPECT_EQ(AjouterMarqueurHtml(u"", 12), u"");
  const String marque = AjouterMarqueurHtml(u"x", 0);
  EXPECT_EQ(marque, kMarqueurEssaiHtml + u"[0]x");
  EXPECT_TRUE(EstTexteHtml(marque));
  // The marker counts only at the very start, so one space before it makes the text plain.
  EXPECT_FALSE(EstTexteHtml(u" " + marque));
  EXPECT_FALSE(EstTexteHtml(u"<NORVANEHTML!>x"));

  struct Cas {
    String suite;
    String attendu;
    int largeur;
  };
  // Each suite is put after the marker; attendu is the text left and largeur the number received.
  // "[25]y" leaves "y" and gives 25, while the unclosed "[12" comes back with its marker still on.
  const Cas cas[] = {
      {u"[0]x", u"x", 300},                          // 0 takes the default
      {u"[25]y", u"y", 25},                          // the width written
      {u"[abc]x", u"x", 300},                        // not a number: the default
      {u"[12", kMarqueurEssaiHtml + u"[12", 300},    // no "]": nothing removed
      {u"ab", u"ab", 300},                           // no width: the marker alone
  };
  for (const Cas& c : cas) {
    // No case expects -1, so a call that failed to set n would show.
    int n = -1;
    EXPECT_EQ(RetirerMarqueurHtml(kMarqueurEssaiHtml + c.suite, n, 300), c.attendu) << ToUtf8(c.suite);
    EXPECT_EQ(n, c.largeur) << ToUtf8(c.suite);
  }
}

TEST(HtmlUtils, LEchappementEtLeTexteBrut) {
  EXPECT_EQ(HtmlEncode(u"a&b<c>\"d\""), u"a&amp;b&lt;c&gt;&quot;d&quot;");
  // The ampersand of an entity already present is escaped again, so encoding a text twice changes
  // it twice.
  EXPECT_EQ(HtmlEncodeAttr(u"&lt;"), u"&amp;lt;");
  // The text's own "<" is escaped but the inserted break tag is not: the two steps must not be
  // applied in an order that would escape the tag.
  EXPECT_EQ(TextToHtml(u"a\r\nb<"), u"a<br />b&lt;");
  // A CR LF pair counts as one break, and so does a lone LF.
  EXPECT_EQ(MultiLineToHtml(u"a\r\nb\nc"), u"a<br />b<br />c");
  EXPECT_EQ(CollapseSpaces(u"  a   b  "), u"a b");
  String s = u"a\tb  c\r\n  d";
  // With false, the runs of spaces left after the removal are also reduced: "ab  c  d" becomes "ab
  // c d". With true, as in the second call, the double space stays.
  RemoveChars(s, u"\t\r\n", false);
  EXPECT_EQ(s, u"ab c d");
  s = u"a\tb  c";
  RemoveChars(s, u"\t", true);
  EXPECT_EQ(s, u"ab  c");

  // Exactly seven characters follow the tag here, the fewest for which the break becomes a space.
  EXPECT_EQ(HtmlToPlainText(u"a<br />bcdefgh"), u"a bcdefgh");
  EXPECT_EQ(HtmlToPlainText(u"a<br />b"), u"ab");  // fewer than 7 characters after the tag
  EXPECT_EQ(HtmlToPlainText(u"<b>x</b>&amp;y"), u"x&y");
  // The closing paragraph tag separates the words with a space, while the opening one leaves
  // nothing at the front.
  EXPECT_EQ(HtmlToPlainText(u"<p>un</p>deux troisieme"), u"un deux troisieme");
  EXPECT_EQ(HtmlToPlainText(u"&nbsp;x&nbsp;"), u"x");
  // An ampersand that no semicolon follows: the entity decoder's error passes through.
  EXPECT_THROW(HtmlToPlainText(u"a & b"), Exception);
}

TEST(HtmlUtils, LesCouleursSEcriventParLeurNomOuEnHexadecimal) {
  // The "no colour" value is written as a lowercase white, unlike the capitalised names of the
  // other colours.
  EXPECT_EQ(ColorToHtml(clNone), u"white");
  EXPECT_EQ(ColorToHtml(clRed), u"Red");
  // A TColor keeps red in its low byte, so this value is 0xEFCDAB in memory terms; the text puts
  // red first again.
  EXPECT_EQ(ColorToHtml(RGB(0xAB, 0xCD, 0xEF)), u"#ABCDEF");
  EXPECT_EQ(ColorToHtml(RGB(0, 0xFF, 0xFF)), u"Aqua");  // before Cyan
  EXPECT_EQ(ColorToHtml(RGB(0xFA, 0xFA, 0xD2)), u"Lightgoldenrodyellow");
  EXPECT_EQ(ColorToHtml(RGB(0x80, 0x80, 0x80)), u"Gray");  // before Grey
  // A colour without a name takes six digits, padded with zeros.
  EXPECT_EQ(ColorToHtml(RGB(0, 0, 1)), u"#000001");
}

TEST(HtmlUtils, LesCouleursSeLisent) {
  struct Cas {
    String texte;
    bool lu;
    TColor attendue;
  };
  // No accepted text below gives this value, so finding it in the result means that the default
  // was used.
  const TColor defaut = 0x123456;
  // The number is read as RRGGBB and its outer bytes are then swapped: "$FF" and "255" are both
  // 0x0000FF, hence blue, 0xFF0000. "#F00" is the number 0x000F00, whose only non-zero byte is the
  // middle one, so the swap leaves it alone. An empty text is accepted as black; a trailing space,
  // a lone "#" and nine hexadecimal digits are refused.
  const Cas tryParse[] = {
      {u"#FF0000", true, 0x0000FF}, {u"#F00", true, 0x000F00}, {u"blue", true, 0xFF0000},
      {u"BLUE", true, 0xFF0000},    {u"", true, 0x000000},      {u"$FF", true, 0xFF0000},
      {u"255", true, 0xFF0000},     {u"x00FF00", true, 0x00FF00}, {u"pasunecouleur", false, defaut},
      {u"red ", false, defaut},     {u"#", false, defaut},       {u"#1FFFFFFFF", false, defaut},
  };
  for (const Cas& c : tryParse) {
    TColor couleur = 0;
    EXPECT_EQ(TryParseColor(c.texte, couleur, defaut), c.lu) << ToUtf8(c.texte);
    EXPECT_EQ(couleur, c.attendue) << ToUtf8(c.texte);
  }
  // The functional forms come on top of the plain ones. Components keep their low byte, so 257
  // becomes 1, and the fourth number of rgba is ignored.
  const Cas parse[] = {
      {u"rgb(255, 0, 0)", true, 0x0000FF},
      {u"hsl(120, 100%, 50%)", true, 0x00FF00},
      {u"rgba(1,2,3,4)", true, static_cast<TColor>(RGB(1, 2, 3))},
      {u"rgb(1,2,3", true, static_cast<TColor>(RGB(1, 2, 0))},  // a third number that ends the text
      {u"rgb(257,0,0)", true, static_cast<TColor>(RGB(1, 0, 0))},
      {u"foo(1,2,3)", false, 0},  // no rgb nor hsl: black
      {u"f(1)", false, 0x654321}, // "(" too early: unchanged
      {u"#F00", true, 0x000F00},
  };
  for (const Cas& c : parse) {
    // The starting value differs from black and from the default, which tells "left unchanged"
    // apart from the other two outcomes.
    TColor couleur = 0x654321;
    EXPECT_EQ(ParseHtmlColor(c.texte, couleur, defaut), c.lu) << ToUtf8(c.texte);
    EXPECT_EQ(couleur, c.attendue) << ToUtf8(c.texte);
  }
  TBorderColors bords;
  // One colour is spread over the four sides; when it can't be read, the default takes all four.
  ParseBorderColors(u"red", bords, clBlue);
  EXPECT_EQ(bords, (TBorderColors{clRed, clRed, clRed, clRed}));
  ParseBorderColors(u"nimporte", bords, clBlue);
  EXPECT_EQ(bords, (TBorderColors{clBlue, clBlue, clBlue, clBlue}));
}

TEST(HtmlUtils, LesConstructeursDeBalises) {
  // An empty set writes a full reset. A set that isn't empty always states the weight here, but
  // mentions the slant or the decoration only when it holds them.
  EXPECT_EQ(FontStyleToCss({}), u"text-decoration:none; font-weight: normal; font-style: normal;");
  EXPECT_EQ(FontStyleToCss(TFontStyles{fsItalic}), u"font-weight:normal; font-style:italic;");
  EXPECT_EQ(FontStyleToCss(TFontStyles{fsBold, fsUnderline, fsStrikeOut}),
            u"font-weight:bold; text-decoration:underline; text-decoration:line-through;");
  const TCtrlColors aucune{clNone, clNone, clNone};
  EXPECT_EQ(StyledSpan(u"t", {}, aucune), u"t");
  EXPECT_EQ(StyledSpan(u"t", TFontStyles{fsBold}, aucune), u"<span style=\"font-weight:bold;\">t</span>");
  // The order of the record is background, text, border, whereas the CSS starts with the text
  // colour.
  const TCtrlColors trois{clYellow, clRed, clBlue};
  EXPECT_EQ(ColorsToCss(trois), u"color: Red;background-color: Yellow;border: 1px Blue solid;");
  // One colour is enough to open a span, and the empty style set then brings its full reset along;
  // without any colour the same set gave the bare text.
  EXPECT_EQ(StyledSpan(u"t", {}, TCtrlColors{clNone, clRed, clNone}),
            u"<span style=\"color: Red; text-decoration:none; font-weight: normal; font-style: normal;\">t</span>");
  // Without a colour there is no span, so the attribute is dropped too.
  EXPECT_EQ(ColoredSpan(u"t", aucune, u"id=\"a\""), u"t");
  EXPECT_EQ(ColoredSpan(u"t", TCtrlColors{clNone, clRed, clNone}, u"id=\"a\""),
            u"<span id=\"a\" style=\"color: Red;\">t</span>");
  EXPECT_EQ(FontStyleSpan(u"t", TFontStyles{fsItalic}),
            u"<span style=\"font-weight:normal; font-style:italic;\">t</span>");
  // The %s is left in place of the text, for a later formatting call.
  EXPECT_EQ(FontStyleSpanFormat(TFontStyles{fsBold}), u"<span style=\"font-weight:bold;\">%s</span>");
  EXPECT_EQ(MarginStyle(TRect{}, true), u"");
  // The rectangle holds left, top, right, bottom, but CSS wants top, right, bottom, left: {4, 1,
  // 2, 3} gives 1 2 3 4.
  EXPECT_EQ(MarginStyle(TRect{4, 1, 2, 3}, false), u"margin: 1px 2px 3px 4px;");
  EXPECT_EQ(MarginStyle(TRect{4, 1, 2, 3}, true), u"style=\"margin: 1px 2px 3px 4px;\"");
  // The title is escaped while the Base64 data goes in as given; the empty margins leave two
  // spaces before src.
  EXPECT_EQ(ImgTagFromBase64(u"QUJD", idGif, TRect{}, u"a<b", u"i1"),
            u"<img id=\"i1\" title=\"a&lt;b\"  src=\"data:image/gif;base64,QUJD\"/>");
  EXPECT_EQ(ImgTagFromGraphic(nullptr, idPng, TRect{}, u"", u""), u"");
  const String glyphe = ArdelFontCodeToHtml(u'A', clRed, u"t", 12, u"x: y;");
  EXPECT_EQ(glyphe, u"<ardelfont title=\"t\" ardelcode=\"A\" style=\"font-size: 12pt;color: Red; x: y;\" />");

  TCtrlColors c;
  TCtrlColorsOne(c, clRed, 2);
  EXPECT_EQ(c, (TCtrlColors{clNone, clNone, clRed}));
  TCtrlColorsMake(c, 1, 2, 3);
  EXPECT_EQ(c, (TCtrlColors{1, 2, 3}));
  TCtrlColorsNone(c);
  EXPECT_EQ(c, aucune);
}

TEST(HtmlUtils, LiensEtBordures) {
  EXPECT_EQ(UrlTypeFromClass(u"over"), utRollOver);
  EXPECT_EQ(UrlTypeFromClass(u"default"), utDefault);
  EXPECT_EQ(UrlTypeFromClass(u"autre"), utDefault);
  // Starting underlined shows that the rollover style removes the underline; the default style
  // must then put it back.
  TFontStyles styles{fsUnderline};
  TColor couleur = 0;
  LinkStyle(utRollOver, styles, couleur);
  EXPECT_FALSE(styles.Contains(fsUnderline));
  EXPECT_EQ(couleur, 0xD25214);
  LinkStyle(utDefault, styles, couleur);
  EXPECT_TRUE(styles.Contains(fsUnderline));

  EXPECT_TRUE(IsZeroBorder(MakeBorderPixels(0, 0, 0, 0)));
  EXPECT_FALSE(IsZeroBorder(MakeBorderPixels(0, 0, 1, 0)));
  const TBorderColors c = MakeBorderColors(clRed, clRed, clRed, clRed);
  const TBorderStyles s = MakeBorderStyles(psSolid, psSolid, psSolid, psSolid);
  // Uniform needs equal widths, colours and styles on all four sides. Each refusal below changes a
  // single side of a single record.
  EXPECT_TRUE(BordersUniform(MakeBorderPixels(2, 2, 2, 2), c, s));
  EXPECT_FALSE(BordersUniform(MakeBorderPixels(2, 2, 2, 1), c, s));
  EXPECT_FALSE(BordersUniform(MakeBorderPixels(2, 2, 2, 2), MakeBorderColors(clRed, clRed, clBlue, clRed), s));
  EXPECT_FALSE(BordersUniform(MakeBorderPixels(2, 2, 2, 2), c, MakeBorderStyles(psDash, psSolid, psSolid, psSolid)));
}
