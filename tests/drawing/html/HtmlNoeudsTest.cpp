// The HTML tree: growing it, the default style of each kind, the inline
// nodes' state and texts, colours, titles and the debugging texts.
#include <gtest/gtest.h>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLDocument.h"
#include "tests/drawing/html/EssaiHtml.h"

using namespace forms;
using namespace essai_html;

namespace {
// Runs f and hands back the message of a forms Exception, or the marker "(rien)" when nothing is
// thrown. An addition that wrongly succeeds therefore shows up as a plain text mismatch; other
// exception types pass through to the test runner.
String MessageAjoutHtml(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(rien)";
}

}  // namespace

TEST(HtmlNoeuds, LesNoeudsFermesRefusentLesEnfants) {
  THtmlDocument doc;
  THtmlInLine* texte = doc.AddInlineChild(hiText);
  THtmlInLine* input = doc.AddInlineChild(hiInput);
  THtmlBlock* div = doc.AddBlockChild(hbDiv);
  // The state is forced by hand on a kind that is created open, so the refusal below must come
  // from FState and not from the kind of node.
  div->FState = closed;
  EXPECT_EQ(MessageAjoutHtml([&] { texte->AddInlineChild(hiSpan); }), u"Ajout noeud interdit !");
  EXPECT_EQ(MessageAjoutHtml([&] { input->AddInlineChild(hiText); }), u"Ajout noeud interdit !");
  EXPECT_EQ(MessageAjoutHtml([&] { div->AddBlockChild(hbP); }), u"Ajout noeud interdit !");
  // Void kinds are created closed, the others open.
  EXPECT_EQ(texte->FState, closed);
  EXPECT_EQ(doc.AddInlineChild(hiBr)->FState, closed);
  EXPECT_EQ(doc.AddInlineChild(hiSpan)->FState, opened);

  // Without a document.
  THtmlBlock orphelin;
  EXPECT_EQ(MessageAjoutHtml([&] { orphelin.AddBlockChild(hbDiv); }), u"Impossible d'affecter un document !");
  // The refusal must come before any change: no half-attached child may stay in the list after the
  // exception.
  EXPECT_TRUE(orphelin.FChildNodes.empty());
}

TEST(HtmlNoeuds, UneZoneDeTexteNeGardeQueDuTexte) {
  THtmlDocument doc;
  THtmlInLine* zone = doc.AddInlineChild(hiTextArea);
  // A text area answers a child of another kind with nullptr, whereas a closed node throws.
  // Callers adding to one have to check the result.
  EXPECT_EQ(zone->AddInlineChild(hiSpan), nullptr);
  EXPECT_TRUE(zone->FChildNodes.empty());
  // The zone itself is already in the flat list, so the later counts measure just the text child
  // that SetClearText creates or removes.
  const size_t avant = doc.FlatChildNodes.size();
  // On writing, the tab goes and the line break is stored as a lone \r, giving "ab\rc"; on
  // reading, ClearText turns that \r back into \r\n.
  zone->SetClearText(u"a\tb\r\nc");
  ASSERT_EQ(zone->FChildNodes.size(), 1u);
  auto* enfant = static_cast<THtmlInLine*>(zone->FChildNodes[0].get());
  EXPECT_EQ(enfant->FInLineType, hiText);
  EXPECT_EQ(enfant->FClearText, u"ab\rc");
  EXPECT_EQ(zone->ClearText(), u"ab\r\nc");
  // Writing the text closes the zone, yet the writes below still replace its content: the closed
  // state stops added children, not SetClearText.
  EXPECT_EQ(zone->FState, closed);
  EXPECT_EQ(doc.FlatChildNodes.size(), avant + 1);
  // Written again: the old child leaves the flat list too.
  zone->SetClearText(u"z");
  EXPECT_EQ(doc.FlatChildNodes.size(), avant + 1);
  EXPECT_EQ(zone->ClearText(), u"z");
  // A tab and a \n both vanish on writing, so nothing is left to hold and no empty text child is
  // created.
  zone->SetClearText(u"\t\n");
  EXPECT_TRUE(zone->FChildNodes.empty());
  EXPECT_EQ(doc.FlatChildNodes.size(), avant);
}

