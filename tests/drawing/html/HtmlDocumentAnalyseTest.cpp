// The document's parser: the tree built from texts (tags, text runs,
// entities, closing rules, misplaced table content), the comments removed
// from the source, appending a second text, the nesting bound and the zoom.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "drawing/html/NVHTMLDocument.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/qt/Raster.h"
#include "tests/drawing/html/EssaiHtml.h"

namespace {

// Every node of the tree listed once in the flat list, after its parent, and
// nothing else listed.
void VerifierListePlateHtml(THtmlDocument& doc) {
  std::set<const THtmlContent*> vus;
  for (const THtmlContent* n : doc.FlatChildNodes) {
    ASSERT_TRUE(n->FParent == &doc || vus.count(n->FParent)) << "parent listé après l'enfant";
    ASSERT_TRUE(vus.insert(n).second) << "noeud listé deux fois";
    EXPECT_EQ(n->FDocument, &doc);
  }
  size_t compte = 0;
  std::vector<const THtmlContent*> pile{&doc};
  while (!pile.empty()) {
    const THtmlContent* x = pile.back();
    pile.pop_back();
    for (const auto& e : x->FChildNodes) {
      EXPECT_EQ(e->FParent, x);
      EXPECT_TRUE(vus.count(e.get())) << "noeud de l'arbre absent de la liste";
      pile.push_back(e.get());
      ++compte;
    }
  }
  EXPECT_EQ(compte, doc.FlatChildNodes.size());
}

String AnalyserHtml(THtmlDocument& doc, StringView source) {
  doc.SetHTMLString(source);
  doc.PrepareDocument();
  VerifierListePlateHtml(doc);
  return essai_html::ArbreHtml(&doc);
}

int ProfondeurMaxArbreHtml(const THtmlContent* n) {
  int m = 0;
  for (const auto& e : n->FChildNodes) m = std::max(m, 1 + ProfondeurMaxArbreHtml(e.get()));
  return m;
}

}  // namespace

TEST(HtmlDocumentAnalyse, ArbresConstruitsDesTextes) {
  struct Cas {
    const char16_t* source;
    const char16_t* arbre;
  };
  const Cas cas[] = {
      {u"<b>bold</b> and <i>italic</i>", u"b('bold'),' and ',i('italic')"},
      {u"a < b", u"'a < b'"},
      {u"a <3 b", u"'a <3 b'"},
      {u"&amp;lt;", u"'&lt;'"},
      {u"&eacute;t&#233; &#x41;", u"'été A'"},
      // A bare ampersand, or an unknown reference, stays as written.
      {u"Tom & Jerry &inconnu; &amp;", u"'Tom & Jerry &inconnu; &'"},
      {u"<p>x</p></p>rest<b>y</b>", u"p('x')"},
      {u"<table>x<tr><td>y</td></tr></table>", u"table(tr(td('y')))"},
      {u"<table><tr>x<td>y</td></tr></table>", u"'x',table(tr(td('y')))"},
      {u"<table><span><b>x</b></span><tr><td>y</td></tr></table>z", u"table(tr(td('y'))),'z'"},
      {u"<table><tr><td><table>z<tr><td>w</td></tr></table></td></tr></table>",
       u"'z',table(tr(td(table(tr(td('w'))))))"},
      {u"<table><caption>c</caption><tr><th>h</th></tr></table>", u"table(caption('c'),tr(th('h')))"},
      {u"one\ntwo", u"'onetwo'"},
      {u"one \n two", u"'one two'"},
      {u"a  \t  b", u"'a b'"},
      {u"<p>   </p>", u"p"},
      {u"<pre>a\r\nb  c</pre>", u"pre('a\rb  c')"},
      {u"<textarea>a\tb\r\nc</textarea>", u"textarea('ab\rc')"},
      {u"<textarea><b>x</b></textarea>", u"textarea('x')"},
      {u"<br\n/>x", u"'x'"},
      {u"<br/><br>", u"br,br"},
      {u"<div/>x", u"div('x')"},
      {u"<!-- note -->text", u"'text'"},
      {u"<select><option>a</option><option>b</option></select>", u"select(option,option)"},
      {u"<span title=\"a>b\">c</span>", u"span('b\">c')"},
      {u"<html><body><font color=\"red\">t</font></body></html>", u"'t'"},
      {u"<B>x</B><I>y</i>", u"b('x'),i('y')"},
      {u"a</b>b</tbody>c", u"'a','b','c'"},
      {u"<b\tclass=\"x\">y</b>", u"'y'"},
      {u"<div><b>x<p>y</p>z</div>w", u"div(b('x','z'),p('y')),'w'"},
      {u"<p>a<b>b</p>c", u"p('a',b('b')),'c'"},
      {u"<ul><li>a<li>b</ul>", u"ul(li('a',li('b')))"},
      {u"texte <", u"'texte '"},
      {u"<", u""},
      {u"", u""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.source));
    THtmlDocument doc;
    EXPECT_EQ(AnalyserHtml(doc, c.source), c.arbre);
    EXPECT_EQ(doc.DocumentReady(), !String(c.arbre).empty());
    EXPECT_EQ(doc.FState, String(c.source).empty() ? opened : closed);
  }
}

