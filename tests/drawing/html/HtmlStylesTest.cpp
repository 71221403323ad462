// The attributes of a tag, the CSS declarations of "style" and the style
// that nodes inherit from their ancestors.
#include <gtest/gtest.h>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLDocument.h"
#include "platform/forms/Graphics.h"
#include "serialisation/documents/CodageBase64.h"
#include "tests/drawing/html/EssaiHtml.h"

using namespace forms;
using namespace essai_html;


// Checks how the text of a tag's attributes and of its CSS declarations ends up in the fields of
// HTML nodes, and how nodes then take values from their ancestors. Each test builds its own
// document, adds block or inline nodes, and feeds them text through AttributsHtml (the attributes
// up to the closing ">") or StyleHtml (the declarations alone). Inheritance is a separate step:
// nothing comes down from a parent until InheritStyles runs on the node, after its ancestors hold
// their own values. The number, unit and border style readers are also called directly, and the
// last tests cover pictures in data URIs and the limits on huge numbers.
TEST(HtmlStyles, UneValeurSansGuillemetsTermineLesAttributs) {
  THtmlDocument doc;
  THtmlBlock* div = doc.AddBlockChild(hbDiv);
  AttributsHtml(div, u" id=\"a\" style=color:red class=\"b\">");
  EXPECT_EQ(div->Id(), u"a");
  EXPECT_EQ(div->NodeClass(), u"");
  EXPECT_EQ(div->FColors[fcsFont], clNone);
  // Single quotes end them too; unknown attributes are skipped.
  THtmlBlock* p = doc.AddBlockChild(hbP);
  AttributsHtml(p, u" inconnu=\"1\" id=\"p1\" title='t' class=\"c\">");
  EXPECT_EQ(p->Id(), u"p1");
  EXPECT_EQ(p->FTitle, u"");
  EXPECT_EQ(p->NodeClass(), u"");
}

TEST(HtmlStyles, LesAttributsBooleensEtLesValeursVides) {
  THtmlDocument doc;
  struct Cas {
    String attributs;
    bool coche;
  };
  // A bare name counts as true, and so does any text that is not blank, even "non"; an empty or
  // blank value is false. The "/" of a self-closing tag does not disturb the name before it, and
  // "down" does not check an input.
  const Cas cas[] = {{u" checked>", true}, {u" checked=\"\">", false}, {u" checked=\"  \">", false},
                     {u" checked=\"non\">", true}, {u" checked/>", true}, {u" down>", false}};
  for (const Cas& c : cas) {
    THtmlInLine* input = doc.AddInlineChild(hiInput);
    AttributsHtml(input, c.attributs);
    EXPECT_EQ(input->Checked(), c.coche) << ToUtf8(c.attributs);
  }
  THtmlInLine* input = doc.AddInlineChild(hiInput);
  AttributsHtml(input, u" value=\"garde\">");
  // An empty value does not erase the one already stored, so "garde" survives, while the names
  // after it are still read as true.
  AttributsHtml(input, u" value=\"\" readonly disabled hidden overrideftsize>");
  EXPECT_EQ(input->Value(), u"garde");
  EXPECT_TRUE(input->IsReadOnly() && input->FDisabled && input->FHidden && input->FOverrideFtSize);
  // The tag keeps its sign, but a count of rows is taken as an absolute value: -3 gives 3.
  AttributsHtml(input, u" tag=\"-42\" rows=\"-3\" type=\"radio\">");
  EXPECT_EQ(input->FNodeTag, -42);
  EXPECT_EQ(input->FRows, 3);
  EXPECT_EQ(input->InputType(), iaRadio);
  // Text that is no number raises an error here, whereas ParseInt would return 0 for the same
  // "abc".
  EXPECT_THROW(AttributsHtml(input, u" tag=\"abc\">"), EConvertError);
  THtmlBlock* td = doc.AddBlockChild(hbTd);
  // A span of 1 is stored as 0, meaning no span; -3 loses its sign and gives 3.
  AttributsHtml(td, u" rowspan=\"1\" colspan=\"-3\" cellpadding=\"4\">");
  EXPECT_EQ(td->FRowSpan, 0);
  EXPECT_EQ(td->FColSpan, 3);
  EXPECT_EQ(td->FCellPadding, 4);
  THtmlBlock* ol = doc.AddBlockChild(hbOl);
  AttributsHtml(ol, u" type=\"I\">");
  EXPECT_EQ(ol->FOlAttribute, RomanUpper);
  THtmlInLine* glyphe = doc.AddInlineChild(hiArdelFont);
  // Only the first character of the code is kept, and the position's name is matched without
  // regard to case.
  AttributsHtml(glyphe, u" ardelcode=\"XY\" ardelsup=\"FSLOCK\" ardelsupclr=\"fcRed\" ardelsuptxt=\"3\">");
  EXPECT_EQ(glyphe->FArdelCode, u'X');
  EXPECT_EQ(glyphe->FArdelSuperPos, fsLock);
  EXPECT_EQ(glyphe->FArdelSupClr, fcRed);
  EXPECT_EQ(glyphe->FArdelStateText, u"3");
}