TEST(HtmlNoeuds, LesTextesSelonLeGenre) {
  THtmlDocument doc;
  THtmlInLine* span = doc.AddInlineChild(hiSpan);
  // In a text node outside a text area, the tab and the two spaces come out as a single space and
  // the final line break is dropped, giving "un deux".
  span->AddInlineChild(hiText)->SetClearText(u"un\t  deux\r\n");
  THtmlInLine* b = span->AddInlineChild(hiB);
  b->AddInlineChild(hiText)->SetClearText(u"trois");
  EXPECT_EQ(static_cast<THtmlInLine*>(span->FChildNodes[0].get())->FClearText, u"un deux");
  // A parent's text is its descendants' runs joined in order with no separator, hence "un deux"
  // followed directly by "trois".
  EXPECT_EQ(span->ClearText(), u"un deuxtrois");
  span->SetClearText(u"x\ty");  // to its first text run, unchanged
  EXPECT_EQ(static_cast<THtmlInLine*>(span->FChildNodes[0].get())->FClearText, u"x\ty");
  THtmlInLine* input = doc.AddInlineChild(hiInput);
  // An input has no text child here: SetClearText goes to its value, after the same reduction of
  // blanks as for a text node.
  input->SetClearText(u"a\t b\r\n");
  EXPECT_EQ(input->Value(), u"a b");
  // Writing the span's text also emptied the run nested in the bold node. Otherwise the span would
  // read back its new text followed by the old "trois".
  EXPECT_EQ(b->ClearText(), u"");
}

TEST(HtmlNoeuds, UnLienDonneSaCibleATousSesNoeuds) {
  THtmlDocument doc;
  THtmlInLine* a = doc.AddInlineChild(hiA);
  // The helper is given what follows the tag name, up to the closing bracket. The entity in the
  // address is decoded, so &amp; reads back as a single &.
  AttributsHtml(a, u" href=\"http://x/?a&amp;b\">");
  THtmlInLine* gras = a->AddInlineChild(hiB);
  THtmlInLine* texte = gras->AddInlineChild(hiText);
  EXPECT_EQ(a->URL(), u"http://x/?a&b");
  EXPECT_EQ(gras->URL(), a->URL());
  EXPECT_EQ(texte->URL(), a->URL());
  EXPECT_TRUE(a->FftStyles.Contains(fsUnderline));
  EXPECT_EQ(a->FColors[fcsFont], 0xD25214);
  // A roll-over link loses its underline; a target in the page is grey.
  THtmlInLine* survol = doc.AddInlineChild(hiA);
  AttributsHtml(survol, u" href=\"#haut\" class=\"over\">");
  EXPECT_EQ(survol->UrlType(), utRollOver);
  EXPECT_FALSE(survol->FftStyles.Contains(fsUnderline));
  EXPECT_EQ(survol->FColors[fcsFont], doc.GreyTextColour());
}

TEST(HtmlNoeuds, LaValeurDUneSaisieEstCoupeeASaLongueurMaximale) {
  THtmlDocument doc;
  const String longue(1500, u'v');
  struct Cas {
    String attributs;
    size_t longueur;
  };
  // With no attribute the limit is 1024, an explicit 0 lifts it and keeps the 1500 characters, and
  // 5 cuts the value to five.
  const Cas cas[] = {{u"", 1024}, {u" maxlength=\"0\"", 1500}, {u" maxlength=\"5\"", 5}};
  for (const Cas& c : cas) {
    THtmlInLine* input = doc.AddInlineChild(hiInput);
    // The value is written before maxlength, so the cut has to work even when the limit is read
    // after the text it applies to.
    AttributsHtml(input, u" value=\"" + longue + u"\"" + c.attributs + u">");
    EXPECT_EQ(input->Value().size(), c.longueur) << ToUtf8(c.attributs);
  }
}

