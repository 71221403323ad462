// What the document answers from its nodes: hit-tests (on rectangles set
// here by hand, as a painting pass leaves them), words found and highlighted,
// node and plain texts, and links opened only through the program's opener.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLDocument.h"
#include "tests/drawing/html/EssaiHtml.h"
#include "tests/support/LiensOuvertsEssai.h"

using namespace forms;

namespace {

std::vector<String> TextesTrouvesHtml(const std::vector<THtmlContent*>& trouves) {
  std::vector<String> r;
  for (THtmlContent* n : trouves) r.push_back(static_cast<THtmlInLine*>(n)->FClearText);
  return r;
}

// The flat list's nodes, in order, as "kind" or "'text'".
THtmlContent* NoeudRechercheHtml(THtmlDocument& doc, StringView quoi) {
  for (THtmlContent* n : doc.FlatChildNodes) {
    const String nom = TestInLineType(n, {hiText}) ? u"'" + static_cast<THtmlInLine*>(n)->FClearText + u"'"
                                                   : n->TypeToString();
    if (nom == quoi) return n;
  }
  ADD_FAILURE() << "absent : " << ToUtf8(quoi);
  return nullptr;
}

}  // namespace

TEST(HtmlDocumentRecherche, MotsTrouvesSelonLaCasseEtLesAccents) {
  THtmlDocument doc;
  doc.SetHTMLString(u"<p>Été</p>");
  struct Cas {
    TypeSearchSensitives sens;
    const char16_t* mot;
    bool trouve;
  };
  const Cas cas[] = {
      {{}, u"ete", true},
      {{ssCaseSensitive}, u"ete", false},
      {{ssCaseSensitive}, u"Ete", true},
      {{ssDiacriticsSensitive}, u"ete", false},
      {{ssDiacriticsSensitive}, u"été", true},
      {{ssCaseSensitive, ssDiacriticsSensitive}, u"été", false},
      {{ssCaseSensitive, ssDiacriticsSensitive}, u"Été", true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.mot) + " " + std::to_string(c.sens.Bits));
    const auto trouves = doc.SearchWords({c.mot}, c.sens);
    EXPECT_EQ(doc.WordsSelected, c.trouve);
    if (c.trouve) {
      EXPECT_EQ(TextesTrouvesHtml(trouves), std::vector<String>{u"Été"});
      EXPECT_EQ(essai_html::ArbreHtml(&doc), u"p(span('Été'),'')");
    } else {
      EXPECT_TRUE(trouves.empty());
      EXPECT_EQ(essai_html::ArbreHtml(&doc), u"p('Été')");
    }
  }
}

TEST(HtmlDocumentRecherche, SurlignagesInseresDansLArbre) {
  THtmlDocument doc;
  doc.SetHTMLString(u"<p>a un b UN c</p><a href=\"https://exemple.fr\">Straße</a>");
  const auto trouves = doc.SearchWords({u"un", u"", u"strasse"}, {});
  // The last word's finds come first (the list is reversed at the end).
  EXPECT_EQ(TextesTrouvesHtml(trouves), (std::vector<String>{u"Straße", u"UN", u"un"}));
  EXPECT_EQ(essai_html::ArbreHtml(&doc), u"p('a ',span('un'),' b ',span('UN'),' c'),a(span('Straße'),'')");
  EXPECT_TRUE(doc.WordsSelected);
  for (THtmlContent* n : trouves) {
    auto* marque = static_cast<THtmlInLine*>(n->FParent);
    EXPECT_EQ(marque->FInLineType, hiSpan);
    EXPECT_TRUE(marque->FInternalUse && n->FInternalUse);
    EXPECT_EQ(marque->ColorBack(), CouleurSelection());
    EXPECT_EQ(marque->FColors[fcsFont], CouleurTexteSelection());
    EXPECT_EQ(marque->FColors[fcsFrame], clNone);
    EXPECT_EQ(n->FDocument, &doc);
    EXPECT_NE(std::find(doc.FlatChildNodes.begin(), doc.FlatChildNodes.end(), n), doc.FlatChildNodes.end());
  }
  // A word found in a link keeps the link's target.
  EXPECT_EQ(trouves[0]->URL(), u"https://exemple.fr");
  EXPECT_EQ(THtmlDocument::GetAHrefParent(trouves[0]), doc.FChildNodes[1].get());

  // A new search starts from the source again: the previous marks go.
  EXPECT_TRUE(doc.SearchWords({u"zzz"}, {}).empty());
  EXPECT_FALSE(doc.WordsSelected);
  EXPECT_EQ(essai_html::ArbreHtml(&doc), u"p('a un b UN c'),a('Straße')");
}

