// The HTML document's layout and painting against Qt's own rich-text engine
// (QTextDocument) on the equivalent markup, measured in the same run:
// - lay out and paint a large document of nested tables and lists (about
//   200 KB of markup) at 1100 pixels wide: the whole document laid out, then
//   painted into an image of one size for both, as high as images go (16384
//   pixels, a part of the document) (goal: at most 1x);
// - the whole way from the markup: parse, lay out and paint the same 200 KB
//   (ours: the source text given, the tree built, laid out and painted;
//   QTextDocument: setHtml, layout, drawContents) (goal: at most 1x);
// - lay out again after a width change, 1200 to 1100 pixels and back (goal:
//   at most 16 ms), in a rectangle as high as the HTML viewer's (the widget
//   size limit), where the whole document is laid out; the run checks the
//   error flag (deNotFinished) and counts the text nodes placed at each
//   width, and tables the narrower 880 pixels (about 70,000 pixels high)
//   apart, with the cut if any.
// The layout and painting rows build the tree through the node tree's
// operations, so both sides are timed on layout and painting only:
// QTextDocument's setHtml is outside that timing as the tree's building is
// outside ours. Each figure is the median of rounds alternating both sides.
// Runs on Qt's offscreen platform:   taskset -c 1 ./build/bench/bench_DocumentHtmlBench
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "RapportRatios.h"
#include "drawing/html/NVHTMLDocument.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/qt/Raster.h"

namespace {

using Horloge = std::chrono::steady_clock;
constexpr int kLargeur = 1100, kLargeurLarge = 1200, kLargeurEtroite = 880;
constexpr size_t kTailleBalisage = 200 * 1024;
// The height the HTML viewer lays a document out in (the widget size limit).
constexpr int kHauteurMiseEnPage = 16777215;

// Builds the same content twice: the markup for QTextDocument and the nodes for ours.
struct Constructeur {
  std::u16string Html;
  int Numero = 0;