TEST(HtmlDocumentAnalyse, EtatsTextesEtAttributs) {
  THtmlDocument doc;
  EXPECT_EQ(AnalyserHtml(doc, u"<!DOCTYPE html><p id=\"x\">a<!-- c --><a href=\"https://exemple.fr\">b</a><!x"),
            u"p('a',a('b'),'<!x')");
  // The stored source loses its declarations; a "<!" never closed stays.
  EXPECT_EQ(doc.HTMLString(), u"<p id=\"x\">a<a href=\"https://exemple.fr\">b</a><!x");
  auto* p = static_cast<THtmlBlock*>(doc.FlatChildNodes[0]);
  EXPECT_EQ(p->Id(), u"x");
  EXPECT_EQ(p->FState, opened);  // no closing tag: stays open
  EXPECT_EQ(doc.FlatChildNodes[2]->URL(), u"https://exemple.fr");
  EXPECT_EQ(doc.FlatChildNodes[3]->URL(), u"https://exemple.fr");  // the link's text carries its URL
  EXPECT_EQ(doc.FlatChildNodes[1]->FState, closed);              // text runs are void

  // An option takes its text itself.
  AnalyserHtml(doc, u"<select><option>a</option></select>");
  ASSERT_EQ(doc.FlatChildNodes.size(), 2u);
  EXPECT_EQ(static_cast<THtmlInLine*>(doc.FlatChildNodes[1])->FClearText, u"a");

  // Classes reach the owner during the parse.
  std::vector<String> classes;
  doc.OnDecodeClass = [&](StringView nom, THtmlContent* n) { classes.push_back(String(nom) + u":" + n->TypeToString()); };
  AnalyserHtml(doc, u"<div class=\"cadre\"><span class=\"lien\">x</span></div>");
  EXPECT_EQ(classes, (std::vector<String>{u"cadre:div", u"lien:span"}));

  // A new text empties the tree until the next preparation.
  doc.SetHTMLString(u"<b>x</b>");
  EXPECT_FALSE(doc.DocumentReady());
  EXPECT_TRUE(doc.FChildNodes.empty());
  EXPECT_TRUE(doc.PrepareDocument());
  EXPECT_GE(doc.PrepareTime, 0.0);
  doc.SetHTMLString(u"");
  EXPECT_FALSE(doc.PrepareDocument());
}