TEST(HtmlStyles, LesDeclarationsCss) {
  THtmlDocument doc;
  // The ratio must be set before the styles are read, since lengths with a unit are scaled as they
  // are decoded.
  doc.FCnvsFontRatio = 1.25f;
  THtmlBlock* div = doc.AddBlockChild(hbDiv);
  // The colour keeps its trailing space and is no colour: the document's own.
  div->SetColorFont(clRed);
  // The failed colour still replaces the red set just before; the declaration is not simply
  // skipped.
  StyleHtml(div, u"color: red ; width:10px");
  EXPECT_EQ(div->FColors[fcsFont], doc.ColorFont());
  EXPECT_EQ(div->FWidth, 12);  // Trunc(10 x 1.25)

  THtmlBlock* m = doc.AddBlockChild(hbDiv);
  // The sides run top, right, bottom, left. Two values fill the first two only: 10 x 1.25 = 12.5
  // gives 12, 20 x 1.25 gives 25, and the others are 0.
  StyleHtml(m, u"margin: 10px 20px");
  EXPECT_EQ(m->FMarginPixels, (TBorderPixels{12, 25, 0, 0}));
  // A lone number goes to all four sides, and without a unit it is not scaled: 100 stays 100
  // instead of becoming 125.
  StyleHtml(m, u"margin: 100");
  EXPECT_EQ(m->FMarginPixels, (TBorderPixels{100, 100, 100, 100}));
  // The pixels are truncated after scaling: 1.25, 2.5 and 3.75 give 1, 2 and 3. The percentage for
  // the left side has a field of its own, so the left pixel value stays 0.
  StyleHtml(m, u"padding: 1px 2px 3px; padding-left: 10%; width: 100");
  EXPECT_EQ(m->FPaddingPixels, (TBorderPixels{1, 2, 3, 0}));
  EXPECT_EQ(m->FPaddingPerCent.Left, 10);
  EXPECT_EQ(m->FWidth, 0);  // a bare number changes nothing
  StyleHtml(m, u"width: 50%; height: 12pt");
  EXPECT_EQ(m->FWidthPerCent, 50);
  EXPECT_EQ(m->FHeight, 20);  // Trunc(12 x 1.25 x 96 / 72)
}