  void Texte(THtmlContent* parent, const std::u16string& t) {
    parent->AddInlineChild(hiText)->SetClearText(t);
    Html += t;
  }
  std::u16string Phrase() {
    ++Numero;
    return u"Ligne " + IntToStr(Numero) + u" du rapport, avec des mots assez longs pour couper les lignes étroites.";
  }
  void Liste(THtmlBlock* parent, int profondeur) {
    const bool ordonnee = profondeur % 2 == 0;
    Html += ordonnee ? u"<ol>" : u"<ul>";
    THtmlBlock* l = parent->AddBlockChild(ordonnee ? hbOl : hbUl);
    for (int k = 0; k < 3; ++k) {
      Html += u"<li>";
      THtmlBlock* li = l->AddBlockChild(hbLi);
      Texte(li, Phrase());
      if (k == 1 && profondeur < 2) Liste(li, profondeur + 1);
      Html += u"</li>";
    }
    Html += ordonnee ? u"</ol>" : u"</ul>";
  }
  void Tableau(THtmlBlock* parent, int profondeur) {
    Html += u"<table border=\"1\">";
    THtmlBlock* table = parent->AddBlockChild(hbTable);
    table->ApplyAttribute(u"", atBorder, u"1");
    for (int r = 0; r < 4; ++r) {
      Html += u"<tr>";
      THtmlBlock* tr = table->AddBlockChild(hbTr);
      for (int c = 0; c < 3; ++c) {
        Html += u"<td>";
        THtmlBlock* td = tr->AddBlockChild(hbTd);
        Texte(td, Phrase());
        if (c == 1 && r == 1 && profondeur == 0) Tableau(td, 1);
        else if (c == 2) Liste(td, 1);
        Html += u"</td>";
      }
      Html += u"</tr>";
    }
    Html += u"</table>";
  }
  void Section(THtmlDocument& doc) {
    Html += u"<h2>";
    Texte(doc.AddBlockChild(hbH2), u"Section " + IntToStr(Numero));
    Html += u"</h2><p>";
    THtmlBlock* p = doc.AddBlockChild(hbP);
    Texte(p, Phrase() + u" " + Phrase());
    Html += u"</p>";
    Tableau(&doc, 0);
    Liste(&doc, 0);
  }
};

void ImprimerHtml(const char* quoi, const char* libelle, const nvbench::TMesureAlternee& m, const char* objectif) {
  nvbench::ImprimerProfil(quoi, m);
  const double propre = m.Propre.Mediane() / 1000, ancre = m.Ancre.Mediane() / 1000;
  std::printf("%s : nôtre %.2f ms, QTextDocument %.2f ms, ratio %.2f (objectif %s)\n", quoi, propre, ancre,
              propre / ancre, objectif);
  nvbench::ImprimerRatio(libelle, propre, ancre, "ms");
}

// The text nodes of a laid-out document, and those the layout placed (given
// a rectangle): fewer when it stopped at its height limit.
struct TPlaces {
  size_t Textes = 0, Places = 0;
};
TPlaces TextesPlaces(const THtmlDocument& d) {
  TPlaces p;
  for (THtmlContent* n : d.FlatChildNodes) {
    auto* t = dynamic_cast<THtmlInLine*>(n);
    if (!t || t->InLineType() != hiText) continue;
    ++p.Textes;
    if (!n->FRects.empty()) ++p.Places;
  }
  return p;
}

std::unique_ptr<THtmlDocument> Construire(std::u16string* html) {
  auto doc = std::make_unique<THtmlDocument>();
  Constructeur c;
  c.Html = u"<html><body>";
  while (c.Html.size() < kTailleBalisage) c.Section(*doc);
  c.Html += u"</body></html>";
  if (html) *html = c.Html;
  return doc;
}

}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  nvbench::Placer();
  forms::TApplication app;

  std::u16string html;
  std::unique_ptr<THtmlDocument> modele = Construire(&html);
  QTextDocument qdoc;
  QFont police(QStringLiteral("Arial"));
  police.setPointSize(8);
  qdoc.setDefaultFont(police);
  qdoc.setHtml(QString::fromStdU16String(html));

  // One image size for both: the taller of the two documents.
  forms::TBitmap mesure(kLargeur, 10, forms::pf32bit);
  TypeDrawErrors erreurs;
  const forms::TRect tout = modele->Draw(&mesure.Canvas(), forms::TRect{0, 0, kLargeur, kHauteurMiseEnPage},
                                        TypeDrawOptions{doCalcSize}, erreurs);
  qdoc.setTextWidth(kLargeur);
  const int hauteurQt = static_cast<int>(qdoc.documentLayout()->documentSize().height());
  // Images are at most 16384 pixels high: both lay out the whole document and
  // paint what the image holds.
  const int hauteur = std::min(std::max(tout.Height(), hauteurQt) + 10, 16384);
  std::printf("document: %zu KB of markup, %zu nodes; heights %d px (ours) and %d px (QTextDocument)\n",
              html.size() * sizeof(char16_t) / 2048, modele->FlatChildNodes.size(), tout.Height(), hauteurQt);
  if (erreurs.Contains(deNotFinished))
    std::printf("ATTENTION : à %d px, la mise en page s'arrête avant la fin (deNotFinished)\n", kLargeur);

  forms::TBitmap image(kLargeur, hauteur, forms::pf32bit);
  QImage imageQt(kLargeur, hauteur, QImage::Format_RGB32);

  // A fresh tree for each of our rounds (nothing kept from a previous layout),
  // a fresh layout for each of Qt's.
  std::unique_ptr<THtmlDocument> doc;
  int rangPropre = 0, rangAncre = 0;
  const int blocs = nvbench::Blocs(6);
  std::vector<std::unique_ptr<THtmlDocument>> reserve;
  for (int i = 0; i < blocs + 2; ++i) reserve.push_back(Construire(nullptr));
  const nvbench::TMesureAlternee dessin = nvbench::Alterner(
      blocs, 1,
      [&] {
        THtmlDocument& d = *reserve[static_cast<size_t>(rangPropre++ % static_cast<int>(reserve.size()))];
        TypeDrawErrors e;
        d.Draw(&image.Canvas(), forms::TRect{0, 0, kLargeur, 10}, TypeDrawOptions{doCalcSize}, e);
        d.Draw(&image.Canvas(), forms::TRect{0, 0, kLargeur, hauteur}, {}, e);
      },
      0,
      [&] {
        ++rangAncre;
        qdoc.setTextWidth(kLargeur + rangAncre % 2);  // a new width: a new layout each round
        qdoc.documentLayout()->documentSize();
        imageQt.fill(Qt::white);
        QPainter p(&imageQt);
        qdoc.drawContents(&p, QRectF(0, 0, kLargeur, hauteur));
      },
      0);
  ImprimerHtml("mise en page et dessin d'un document HTML de 200 Ko", "document HTML 200 Ko : mise en page et dessin",
               dessin, "ratio <= 1");

  // ---- From the markup: parse, lay out and paint, a fresh document each round on both sides
  {
    THtmlDocument analyse;
    analyse.SetHTMLString(html);
    analyse.PrepareDocument();
    std::printf("parsed from the markup: %zu nodes\n", analyse.FlatChildNodes.size());
  }
  const nvbench::TMesureAlternee complet = nvbench::Alterner(
      blocs, 1,
      [&] {
        THtmlDocument d;
        d.SetHTMLString(html);
        d.PrepareDocument();
        TypeDrawErrors e;
        d.Draw(&image.Canvas(), forms::TRect{0, 0, kLargeur, 10}, TypeDrawOptions{doCalcSize}, e);
        d.Draw(&image.Canvas(), forms::TRect{0, 0, kLargeur, hauteur}, {}, e);
      },
      0,
      [&] {
        QTextDocument q;
        q.setDefaultFont(police);
        q.setHtml(QString::fromStdU16String(html));
        q.setTextWidth(kLargeur);
        q.documentLayout()->documentSize();
        imageQt.fill(Qt::white);
        QPainter p(&imageQt);
        q.drawContents(&p, QRectF(0, 0, kLargeur, hauteur));
      },
      0);
  ImprimerHtml("analyse, mise en page et dessin d'un balisage HTML de 200 Ko",
               "document HTML 200 Ko : analyse, mise en page et dessin", complet, "ratio <= 1");

  // ---- Re-layout after a width change
  // Each width laid out once: the height, the error flag, the text nodes placed.
  doc = Construire(nullptr);
  bool entierPartout = true;
  for (const int l : {kLargeurLarge, kLargeur, kLargeurEtroite}) {
    TypeDrawErrors e;
    const forms::TRect r = doc->Draw(&image.Canvas(), forms::TRect{0, 0, l, kHauteurMiseEnPage}, TypeDrawOptions{doCalcSize}, e);
    const TPlaces p = TextesPlaces(*doc);
    qdoc.setTextWidth(l);
    const int hq = static_cast<int>(qdoc.documentLayout()->documentSize().height());
    const bool coupe = e.Contains(deNotFinished) || p.Places < p.Textes;
    if (coupe && l != kLargeurEtroite) entierPartout = false;
    std::printf("largeur %d px : hauteur %d px (QTextDocument %d px), %zu noeuds de texte placés sur %zu%s\n", l,
                r.Height(), hq, p.Places, p.Textes,
                coupe ? " : MISE EN PAGE COUPÉE (deNotFinished)" : ", document entier");
    if (l == kLargeurEtroite)
      nvbench::ImprimerMesure(coupe ? "document HTML 200 Ko a 880 px : noeuds de texte places / total (mise en page coupee)"
                                    : "document HTML 200 Ko a 880 px : noeuds de texte places / total",
                              static_cast<double>(p.Places), static_cast<double>(p.Textes), "noeuds");
  }
  // Both sides alternate between the two widths where the document is whole.
  int largeurPropre = kLargeur, largeurAncre = kLargeur;
  bool coupeeEnMesure = false;
  const nvbench::TMesureAlternee largeur = nvbench::Alterner(
      blocs * 2, 1,
      [&] {
        largeurPropre = largeurPropre == kLargeur ? kLargeurLarge : kLargeur;
        TypeDrawErrors e;
        doc->Draw(&image.Canvas(), forms::TRect{0, 0, largeurPropre, kHauteurMiseEnPage}, TypeDrawOptions{doCalcSize},
                  e);
        coupeeEnMesure = coupeeEnMesure || e.Contains(deNotFinished);
      },
      0,
      [&] {
        largeurAncre = largeurAncre == kLargeur ? kLargeurLarge : kLargeur;
        qdoc.setTextWidth(largeurAncre);
        qdoc.documentLayout()->documentSize();
      },
      0);
  const bool entier = entierPartout && !coupeeEnMesure;
  if (!entier) std::printf("ATTENTION : la mise en page mesurée a été coupée\n");
  // A cut layout is tabled under another label: its figure is not the goal's.
  ImprimerHtml("nouvelle mise en page après un changement de largeur (1200 / 1100 px)",
               entier ? "document HTML 200 Ko : changement de largeur"
                      : "document HTML 200 Ko : changement de largeur (mise en page coupee)",
               largeur, "nôtre <= 16 ms");
  // On a loaded machine the real time counts the waits for a processor: the
  // CPU time per layout beside it.
  nvbench::ImprimerMesure(entier ? "document HTML 200 Ko : changement de largeur [temps CPU]"
                                 : "document HTML 200 Ko : changement de largeur [temps CPU] (mise en page coupee)",
                          largeur.Propre.CpuParOperation() / 1000, largeur.Ancre.CpuParOperation() / 1000, "ms");

  // The narrower width, where the document is the tallest.
  int largeurPropreE = kLargeur, largeurAncreE = kLargeur;
  bool coupeeEtroite = false;
  const nvbench::TMesureAlternee etroite = nvbench::Alterner(
      blocs, 1,
      [&] {
        largeurPropreE = largeurPropreE == kLargeur ? kLargeurEtroite : kLargeur;
        TypeDrawErrors e;
        doc->Draw(&image.Canvas(), forms::TRect{0, 0, largeurPropreE, kHauteurMiseEnPage}, TypeDrawOptions{doCalcSize},
                  e);
        coupeeEtroite = coupeeEtroite || e.Contains(deNotFinished);
      },
      0,
      [&] {
        largeurAncreE = largeurAncreE == kLargeur ? kLargeurEtroite : kLargeur;
        qdoc.setTextWidth(largeurAncreE);
        qdoc.documentLayout()->documentSize();
      },
      0);
  ImprimerHtml(coupeeEtroite ? "nouvelle mise en page après un changement de largeur (1100 / 880 px, coupée à 880 px)"
                             : "nouvelle mise en page après un changement de largeur (1100 / 880 px)",
               coupeeEtroite ? "document HTML 200 Ko : changement de largeur 1100 / 880 px (coupee a 880 px)"
                             : "document HTML 200 Ko : changement de largeur 1100 / 880 px",
               etroite, "constat");
  return 0;
}