TEST(HtmlDocumentAnalyse, AjoutDUnSecondTexte) {
  THtmlDocument doc;
  // Without nodes yet, the text becomes the document's.
  EXPECT_TRUE(doc.AppendDocument(u"<b>a</b>"));
  EXPECT_EQ(doc.HTMLString(), u"<b>a</b>");
  EXPECT_TRUE(doc.AppendDocument(u"<i>b</i><table>x<tr><td>c</td></tr></table>"));
  EXPECT_EQ(essai_html::ArbreHtml(&doc), u"b('a'),i('b'),table(tr(td('c')))");
  EXPECT_EQ(doc.HTMLString(), u"<b>a</b><i>b</i><table>x<tr><td>c</td></tr></table>");
  VerifierListePlateHtml(doc);
  for (THtmlContent* n : doc.FlatChildNodes) EXPECT_EQ(n->FDocument, &doc);
  auto* i = static_cast<THtmlInLine*>(doc.FlatChildNodes[2]);
  EXPECT_EQ(i->FParent, &doc);
  EXPECT_EQ(i->ParentBlock(), &doc);
  // A text that makes nothing changes nothing.
  EXPECT_FALSE(doc.AppendDocument(u"  "));
  EXPECT_EQ(doc.HTMLString(), u"<b>a</b><i>b</i><table>x<tr><td>c</td></tr></table>");
  EXPECT_EQ(doc.FlatChildNodes.size(), 8u);
}

TEST(HtmlDocumentAnalyse, ImbricationBornee) {
  for (const char16_t* balise : {u"<div>", u"<b>", u"<div><span>", u"<table><tr><td>"}) {
    SCOPED_TRACE(ToUtf8(balise));
    String source;
    for (int k = 0; k < 20000; ++k) source += balise;
    source += u"fond<br>";
    THtmlDocument doc;
    doc.SetHTMLString(source);
    EXPECT_TRUE(doc.PrepareDocument());
    VerifierListePlateHtml(doc);
    // The leaves may sit one level below the deepest element.
    EXPECT_LE(ProfondeurMaxArbreHtml(&doc), kProfondeurMaxHtml + 1);
    EXPECT_GE(ProfondeurMaxArbreHtml(&doc), kProfondeurMaxHtml);
    // The content of the refused tags stays, in the deepest element.
    EXPECT_EQ(doc.ToPlainText(u" "), u"fond");
    // (in the nested tables, moved out of the deepest row in front of its table)
    EXPECT_EQ(std::count_if(doc.FlatChildNodes.begin(), doc.FlatChildNodes.end(),
                            [](THtmlContent* n) { return TestInLineType(n, {hiBr}); }),
              1);
  }
}

TEST(HtmlDocumentAnalyse, FacteurDeZoom) {
  struct Cas {
    float donne, garde;
  };
  const Cas cas[] = {{1.05f, 1.0f}, {1.3f, 1.3f}, {9.0f, 1.3f}, {0.2f, 1.3f}, {7.95f, 8.0f},
                     {0.25f, 0.25f}, {2.92f, 3.0f}, {1.5f, 1.5f}, {8.01f, 1.5f}};
  THtmlDocument doc;
  EXPECT_EQ(doc.ZoomFactor, 1.0f);
  for (const Cas& c : cas) {
    doc.SetZoomFactor(c.donne);
    EXPECT_FLOAT_EQ(doc.ZoomFactor, c.garde) << c.donne;
  }
}

TEST(HtmlDocumentAnalyse, SourceEnregistree) {
  THtmlDocument doc;
  doc.SetHTMLString(u"<!-- c --><p>Été</p>");
  doc.PrepareDocument();
  const char* racine = getenv("NORVANE_ROOT");
  ASSERT_NE(racine, nullptr);
  const std::string fichier = std::string(racine) + "/source.html";
  doc.SaveToFile(FromUtf8(fichier));
  std::ifstream in(fichier);
  std::stringstream lu;
  lu << in.rdbuf();
  EXPECT_EQ(lu.str(), "<p>\xC3\x89t\xC3\xA9</p>");  // without the comment the parse removed
  // A file that cannot be written raises the writer's error; nothing is left behind.
  EXPECT_THROW(doc.SaveToFile(FromUtf8(std::string(racine) + "/absent/source.html")), Exception);
}