TEST(HtmlNoeuds, LEtatNeChangeQueSurUneSaisieEtSurUnChangement) {
  THtmlDocument doc;
  THtmlInLine* span = doc.AddInlineChild(hiSpan);
  // On a node that is not an input these setters are ignored without an error, and they must not
  // mark the node as updated either.
  span->SetValue(u"x");
  span->SetChecked(true);
  span->SetDown(true);
  span->SetDisabled(true);
  EXPECT_EQ(span->Value(), u"");
  EXPECT_FALSE(span->Checked() || span->Down() || span->Disabled());
  EXPECT_FALSE(span->Updated());

  THtmlInLine* input = doc.AddInlineChild(hiInput);
  // Writing the value a field already has is no change, so Updated stays false after these four
  // calls.
  input->SetValue(u"");
  input->SetChecked(false);
  input->SetDown(false);
  input->SetDisabled(false);
  EXPECT_FALSE(input->Updated());
  input->SetChecked(true);
  EXPECT_TRUE(input->Updated());
  // The flag behind Updated is cleared by hand, so that the next check proves the value alone sets
  // it again.
  input->FContentModified = false;
  input->SetValue(u"v");
  EXPECT_TRUE(input->Updated());
  EXPECT_EQ(input->Value(), u"v");
  // Disabled also depends on the document: the input's own flag was last set to false, yet it
  // reports true.
  doc.VCLEnabled = false;
  EXPECT_TRUE(input->Disabled());
}

TEST(HtmlNoeuds, LaCouleurDuTexte) {
  THtmlDocument doc;
  doc.SetCouleursAuto(false);  // the nodes' own colours, not mapped to the theme's
  THtmlInLine* n = doc.AddInlineChild(hiSpan);
  n->SetColorFont(clRed);
  EXPECT_EQ(doc.OverrideFontColor, 0);
  EXPECT_EQ(n->ColorFont(), clRed);  // an override of 0 is none
  THtmlInLine* sans = doc.AddInlineChild(hiSpan);
  EXPECT_EQ(sans->ColorFont(), doc.FColors[fcsFont]);
  // From here each step adds a stronger source without removing the earlier ones: the override
  // beats the node's own red, the selection beats the override, and a disabled document beats the
  // selection.
  doc.OverrideFontColor = clBlue;
  EXPECT_EQ(n->ColorFont(), clBlue);
  n->FSelected = true;
  EXPECT_EQ(n->ColorFont(), CouleurTexteSelection());
  doc.VCLEnabled = false;
  EXPECT_EQ(n->ColorFont(), doc.GreyTextColour());
  EXPECT_EQ(n->ColorFrame(), doc.FrameColour());
  // A block with no document must still answer with its own colour, without looking for an
  // override or a theme.
  THtmlBlock seul;
  seul.SetColorFont(clGreen);
  EXPECT_EQ(seul.ColorFont(), clGreen);
}

// With the theme's colours (the default), pure red is the theme's red, its
// light variant when the document is selected (a selected list cell), where
// any other colour becomes the selection's text colour.
TEST(HtmlNoeuds, LesCouleursDuThemeSuiventLaSelectionDuDocument) {
  THtmlDocument doc;
  THtmlInLine* rouge = doc.AddInlineChild(hiSpan);
  rouge->SetColorFont(clRed);
  THtmlInLine* autre = doc.AddInlineChild(hiSpan);
  autre->SetColorFont(0x123456);
  EXPECT_EQ(rouge->ColorFont(), CouleurRouge(false));
  EXPECT_EQ(autre->ColorFont(), 0x123456);
  doc.FSelected = true;
  EXPECT_EQ(rouge->ColorFont(), CouleurRouge(true));
  EXPECT_EQ(autre->ColorFont(), CouleurTexteSelection());
}