TEST(HtmlStyles, LesBorduresEtLeursRaccourcis) {
  THtmlDocument doc;
  THtmlBlock* a = doc.AddBlockChild(hbDiv);
  // A width alone is enough for a visible border: the style defaults to solid and the colour to
  // CouleurBordure().
  StyleHtml(a, u"border: 2px");
  EXPECT_EQ(a->FBorderPixels, (TBorderPixels{2, 2, 2, 2}));
  EXPECT_EQ(a->FBorderStyles[bLeft], psSolid);
  EXPECT_EQ(a->FBorderColors[bRight], CouleurBordure());
  THtmlBlock* b = doc.AddBlockChild(hbDiv);
  // A style without a width gives no border at all, and the style itself is stored as psClear, not
  // psDash.
  StyleHtml(b, u"border: dashed");
  EXPECT_TRUE(IsZeroBorder(b->FBorderPixels));
  EXPECT_EQ(b->FBorderStyles[bTop], psClear);
  EXPECT_FALSE(b->HasBorders());
  THtmlBlock* c = doc.AddBlockChild(hbDiv);
  // Width, style and colour are recognised in either order, and the commas inside rgb() do not
  // split the value. Sides that are not named keep a width of 0.
  StyleHtml(c, u"border-left: 3px dotted rgb(0,0,255); border-top: 1px red dashed");
  EXPECT_EQ(c->FBorderPixels, (TBorderPixels{1, 0, 0, 3}));
  EXPECT_EQ(c->FBorderStyles[bLeft], psDot);
  EXPECT_EQ(c->FBorderColors[bLeft], clBlue);
  EXPECT_EQ(c->FBorderStyles[bTop], psDash);
  EXPECT_EQ(c->FBorderColors[bTop], clRed);
  // The same node is used again, so these shorthands overwrite what the earlier ones left: the
  // left width of 3 goes back to 0 because only top and right are given.
  StyleHtml(c, u"border-width: 4px 5px; border-style: none; border-color: lime; border-radius: 6px");
  EXPECT_EQ(c->FBorderPixels, (TBorderPixels{4, 5, 0, 0}));
  EXPECT_EQ(c->FBorderStyles[bBottom], psClear);
  EXPECT_EQ(c->FBorderColors[bBottom], clLime);
  EXPECT_EQ(c->FBorderRadius, 6);
  StyleHtml(c, u"outline: 2px solid blue");
  EXPECT_EQ(c->FOutlinePixels[bTop], 2);
  EXPECT_EQ(c->FOutlineColors[bTop], clBlue);
  THtmlBlock* attr = doc.AddBlockChild(hbTable);
  AttributsHtml(attr, u" border=\"-2\">");
  EXPECT_EQ(attr->FBorderPixels, (TBorderPixels{2, 2, 2, 2}));
}

TEST(HtmlStyles, PoliceGraisseDecorationEtRotation) {
  THtmlDocument doc;
  THtmlBlock* parent = doc.AddBlockChild(hbDiv);
  parent->FDeltaFtSize = 2;
  THtmlBlock* n = parent->AddBlockChild(hbDiv);
  // The step is counted from the parent's size change: 2 + 1 = 3.
  StyleHtml(n, u"font-size: larger");
  EXPECT_EQ(n->FDeltaFtSize, 3);
  EXPECT_TRUE(n->FAttrDecoded);
  StyleHtml(n, u"font-size: 12pt");
  EXPECT_EQ(n->FftSize, 12);
  EXPECT_EQ(n->FFtUnit, puPt);
  // A percentage leaves no unit behind, so the puPt of the previous declaration must be cleared.
  StyleHtml(n, u"font-size: 150%");
  EXPECT_EQ(n->FFtUnit, puNotDefined);
  StyleHtml(n, u"font-size: xx-small");
  EXPECT_EQ(n->FDeltaFtSize, -2);

  struct Graisse {
    String valeur;
    bool gras;
  };
  // Numbers and words both reduce to bold or not bold: 600 is bold, 400 is not, and case does not
  // matter. Each value gets a new span so that an earlier bold cannot carry over.
  for (const Graisse& g : {Graisse{u"600", true}, Graisse{u"400", false}, Graisse{u"bolder", true},
                           Graisse{u"lighter", false}, Graisse{u"BOLD", true}}) {
    THtmlInLine* s = doc.AddInlineChild(hiSpan);
    StyleHtml(s, u"font-weight: " + g.valeur);
    EXPECT_EQ(s->FftStyles.Contains(fsBold), g.gras) << ToUtf8(g.valeur);
  }
  THtmlInLine* s = doc.AddInlineChild(hiSpan);
  // Oblique is treated as italic, and only the first font of the list is kept, without its quotes
  // and in lower case.
  StyleHtml(s, u"font-style: oblique; text-decoration: underline; font-family: 'Courier New', mono");
  EXPECT_TRUE(s->FftStyles.Contains(fsItalic));
  EXPECT_TRUE(s->FftStyles.Contains(fsUnderline));
  EXPECT_EQ(s->FftName, u"courier new");
  // Styles add up over successive calls on one node, so "none" has to take the underline away
  // explicitly.
  StyleHtml(s, u"text-decoration: none");
  EXPECT_FALSE(s->FftStyles.Contains(fsUnderline));

  struct Rotation {
    String valeur;
    int angle;
  };
  // A full turn is removed, 450 - 360 = 90, and a negative angle keeps its sign instead of
  // becoming 270.
  for (const Rotation& r : {Rotation{u"rotate(90deg)", 90}, Rotation{u"rotate(450deg)", 90},
                            Rotation{u"rotate(1000deg)", 100}, Rotation{u"rotate(-90deg)", -90}}) {
    THtmlBlock* b = doc.AddBlockChild(hbDiv);
    StyleHtml(b, u"transform: " + r.valeur);
    EXPECT_EQ(b->TextAngle(), r.angle) << ToUtf8(r.valeur);
  }
  // Inline nodes and kinds outside the list ignore what they do not take.
  THtmlInLine* i = doc.AddInlineChild(hiSpan);
  StyleHtml(i, u"transform: rotate(90deg); line-height: 20px");
  EXPECT_EQ(i->TextAngle(), 0);
  EXPECT_EQ(i->FLineHeight, 0);
  THtmlInLine* gras = doc.AddInlineChild(hiB);
  StyleHtml(gras, u"color: red");
  EXPECT_EQ(gras->FColors[fcsFont], clNone);

  THtmlBlock* lignes = doc.AddBlockChild(hbP);
  // A line height without a unit is a factor, and its decimal separator may be a comma.
  StyleHtml(lignes, u"line-height: 1,5; text-shadow: 2px 3px silver; white-space: nowrap; overflow: hidden");
  EXPECT_DOUBLE_EQ(lignes->FLineHFactor, 1.5);
  EXPECT_EQ(lignes->FShadowText, SetOn);
  EXPECT_EQ(lignes->FShadowSize, (TSize{2, 3}));
  EXPECT_EQ(lignes->FShadowClr, clSilver);
  EXPECT_EQ(lignes->FWhiteSpace, whsNoWrap);
  EXPECT_EQ(lignes->FOverflowAttribute, oaHidden);
}

