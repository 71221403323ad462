// Justified text: the stretched lines reach the right edge, while the last
// line of a paragraph or list item and the line a forced break ends stay
// left-aligned, and a break opportunity after a hyphen or a full stop inside
// a word adds no room when the line does not break there.
#include <gtest/gtest.h>

#include <map>

#include "drawing/html/NVHTMLDocument.h"
#include "tests/drawing/html/ConstructionHtml.h"

using namespace forms;
using namespace essai_html;

namespace {

// The words placed on each line, left to right, over every text run of the document.
std::map<int, std::vector<TRect>> LignesJustifiees(THtmlDocument& doc) {
  std::map<int, std::vector<TRect>> lignes;
  for (THtmlContent* n : doc.FlatChildNodes)
    if (TestInLineType(n, {hiText}))
      for (const TRect& r : n->FRects) lignes[r.Top].push_back(r);
  for (auto& [haut, mots] : lignes)
    std::sort(mots.begin(), mots.end(), [](const TRect& a, const TRect& b) { return a.Left < b.Left; });
  return lignes;
}

// Whether the words of a line follow one another with no room added.
bool LigneSerree(const std::vector<TRect>& mots) {
  for (size_t k = 1; k < mots.size(); ++k)
    if (mots[k].Left != mots[k - 1].Right) return false;
  return true;
}

const char16_t* const kPhrasesJustifiees =
    u"Vérifiez que toutes les mises à jour sont appliquées, y compris les mises à jour facultatives comme "
    u"celle des certificats racines et celle des pilotes.";

struct CasJustification {
  const char* Nom;
  String Html;
};

}  // namespace

TEST(HtmlJustification, LesLignesEtireesAtteignentLeBordEtLesDernieresRestentAGauche) {
  const String p(kPhrasesJustifiees);
  const CasJustification cas[] = {
      {"div", u"<div style=\"text-align: justify\">" + p + u"</div>"},
      {"paragraph", u"<p style=\"text-align: justify\">" + p + u"</p><p>Suite.</p>"},
      {"list items", u"<ul style=\"text-align: justify\"><li>" + p + u"</li><li>" + p + u"</li></ul>"},
      {"list item with a margin",
       u"<ul style=\"list-style-type: '- '; text-align: justify\"><li style=\"margin-bottom: 10px\">" + p +
           u"</li></ul>"},
      {"forced break", u"<div style=\"text-align: justify\">" + p + u"<br/>" + p + u"</div>"},
      {"forced break in a list item after a link",
       u"<ul style=\"text-align: justify\"><li>" + p + u" \"<a href=\"x\">Configuration</a>\"<br/>" + p +
           u"</li></ul>"},
      {"nested block", u"<div style=\"text-align: justify\">" + p + u"<div>Suite.</div></div>"},
      {"bold run at the end", u"<p style=\"text-align: justify\">" + p + u" <b>Fin en gras.</b></p>"},
  };
  const int largeur = 260;
  for (const CasJustification& c : cas) {
    SCOPED_TRACE(c.Nom);
    for (const bool mesurerAvant : {false, true}) {
      SCOPED_TRACE(mesurerAvant ? "measured first" : "painted only");
      auto surface = SurfaceBlanche(largeur, 400);
      THtmlDocument doc;
      doc.SetHTMLString(c.Html);
      ASSERT_TRUE(doc.PrepareDocument());
      TypeDrawErrors erreurs;
      if (mesurerAvant) doc.Draw(&surface->Canvas(), TRect{0, 0, largeur, 400}, TypeDrawOptions{doCalcSize}, erreurs);
      EXPECT_TRUE(Peindre(doc, *surface).Empty());
      const auto lignes = LignesJustifiees(doc);
      ASSERT_GE(lignes.size(), 2u);
      // A paragraph's lines are stretched to the edge, except its last; the
      // last lines of the cases are listed from the content of each case.
      int etirees = 0;
      for (const auto& [haut, mots] : lignes) {
        if (!LigneSerree(mots)) {
          ++etirees;
          EXPECT_GE(mots.back().Right, largeur - 12) << "a stretched line reaches the edge, line at " << haut;
        }
      }
      EXPECT_GT(etirees, 0);
      // Each text of the case ends on a line that stays left-aligned.
      int dernieres = 0;
      for (THtmlContent* n : doc.FlatChildNodes) {
        if (!TestInLineType(n, {hiText}) || n->FRects.empty()) continue;
        const int haut = n->FRects.back().Top;
        const auto& mots = lignes.at(haut);
        const String& texte = static_cast<THtmlInLine*>(n)->FClearText;
        const bool finDeTexte = texte.ends_with(u"pilotes.") || texte.ends_with(u"Suite.") ||
                                texte.ends_with(u"gras.") || texte == u"\"";
        if (!finDeTexte) continue;
        ++dernieres;
        EXPECT_TRUE(LigneSerree(mots)) << "the line ending the text stays left-aligned, line at " << haut;
        EXPECT_LT(mots.back().Right, largeur - 12);
      }
      EXPECT_GT(dernieres, 0);
    }
  }
}

TEST(HtmlJustification, UneCoupurePossibleDansUnMotNAjouteRienQuandLaLigneNeCoupePasLa) {
  // "anti-" and "virus" are two pieces of one word on a stretched line: they
  // stay joined, and so do the pieces around a full stop in a name.
  const struct {
    const char* Nom;
    String Texte, Avant, Apres;
  } cas[] = {
      {"hyphen", u"Vérifiez que votre anti-virus ne bloque pas le processus de la console ni ses mises à jour.",
       u"anti-", u"virus "},
      {"full stop", u"Vérifiez que le site exemple.norvane ne bloque pas le processus de la console ni ses mises.",
       u"exemple.", u"norvane "},
  };
  const int largeur = 300;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    auto surface = SurfaceBlanche(largeur, 200);
    THtmlDocument doc;
    doc.SetHTMLString(u"<div style=\"text-align: justify\">" + c.Texte + u"</div>");
    ASSERT_TRUE(doc.PrepareDocument());
    EXPECT_TRUE(Peindre(doc, *surface).Empty());
    THtmlContent* t = nullptr;
    for (THtmlContent* n : doc.FlatChildNodes)
      if (TestInLineType(n, {hiText})) t = n;
    ASSERT_NE(t, nullptr);
    const String& texte = static_cast<THtmlInLine*>(t)->FClearText;
    // The pieces in the order the layout places them.
    std::vector<String> pieces;
    for (size_t p = 0; p < texte.size();) {
      size_t f = p;
      while (f < texte.size() && String(u" -.,").find(texte[f]) == String::npos) ++f;
      while (f < texte.size() && String(u" -.,").find(texte[f]) != String::npos) ++f;
      pieces.push_back(texte.substr(p, f - p));
      p = f;
    }
    ASSERT_EQ(pieces.size(), t->FRects.size());
    size_t k = 0;
    while (k < pieces.size() && pieces[k] != c.Avant) ++k;
    ASSERT_LT(k + 1, pieces.size());
    ASSERT_EQ(pieces[k + 1], c.Apres);
    const TRect avant = t->FRects[k], apres = t->FRects[k + 1];
    ASSERT_EQ(avant.Top, apres.Top) << "both pieces on one line";
    EXPECT_EQ(apres.Left, avant.Right) << "no room inside the word";
    // The line is stretched all the same: the room goes to the spaces.
    EXPECT_GT(t->FRects[1].Left, t->FRects[0].Right);
    const auto lignes = LignesJustifiees(doc);
    EXPECT_GE(lignes.at(avant.Top).back().Right, largeur - 12);
  }
}