TEST(HtmlNoeuds, LeStyleParDefautDeChaqueGenre) {
  THtmlDocument doc;
  // Set before the link is created, because a new link takes its type from the document.
  doc.UrlType = utRollOver;
  EXPECT_EQ(doc.AddInlineChild(hiA)->UrlType(), utRollOver);
  EXPECT_EQ(doc.AddInlineChild(hiSub)->FVAlign, vaAlignBottom);
  EXPECT_EQ(doc.AddInlineChild(hiSup)->FVAlign, vaAlignTop);
  THtmlInLine* fort = doc.AddInlineChild(hiStrong);
  EXPECT_TRUE(fort->FftStyles.Contains(fsBold));
  EXPECT_EQ(fort->FFontWeight, fwBold);
  EXPECT_EQ(doc.AddInlineChild(hiI)->FFontStyle, ftsItalic);
  // Compared as a whole set, so an extra style slipping in beside the expected one fails too.
  EXPECT_EQ(doc.AddInlineChild(hiCite)->FftStyles, TFontStyles{fsItalic});
  EXPECT_EQ(doc.AddInlineChild(hiDel)->FftStyles, TFontStyles{fsStrikeOut});
  EXPECT_EQ(doc.AddInlineChild(hiIns)->FftStyles, TFontStyles{fsUnderline});
  EXPECT_EQ(doc.AddInlineChild(hiMark)->ColorBack(), 0x00FFFF);
  EXPECT_EQ(doc.AddInlineChild(hiKbd)->FftName, u"Courier New");
  EXPECT_EQ(doc.AddInlineChild(hiHr)->FColors[fcsFrame], cl3DDkShadow);
  EXPECT_EQ(doc.AddInlineChild(hiInput)->FBorderPixels, (TBorderPixels{1, 1, 1, 1}));
  EXPECT_EQ(doc.AddInlineChild(hiSpan)->MaxLength(), 1024);
  EXPECT_EQ(doc.AddBlockChild(hbTh)->FHAlign, haCenter);
  EXPECT_EQ(doc.AddBlockChild(hbCaption)->FHAlign, haCenter);
  const int pas[6] = {8, 6, 4, 2, 1, 0};
  for (int k = 0; k < 6; ++k) {
    // Relies on the six heading kinds following one another in the enumeration: k = 2 gives hbH1 +
    // 2, whose size step is 4. Inserting a kind between them would break the match with pas.
    THtmlBlock* h = doc.AddBlockChild(static_cast<TypeHtmlBlock>(hbH1 + k));
    EXPECT_EQ(h->FDeltaFtSize, pas[k]);
    EXPECT_TRUE(h->FftStyles.Contains(fsBold));
    EXPECT_NE(h->FDrawFunc, nullptr);
  }
  THtmlBlock* fs = doc.AddBlockChild(hbFieldSet);
  EXPECT_EQ(fs->FBorderPixels, (TBorderPixels{1, 1, 1, 1}));
  EXPECT_EQ(fs->FBorderColors[bLeft], CouleurBordure());
  EXPECT_EQ(fs->FBorderStyles[bTop], psSolid);
  EXPECT_EQ(fs->FPaddingPixels, (TBorderPixels{7, 0, 7, 7}));
  EXPECT_EQ(doc.AddBlockChild(hbP)->FCellPadding, 1);
  // Rows, cells, legends and head elements have no draw routine.
  for (TypeHtmlBlock k : {hbTr, hbTd, hbTh, hbHead, hbMeta, hbScript, hbLink, hbLegend})
    EXPECT_EQ(doc.AddBlockChild(k)->FDrawFunc, nullptr);
  EXPECT_EQ(doc.AddInlineChild(hiText)->FDrawFunc, &THtmlDocument::DrawTextNode);
  EXPECT_EQ(doc.AddInlineChild(hiCode)->FDrawFunc, &THtmlDocument::DrawInlineNode);
  EXPECT_EQ(doc.AddBlockChild(hbTable)->FDrawFunc, &THtmlDocument::DrawTableNode);
}