TEST(HtmlDocumentAnalyse, UnDocumentNeufEstRemisAZeroEtEcritDansLaCouleurDeTexteDuSysteme) {
  THtmlDocument doc;
  EXPECT_EQ(doc.FColors[fcsFont], forms::clWindowText);
  EXPECT_EQ(doc.FTxtOverflowAttribute, toaEllipsis);
  EXPECT_EQ(doc.FWhiteSpace, whsNormal);
  EXPECT_TRUE(doc.VCLEnabled);
  EXPECT_EQ(doc.OverrideFontColor, 0);
  // A new text returns to that state: the pages, colours and tree of before are gone.
  doc.SetHTMLString(u"<b>avant</b>");
  ASSERT_TRUE(doc.PrepareDocument());
  doc.PagesHeights = {100, 100};
  doc.PageIndex = 1;
  doc.FColors[fcsFont] = forms::clRed;
  doc.VCLEnabled = false;
  doc.OverrideFontColor = forms::clBlue;
  doc.SetHTMLString(u"<i>après</i>");
  EXPECT_EQ(doc.FColors[fcsFont], forms::clWindowText);
  EXPECT_TRUE(doc.PagesHeights.empty());
  EXPECT_EQ(doc.PageIndex, 0);
  EXPECT_FALSE(doc.DocumentReady());
  EXPECT_TRUE(doc.VCLEnabled);
  EXPECT_EQ(doc.OverrideFontColor, 0);
  EXPECT_EQ(doc.HTMLString(), u"<i>après</i>");
  // Its text is painted in the system's window text colour: the same pixels
  // as with that colour given, other than with another one.
  const auto peindre = [](forms::TColor couleur) {
    forms::TBitmap surface(120, 30, forms::pf32bit);
    surface.Canvas().Brush().Color = forms::clWhite;
    surface.Canvas().FillRect(forms::TRect{0, 0, 120, 30});
    THtmlDocument d;
    d.SetHTMLString(u"<b>MMMM</b>");
    if (couleur != forms::clNone) d.FColors[fcsFont] = couleur;
    TypeDrawErrors erreurs;
    d.Draw(&surface.Canvas(), forms::TRect{0, 0, 120, 30}, {}, erreurs);
    return surface.Image().Image().convertToFormat(QImage::Format_RGB32);
  };
  const QImage systeme = peindre(forms::clNone);
  EXPECT_EQ(systeme, peindre(forms::ColorToRGB(forms::clWindowText)));
  EXPECT_NE(systeme, peindre(forms::ColorToRGB(forms::clWindowText) ^ 0x808080));
  EXPECT_NE(systeme, peindre(forms::clWhite)) << "nothing painted";
}

// A document's colours follow the theme unless told otherwise; changing that
// resets the document (its source text with it), as a new text does. Its
// colour set is "NEUTRE" until its owner gives it another.
TEST(HtmlDocumentAnalyse, CouleursAutoParDefautEtChangerRemetLeDocumentAZero) {
  THtmlDocument doc;
  EXPECT_TRUE(doc.CouleursAuto());
  EXPECT_EQ(doc.JeuCouleur.Nom, u"NEUTRE");
  EXPECT_EQ(doc.JeuCouleur.CouleurClaire, 0xE2E2E2);
  EXPECT_EQ(doc.JeuCouleur.CouleurMoyen, 0xDCDBD9);
  EXPECT_EQ(doc.JeuCouleur.CouleurFoncee, 0x776E6B);
  EXPECT_EQ(doc.JeuCouleur.CouleurSombre, 0x4B4B4B);
  for (const bool valeur : {false, true}) {
    doc.SetHTMLString(u"<b>x</b>");
    ASSERT_TRUE(doc.PrepareDocument());
    doc.SetCouleursAuto(valeur);
    EXPECT_EQ(doc.CouleursAuto(), valeur);
    EXPECT_TRUE(doc.HTMLString().empty());
    EXPECT_FALSE(doc.DocumentReady());
    EXPECT_TRUE(doc.FChildNodes.empty());
  }
}