TEST(HtmlDocumentRecherche, LesOccurrencesDUnTexteSeSuiventSansReprendreUnCaractere) {
  // "ß" stands for two letters: an "s" found in it takes it whole, and the
  // next find starts after it, not on its second letter (finds listed last first).
  struct Cas {
    String Html, Mot;
    std::vector<String> Trouves;
    String Arbre;
  };
  for (const Cas& c : {Cas{u"<p>Straße s</p>", u"s", {u"s", u"ß", u"S"}, u"p(span('S'),'tra',span('ß'),'e ',span('s'),'')"},
                       Cas{u"<p>aaaa</p>", u"aa", {u"aa", u"aa"}, u"p(span('aa'),span('aa'),'')"},
                       Cas{u"<p>xaxax</p>", u"a", {u"a", u"a"}, u"p('x',span('a'),'x',span('a'),'x')"}}) {
    SCOPED_TRACE(ToUtf8(c.Html));
    THtmlDocument doc;
    doc.SetHTMLString(c.Html);
    const auto trouves = doc.SearchWords({c.Mot}, {});
    EXPECT_EQ(TextesTrouvesHtml(trouves), c.Trouves);
    EXPECT_EQ(essai_html::ArbreHtml(&doc), c.Arbre);
  }
}

TEST(HtmlDocumentRecherche, TextesDesNoeudsEtDuDocument) {
  THtmlDocument doc;
  // Prepared on demand.
  doc.SetHTMLString(u"<span>a</span><span> b</span>");
  EXPECT_EQ(doc.ToPlainText(u" "), u"a b");
  doc.SetHTMLString(u"<span>a</span><span>b</span>");
  EXPECT_EQ(doc.ToPlainText(u" "), u"a b");
  EXPECT_EQ(doc.ToPlainText(u", "), u"a, b");
  EXPECT_EQ(doc.ToPlainText(u""), u"ab");
  doc.SetHTMLString(u"<p> a </p><p>b </p>");
  EXPECT_EQ(doc.ToPlainText(u" "), u"a b");  // " a " and "b ": no separator, then trimmed
  EXPECT_EQ(doc.ToPlainText(u"|"), u"a |b");
  doc.SetHTMLString(u"");
  EXPECT_EQ(doc.ToPlainText(u" "), u"");

  doc.SetHTMLString(u"<div>x<select>s<option>o</option></select><b>y<i>z</i></b></div>");
  doc.PrepareDocument();
  EXPECT_EQ(THtmlDocument::GetNodeText(NoeudRechercheHtml(doc, u"div")), u"xsyz");
  EXPECT_EQ(THtmlDocument::GetNodeText(NoeudRechercheHtml(doc, u"select")), u"s");  // not the options' texts
  EXPECT_EQ(THtmlDocument::GetNodeText(NoeudRechercheHtml(doc, u"'y'")), u"y");
  EXPECT_EQ(THtmlDocument::GetNodeText(NoeudRechercheHtml(doc, u"option")), u"");
  EXPECT_EQ(THtmlDocument::GetNodeText(nullptr), u"");
}