TEST(HtmlNoeuds, LaListePlateSuitLOrdreDeCreation) {
  THtmlDocument doc;
  THtmlBlock* div = doc.AddBlockChild(hbDiv);
  THtmlInLine* span = div->AddInlineChild(hiSpan);
  THtmlInLine* texte = span->AddInlineChild(hiText);
  THtmlBlock* p = doc.AddBlockChild(hbP);
  // The document is not in its own flat list, and nodes added at any depth are, in the order they
  // were created.
  EXPECT_EQ(doc.FlatChildNodes, (std::vector<THtmlContent*>{div, span, texte, p}));
  // The inline span in between is skipped: the parent block is the nearest block above, not the
  // direct parent.
  EXPECT_EQ(texte->ParentBlock(), div);
  EXPECT_EQ(div->ParentBlock(), &doc);
  EXPECT_TRUE(TestBlockType(div, TypeHtmlsBlock{hbP, hbDiv}));
  EXPECT_FALSE(TestBlockType(span, TypeHtmlsBlock{hbDiv}));
  // A null node is simply of no kind, so callers can test a node without checking it first.
  EXPECT_FALSE(TestBlockType(nullptr, TypeHtmlsBlock{hbDiv}));
  EXPECT_TRUE(TestInLineType(texte, TypeHtmlsInLine{hiText}));
  TypeHtmlBlock genreBloc;
  TypeHtmlInLine genreLigne;
  EXPECT_TRUE(FindBlockTag(u"blockquote", genreBloc));
  EXPECT_EQ(genreBloc, hbBlockquote);
  // Tag names are matched case-sensitively, so the caller must pass them in lower case.
  EXPECT_FALSE(FindBlockTag(u"DIV", genreBloc));
  EXPECT_TRUE(FindInlineTag(u"ardelfont", genreLigne));
  EXPECT_EQ(genreLigne, hiArdelFont);
  EXPECT_EQ(doc.TypeToString(), u"html");
  // Each level is indented by three more spaces, and the text ends with the indent of the next
  // one: four levels, so twelve spaces after the last line break.
  EXPECT_EQ(texte->GetDepth(), u"<html>\r\n   <div>\r\n      <span>\r\n         <txt>\r\n            ");
}

TEST(HtmlNoeuds, TitreZoneEtLignesDeMiseAuPoint) {
  THtmlDocument doc;
  THtmlInLine* span = doc.AddInlineChild(hiSpan);
  // The title is held escaped in FTitle and decoded by Title, so code reading the field directly
  // sees the entities.
  span->SetTitle(u"a<\"b\">&c");
  EXPECT_EQ(span->FTitle, u"a&lt;&quot;b&quot;&gt;&amp;c");
  EXPECT_EQ(span->Title(), u"a<\"b\">&c");
  THtmlInLine* t1 = span->AddInlineChild(hiText);
  THtmlInLine* t2 = span->AddInlineChild(hiText);
  t1->FRects = {TRect{0, 0, 10, 10}};
  t2->FRects = {TRect{20, 5, 30, 30}};
  // With no rectangle of its own, the span takes the smallest one enclosing its children's: left
  // and top from t1, right and bottom from t2.
  EXPECT_EQ(span->ZoneRect(), (TRect{0, 0, 30, 30}));
  span->FRects = {TRect{1, 1, 2, 2}};
  // Once the span has its own rectangle, the children's are no longer counted.
  EXPECT_EQ(span->ZoneRect(), (TRect{1, 1, 2, 2}));
  EXPECT_EQ(doc.AddInlineChild(hiBr)->ZoneRect(), TRect{});

  span->FId = u"s1";
  span->FFullyVisible = false;
  t1->FClearText = u"mot";
  EXPECT_EQ(span->DebugLine(false), u" ID: s1  OVERFLW! mot");
  THtmlInLine* input = doc.AddInlineChild(hiInput);
  AttributsHtml(input, u" type=\"checkbox\" name=\"n\" value=\"v\" checked>");
  EXPECT_EQ(input->InfosToString(), u"BordPx[1,1,1,1], align: right, name=n, value=v, checked=1, disabled=0");
}

TEST(HtmlNoeuds, UnObjetSeDesigneParSonIdentifiantJamaisParUneAdresse) {
  THtmlDocument doc;
  TObject objet;
  // Declared before the attributes are read, since the identifier is looked up at that moment.
  doc.DeclarerObjet(u"fiche1", &objet);
  THtmlInLine* connu = doc.AddInlineChild(hiSpan);
  AttributsHtml(connu, u" tobject=\"fiche1\">");
  EXPECT_EQ(connu->FNodeData, &objet);
  // An unknown identifier, or an address written in hexadecimal, is ignored.
  const String adresse = IntToHex(reinterpret_cast<uintptr_t>(&objet), 16);
  // The address is that of a live, declared object, so a null result shows that the attribute is
  // used as a key and not converted to a pointer.
  for (const String& v : {String(u"inconnu"), adresse}) {
    THtmlInLine* n = doc.AddInlineChild(hiSpan);
    AttributsHtml(n, u" tobject=\"" + v + u"\">");
    EXPECT_EQ(n->FNodeData, nullptr) << ToUtf8(v);
  }
}
