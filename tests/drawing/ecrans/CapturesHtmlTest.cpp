// Screenshots of HTML documents laid out and painted by the document, at 96
// and 144 PPI, compared with the references of tests/fixtures/ecrans/:
// nested and numbered lists, a table with row and column spans, borders and
// backgrounds, a zoom of 1.5, and a document cut into two pages.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "drawing/html/NVHTMLDocument.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/forms/qt/Raster.h"
#include "tests/drawing/ecrans/EssaiCaptures.h"
#include "tests/drawing/html/ConstructionHtml.h"

using namespace forms;
using namespace essai_html;

namespace {

int EchHtml(int v) { return ScaleToScreenPPI(v); }

// A plate of `largeur` x `hauteur` pixels at 96 PPI with a document built by `construire` painted in it.
QImage PlancheHtml(int largeur, int hauteur, const std::function<void(THtmlDocument&)>& construire,
                   float zoom = 1.0f) {
  auto surface = SurfaceBlanche(EchHtml(largeur), EchHtml(hauteur));
  THtmlDocument doc;
  doc.ZoomFactor = zoom;
  construire(doc);
  TypeDrawErrors erreurs;
  doc.Draw(&surface->Canvas(), TRect{0, 0, EchHtml(largeur), EchHtml(hauteur)}, {}, erreurs);
  EXPECT_TRUE(erreurs.Empty());
  return surface->Image().Image().convertToFormat(QImage::Format_RGB32);
}

void DocumentListes(THtmlDocument& doc) {
  ListesImbriquees(&doc, 6);
  ListeNumerotee(&doc, 12);
}

void DocumentTableau(THtmlDocument& doc) {
  Texte(Bloc(&doc, hbDiv), u"Un tableau avec des fusions :");
  TableauFusions(&doc);
  Texte(Bloc(&doc, hbDiv), u"Après le tableau.");
}

void DocumentZoom(THtmlDocument& doc) {
  Texte(Bloc(&doc, hbH3), u"Zoom 1,5");
  Bordures(&doc);
  THtmlBlock* ul = Bloc(&doc, hbUl);
  Texte(Bloc(ul, hbLi), u"Premier point");
  Texte(Bloc(ul, hbLi), u"Second point");
}

// The document measured with a page height, then its first two pages painted side by side.
QImage PlanchePages() {
  const int largeurPage = EchHtml(180), hauteurPage = EchHtml(150);
  auto surface = SurfaceBlanche(2 * largeurPage + EchHtml(10), hauteurPage);
  TCanvas& c = surface->Canvas();
  THtmlDocument doc;
  Texte(Bloc(&doc, hbH2), u"Deux pages");
  // Longer than two pages (paragraphs that follow one another share their blank lines).
  for (int k = 0; k < 4; ++k) Paragraphe(&doc, 2);
  TypeDrawErrors erreurs;
  doc.PageSize = hauteurPage - EchHtml(6);
  doc.Draw(&c, TRect{0, 0, largeurPage, hauteurPage}, TypeDrawOptions{doMultiPages, doCalcSize}, erreurs);
  EXPECT_FALSE(doc.SuggestedCuts().empty());
  doc.PagesHeights = {doc.PageSize, doc.PageSize, doc.PageSize, doc.PageSize};
  doc.Draw(&c, TRect{0, 0, largeurPage, hauteurPage}, TypeDrawOptions{doMultiPages}, erreurs);
  EXPECT_TRUE(erreurs.Contains(deNotFinished));
  const int x2 = largeurPage + EchHtml(10);
  doc.Draw(&c, TRect{x2, 0, x2 + largeurPage, hauteurPage}, TypeDrawOptions{doMultiPages}, erreurs);
  EXPECT_EQ(doc.PageIndex, 2);
  // The gutter between the pages.
  c.Brush().Style = bsSolid;
  c.Brush().Color = 0xC0C0C0;
  c.FillRect(TRect{largeurPage, 0, x2, hauteurPage});
  return surface->Image().Image().convertToFormat(QImage::Format_RGB32);
}

// Each input kind in its states, a row per kind: normal, checked or
// pressed, hovered, disabled. The class "survol" stands for the pointer over
// it. An input's text is aligned right unless told: its picture goes left.
void DocumentSaisies(THtmlDocument& doc) {
  doc.OnDecodeClass = [](StringView classe, THtmlContent* n) {
    if (classe == u"survol")
      if (auto* i = dynamic_cast<THtmlInLine*>(n)) i->Over = true;
  };
  doc.SetHTMLString(
      u"<div>Cases <input type=\"checkbox\"> <input type=\"checkbox\" checked> "
      u"<input type=\"checkbox\" class=\"survol\"> <input type=\"checkbox\" checked disabled></div>"
      u"<div>Radios <input type=\"radio\"> <input type=\"radio\" checked> "
      u"<input type=\"radio\" class=\"survol\"> <input type=\"radio\" checked disabled></div>"
      u"<div>Bascules <input type=\"toggleswitch\"> <input type=\"toggleswitch\" checked> "
      u"<input type=\"toggleswitch\" class=\"survol\"> <input type=\"toggleswitch\" disabled></div>"
      u"<div>Texte <input type=\"text\" value=\"Saisie\"> <input type=\"text\" value=\"Survol\" class=\"survol\"> "
      u"<input type=\"text\" value=\"Inactif\" disabled></div>"
      u"<div>Boutons <input type=\"button\" value=\"Normal\"> <input type=\"button\" value=\"Enfoncé\" down> "
      u"<input type=\"button\" value=\"Survol\" class=\"survol\"> <input type=\"button\" value=\"Inactif\" disabled></div>"
      u"<div>Images <input type=\"button\" value=\"Glyphe à gauche\" ardelcode=\"A\"> "
      u"<input type=\"button\" value=\"à droite\" ardelcode=\"A\" style=\"text-align: left\"> "
      u"<input type=\"flat\" value=\"Plat\"> <input type=\"flat\" value=\"Plat survolé\" class=\"survol\"></div>"
      u"<div>Puces <input type=\"chips\" value=\"Étiquette\"> <input type=\"chips\" value=\"Survolée\" class=\"survol\"> "
      u"<input type=\"chips\" value=\"Avec glyphe\" ardelcode=\"A\"></div>"
      u"<div>Listes <select><option>Premier choix</option></select> "
      u"<select class=\"survol\"><option>Survolée</option></select></div>");
}

}  // namespace