// The rectangles a painting pass would leave, set by hand: the layout is
// not what these tests look at.
TEST(HtmlDocumentRecherche, NoeudsSousUnPoint) {
  THtmlDocument doc;
  THtmlContent* trouve = &doc;
  EXPECT_FALSE(doc.HitTest(1, 1, trouve));
  EXPECT_EQ(trouve, nullptr);

  doc.SetHTMLString(u"<p><a href=\"https://exemple.fr\">lien <input type=\"text\"></a> suite</p><div>d</div>");
  ASSERT_TRUE(doc.PrepareDocument());
  THtmlContent* p = NoeudRechercheHtml(doc, u"p");
  THtmlContent* a = NoeudRechercheHtml(doc, u"a");
  THtmlContent* lien = NoeudRechercheHtml(doc, u"'lien '");
  THtmlContent* input = NoeudRechercheHtml(doc, u"input");
  THtmlContent* suite = NoeudRechercheHtml(doc, u"' suite'");
  THtmlContent* div = NoeudRechercheHtml(doc, u"div");
  THtmlContent* d = NoeudRechercheHtml(doc, u"'d'");
  doc.FRects = {{0, 0, 200, 100}};
  p->FRects = {{0, 0, 200, 50}, {5, 5, 195, 45}};
  lien->FRects = {{10, 10, 40, 20}, {0, 30, 20, 40}};  // cut over two lines
  input->FRects = {{40, 8, 60, 22}};
  suite->FRects = {{60, 10, 90, 20}};
  div->FRects = {{0, 50, 200, 70}};
  d->FRects = {{0, 50, 10, 60}};
  // The link itself has no rectangle: its zone is its children's.

  struct Cas {
    int x, y;
    THtmlContent* attendu;
  };
  const Cas cas[] = {
      {45, 15, input},     // an input inside a link: the input
      {15, 15, lien},      // the link's text before the link
      {5, 35, lien},       // its second rectangle
      {70, 15, suite},
      {150, 40, p},        // the blank part of a paragraph
      {2, 2, p},           // the paragraph's outer box
      {150, 60, div},
      {5, 55, d},
      {150, 80, &doc},     // inside the document only
      {100, 50, div},      // the paragraph's bottom edge is outside it, the division's top inside
      {200, 60, nullptr},  // right edges are outside
      {300, 300, nullptr},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    THtmlContent* n = &doc;
    EXPECT_EQ(doc.HitTest(c.x, c.y, n), c.attendu != nullptr);
    EXPECT_EQ(n, c.attendu);
  }

  THtmlBlock* bloc = static_cast<THtmlBlock*>(div);
  EXPECT_FALSE(doc.HitTestBlock(15, 15, {hbTable, hbUl}, bloc));
  EXPECT_EQ(bloc, div);  // left as it was
  EXPECT_TRUE(doc.HitTestBlock(10, 40, {hbP, hbDiv}, bloc));
  EXPECT_EQ(bloc, p);
  EXPECT_TRUE(doc.HitTestBlock(100, 60, {hbP, hbDiv}, bloc));
  EXPECT_EQ(bloc, div);

  THtmlInLine* i = nullptr;
  EXPECT_TRUE(doc.HitTestInline(30, 25, {hiA}, i));  // in the link's zone, between its two pieces
  EXPECT_EQ(i, a);
  i = nullptr;
  EXPECT_FALSE(doc.HitTestInline(70, 15, {hiA}, i));
  EXPECT_EQ(i, nullptr);

  std::vector<THtmlBlock*> blocs;
  std::vector<THtmlInLine*> inlines;
  doc.GetContentsAt({45, 15}, blocs, inlines);
  EXPECT_EQ(blocs, std::vector<THtmlBlock*>{static_cast<THtmlBlock*>(p)});
  EXPECT_EQ(inlines, (std::vector<THtmlInLine*>{static_cast<THtmlInLine*>(a), static_cast<THtmlInLine*>(input)}));
  doc.GetContentsAt({500, 500}, blocs, inlines);
  EXPECT_TRUE(blocs.empty() && inlines.empty());

  EXPECT_EQ(THtmlDocument::GetAHrefParent(lien), a);
  EXPECT_EQ(THtmlDocument::GetAHrefParent(input), a);
  EXPECT_EQ(THtmlDocument::GetAHrefParent(a), a);
  EXPECT_EQ(THtmlDocument::GetAHrefParent(suite), nullptr);
  EXPECT_EQ(THtmlDocument::GetAHrefParent(p), nullptr);
}

namespace {

using HtmlLiensDocument = essai_support::LiensOuvertsEssai;

}  // namespace

TEST_F(HtmlLiensDocument, SeulsLesLiensWebEtMailtoSOuvrent) {
  THtmlDocument doc;
  doc.SetHTMLString(
      u"<a href=\"https://exemple.fr/page\"><b>web</b></a><a href=\"mailto:jean@exemple.fr\">mail</a>"
      u"<a href=\"file:///etc/passwd\">fichier</a><a href=\"/etc/passwd\">chemin</a>"
      u"<a href=\"www.exemple.fr\">nu</a><a href=\"javascript:alert(1)\">js</a><span>rien</span>");
  ASSERT_TRUE(doc.PrepareDocument());
  String message = u"x";
  EXPECT_TRUE(THtmlDocument::OuvrirLienNoeud(NoeudRechercheHtml(doc, u"'web'"), &message));
  EXPECT_EQ(message, u"");
  EXPECT_TRUE(THtmlDocument::OuvrirLienNoeud(NoeudRechercheHtml(doc, u"'mail'")));
  // A host name without a scheme is a web address.
  EXPECT_TRUE(THtmlDocument::OuvrirLienNoeud(NoeudRechercheHtml(doc, u"'nu'")));
  for (const char16_t* refuse : {u"file:///etc/passwd", u"/etc/passwd", u"javascript:alert(1)"}) {
    SCOPED_TRACE(ToUtf8(refuse));
    THtmlContent* lien = nullptr;
    for (THtmlContent* n : doc.FlatChildNodes)
      if (TestInLineType(n, {hiA}) && n->URL() == refuse) lien = n;
    ASSERT_NE(lien, nullptr);
    EXPECT_FALSE(THtmlDocument::OuvrirLienNoeud(lien->FChildNodes[0].get(), &message));
    EXPECT_EQ(message, u"Le lien \"" + String(refuse) +
                           u"\" n'a pas été ouvert : seuls les liens web (http, https) et les adresses de messagerie "
                           u"(mailto) peuvent être ouverts.");
  }
  // Outside any link nothing opens.
  EXPECT_FALSE(THtmlDocument::OuvrirLienNoeud(NoeudRechercheHtml(doc, u"'rien'"), &message));
  EXPECT_EQ(message, u"");
  EXPECT_FALSE(THtmlDocument::OuvrirLienNoeud(nullptr, &message));
  // Only the allowed links reached the handler, each once; a refused one is never retried.
  EXPECT_EQ(Ouverts(3), (std::vector<std::string>{"[http://www.exemple.fr]", "[https://exemple.fr/page]",
                                                  "[mailto:jean@exemple.fr]"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Ouverts(3).size(), 3u);
}