TEST(HtmlStyles, LesLecteursDeNombres) {
  struct Entier {
    String texte;
    int base;
    int attendu;
  };
  // Reading stops at the first character that cannot continue the integer, so "1.5pt" gives 1, and
  // text without digits gives 0. A percentage is taken of the second argument and truncated: 33%
  // of 10 is 3.3, hence 3.
  for (const Entier& e : {Entier{u" 12px", 0, 12}, Entier{u"-7", 0, -7}, Entier{u"abc", 0, 0},
                          Entier{u"50%", 300, 150}, Entier{u"1.5pt", 0, 1}, Entier{u"33%", 10, 3}})
    EXPECT_EQ(ParseInt(e.texte, e.base), e.attendu) << ToUtf8(e.texte);
  EXPECT_EQ(ParseAbsInt(u"-12"), 12);
  struct Unite {
    String texte;
    TypeParamUnit unite;
  };
  // The unit must be the very end of the text: one trailing space and "px" is no longer seen. Case
  // is ignored.
  for (const Unite& u : {Unite{u"12pt", puPt}, Unite{u"12PX", puPx}, Unite{u"5%", puPerCent}, Unite{u"12", puNotDefined},
                         Unite{u"12px ", puNotDefined}, Unite{u"12em", puNotDefined}})
    EXPECT_EQ(ParseUnit(u.texte), u.unite) << ToUtf8(u.texte);
  EXPECT_DOUBLE_EQ(ParseFloat(u"1.5"), 1.5);
  EXPECT_DOUBLE_EQ(ParseFloat(u"2,25"), 2.25);
  EXPECT_DOUBLE_EQ(ParseFloat(u"x"), 0.0);
  TPenStyle style;
  // The result tells whether the word is known, not whether a line will show: "hidden" returns
  // true with psClear. Styles with no pen of their own, such as "groove", become solid.
  EXPECT_TRUE(ParseBorderStyle(u"groove", style));
  EXPECT_EQ(style, psSolid);
  EXPECT_TRUE(ParseBorderStyle(u"hidden", style));
  EXPECT_EQ(style, psClear);
  EXPECT_FALSE(ParseBorderStyle(u"wavy", style));
}