TEST(CapturesHtml, SaisiesDansLeursEtatsA96Et144PPI) {
  essai_captures::ComparerA96Et144PPI([] { return PlancheHtml(420, 170, DocumentSaisies); }, 420, "html-saisies");
}

TEST(CapturesHtml, ListesImbriqueesEtNumeroteesA96Et144PPI) {
  essai_captures::ComparerA96Et144PPI([] { return PlancheHtml(260, 400, DocumentListes); }, 260, "html-listes");
}

TEST(CapturesHtml, TableauAvecFusionsA96Et144PPI) {
  essai_captures::ComparerA96Et144PPI([] { return PlancheHtml(300, 130, DocumentTableau); }, 300, "html-tableau");
}

TEST(CapturesHtml, BorduresEtFondsA96Et144PPI) {
  essai_captures::ComparerA96Et144PPI([] { return PlancheHtml(260, 110, [](THtmlDocument& d) { Bordures(&d); }); }, 260, "html-bordures");
}

TEST(CapturesHtml, Zoom15A96Et144PPI) {
  essai_captures::ComparerA96Et144PPI([] { return PlancheHtml(320, 260, DocumentZoom, 1.5f); }, 320, "html-zoom");
}

TEST(CapturesHtml, DocumentCoupeEnDeuxPagesA96Et144PPI) {
  essai_captures::ComparerA96Et144PPI(PlanchePages, 370, "html-pages");
}