TEST(HtmlStyles, LHeritageDesAncetres) {
  THtmlDocument doc;
  THtmlBlock* h1 = doc.AddBlockChild(hbH1);
  THtmlInLine* span = h1->AddInlineChild(hiSpan);
  THtmlInLine* sup = h1->AddInlineChild(hiSup);
  THtmlInLine* texte = sup->AddInlineChild(hiText);
  // The document selects parents before their children.
  for (THtmlContent* n : {static_cast<THtmlContent*>(h1), static_cast<THtmlContent*>(span),
                          static_cast<THtmlContent*>(sup), static_cast<THtmlContent*>(texte)})
    n->InheritStyles();
  EXPECT_TRUE(span->FftStyles.Contains(fsBold));
  EXPECT_EQ(span->FDeltaFtSize, 8);
  // One less than the heading's 8: the superscript between the heading and the text takes a step
  // off.
  EXPECT_EQ(texte->FDeltaFtSize, 7);
  EXPECT_TRUE(texte->FCumulDeltaFtSize);

  // Backgrounds through inline ancestors only; a percentage height needs a fixed one above.
  THtmlBlock* fond = doc.AddBlockChild(hbDiv);
  fond->SetColorBack(clYellow);
  fond->FHeight = 40;
  THtmlInLine* marque = fond->AddInlineChild(hiSpan);
  marque->SetColorBack(clAqua);
  THtmlInLine* dedans = marque->AddInlineChild(hiText);
  THtmlInLine* direct = fond->AddInlineChild(hiText);
  THtmlBlock* moitie = fond->AddBlockChild(hbDiv);
  moitie->FHeightPerCent = 50;
  THtmlBlock* sansRef = doc.AddBlockChild(hbDiv);
  sansRef->FHeightPerCent = 50;
  // The span "marque" is left out because its colour was set directly and its child only has to
  // find it there.
  for (THtmlContent* n : {static_cast<THtmlContent*>(dedans), static_cast<THtmlContent*>(direct),
                          static_cast<THtmlContent*>(moitie), static_cast<THtmlContent*>(sansRef)})
    n->InheritStyles();
  EXPECT_EQ(dedans->ColorBack(), clAqua);
  EXPECT_EQ(direct->ColorBack(), clNone);
  // The node keeps a pointer to the ancestor whose fixed height its percentage refers to; with no
  // such ancestor the percentage is dropped to 0, as for the next node.
  EXPECT_EQ(moitie->FRelativeHCHeight, fond);
  EXPECT_EQ(sansRef->FHeightPerCent, 0);
}

TEST(HtmlStyles, LesCellulesPrennentLeFondDeLeurTableau) {
  THtmlDocument doc;
  THtmlBlock* table = doc.AddBlockChild(hbTable);
  table->FCellPadding = 5;
  THtmlBlock* tr = table->AddBlockChild(hbTr);
  THtmlBlock* th = tr->AddBlockChild(hbTh);
  THtmlBlock* td = tr->AddBlockChild(hbTd);
  th->InheritStyles();
  td->InheritStyles();
  // A header cell with no background above it gets default colours for both fill and text; an
  // ordinary cell stays without one.
  EXPECT_EQ(th->ColorBack(), CouleurNeutreMoyenne());
  EXPECT_EQ(th->FColors[fcsFont], CouleurTexte(true));
  EXPECT_EQ(th->FCellPadding, 5);
  EXPECT_EQ(td->ColorBack(), clNone);
  // A row's background goes to its cells; a table's to every cell below it.
  THtmlBlock* table2 = doc.AddBlockChild(hbTable);
  table2->SetColorBack(clSilver);
  THtmlBlock* tr2 = table2->AddBlockChild(hbTr);
  THtmlBlock* tr3 = table2->AddBlockChild(hbTr);
  tr3->SetColorBack(clLime);
  THtmlBlock* td2 = tr2->AddBlockChild(hbTd);
  THtmlBlock* th2 = tr2->AddBlockChild(hbTh);
  THtmlBlock* td3 = tr3->AddBlockChild(hbTd);
  for (THtmlBlock* b : {td2, th2, td3}) b->InheritStyles();
  EXPECT_EQ(td2->ColorBack(), clSilver);
  // A background found on the table takes precedence over the header cell's default.
  EXPECT_EQ(th2->ColorBack(), clSilver);
  EXPECT_EQ(td3->ColorBack(), clLime);
  EXPECT_EQ(td3->FCellPadding, 1);  // the walk ended at the row
}

namespace {
// Builds a whole src attribute, closing ">" included, around a real PNG of a known size; the
// prefix supplies the media type.
String SourceImageHtml(int w, int h, StringView prefixe) {
  TBitmap b(w, h, pfDevice);
  b.Canvas().Brush().Color = clRed;
  b.Canvas().FillRect(TRect{0, 0, w, h});
  TPngImage png;
  png.Assign(b);
  return u" src=\"" + String(prefixe) + EncoderBase64(png.SaveToBytes()) + u"\">";
}
}  // namespace

TEST(HtmlStyles, LesImagesDesUriDeDonnees) {
  THtmlDocument doc;
  THtmlInLine* petite = doc.AddInlineChild(hiImg);
  AttributsHtml(petite, SourceImageHtml(3, 2, u"data:image/png;base64,"));
  ASSERT_TRUE(petite->FImage);
  EXPECT_EQ(petite->FImage->Width(), 3);
  EXPECT_EQ(petite->FImage->Height(), 2);
  EXPECT_FALSE(petite->FImagePlaceholder);
  // Too large a side: not decoded at all.
  THtmlInLine* grande = doc.AddInlineChild(hiImg);
  // The picture is only one pixel high, so it is the length of a side that is refused and not the
  // number of pixels.
  AttributsHtml(grande, SourceImageHtml(kCoteMaxImageHtml + 1, 1, u"data:image/png;base64,"));
  EXPECT_FALSE(grande->FImage);
  // Metafiles have no renderer here: a placeholder stands for them.
  THtmlInLine* meta = doc.AddInlineChild(hiImg);
  AttributsHtml(meta, u" src=\"data:image/x-emf;base64,AQAAAA==\">");
  ASSERT_TRUE(meta->FImage);
  EXPECT_TRUE(meta->FImagePlaceholder);
  // Other sources, bad Base64, bytes of no known format, and other kinds of node: nothing.
  for (const String& attributs :
       {String(u" src=\"http://serveur/image.png\">"), String(u" src=\"data:image/png;base64,@@@\">"),
        String(u" src=\"data:image/tiff;base64,SUkqAAgAAAA=\">"), String(u" src=\"data:image/gif;base64,AAAA\">")}) {
    THtmlInLine* n = doc.AddInlineChild(hiImg);
    AttributsHtml(n, attributs);
    EXPECT_FALSE(n->FImage) << ToUtf8(attributs);
  }
  THtmlInLine* span = doc.AddInlineChild(hiSpan);
  // The same data loaded on an img node above, so here only the kind of node can be the reason for
  // the refusal.
  AttributsHtml(span, SourceImageHtml(3, 2, u"data:image/png;base64,"));
  EXPECT_FALSE(span->FImage);
}

TEST(HtmlStyles, LesGrandsNombresRestentBornes) {
  THtmlDocument doc;
  THtmlBlock* p = doc.AddBlockChild(hbP);
  // Lengths are clamped on both sides of zero, with a unit or without, and the line factor has its
  // own limit.
  StyleHtml(p, u"width: 99999999999999px; margin: 5555555555555555555 -77777777777px; line-height: 1e300");
  EXPECT_EQ(p->FWidth, kLongueurMaxHtml);
  EXPECT_EQ(p->FMarginPixels[bTop], kLongueurMaxHtml);
  EXPECT_EQ(p->FMarginPixels[bRight], -kLongueurMaxHtml);
  EXPECT_DOUBLE_EQ(p->FLineHFactor, kFacteurLigneMaxHtml);
  // With the factor clamped the product is an ordinary int; 1e300 times a font height would not
  // fit one.
  EXPECT_EQ(p->LineHeight(16, 6), 22000);
  const TRect r = p->ContentRect(TRect{0, 0, 300, 200}, TPoint{0, 0});
  // Left may pass Right when margins are huge, but only by a bounded amount, so the coordinates
  // stay far from overflowing.
  EXPECT_LE(r.Left, r.Right + 3 * kLongueurMaxHtml);
  // The node's tag is a whole 64-bit number.
  AttributsHtml(p, u" tag=\" 9007199254740993 \">");
  EXPECT_EQ(p->FNodeTag, 9007199254740993LL);
  // A tag that is too large is an error and is not clamped as lengths are, since a changed tag
  // would be a different value.
  EXPECT_THROW(AttributsHtml(p, u" tag=\"99999999999999999999\">"), EConvertError);
  EXPECT_THROW(AttributsHtml(p, u" tag=\"12px\">"), EConvertError);
}
