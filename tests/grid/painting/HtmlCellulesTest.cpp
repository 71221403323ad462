// The HTML cells: an empty text, the text drawn for the state, a cached
// document kept between paints, a selected part of a document, search hits
// without selection, and what a copy records of an HTML cell.
#include <gtest/gtest.h>

#include <memory>

#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "grid/painting/CanvasExportCSV.h"
#include "grid/painting/PeintreCellules.h"
#include "platform/forms/graphics/Bitmap.h"
#include "tests/grid/GrilleInitialiseeEssai.h"
#include "tests/grid/GrillePeintreEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_grille::TProprietaireEssai;
using forms::TRect;

namespace {

// An owner whose search box shows a text, when it has one.
struct ProprietaireHtmlRecherche : TProprietaireEssai {
  using TProprietaireEssai::TProprietaireEssai;
  String recherche;
  bool RechercheVisible() const override { return !recherche.empty(); }
  String TexteRecherche() const override { return recherche; }
};

// A grid of 22-pixel rows whose off-screen bitmap the HTML painters draw on.
// The owner first: a base made before the grid.
struct ProprietaireHtmlCellules {
  essai_grille::GrilleInitialisee grilleInitialisee;
  ProprietaireHtmlRecherche proprietaire{4};
};
struct GrilleHtmlCellules : ProprietaireHtmlCellules, essai_grille::GrilleAvecPeintre {
  GrilleHtmlCellules() : GrilleAvecPeintre(proprietaire, 22) {}
  // How many pixels of the rectangle differ from the colour.
  int PixelsAutres(const TRect& r, forms::TColor couleur) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += Canvas().Pixel(x, y) != couleur;
    return n;
  }
};

}  // namespace

TEST(HtmlCellules, UnTexteVideRemplitLaCellule) {
  GrilleHtmlCellules g;
  const TRect cellule{10, 5, 110, 27};
  for (const TListOstraDrawState etat : {TListOstraDrawState{}, TListOstraDrawState{gdSelected}}) {
    g.Canvas().Brush().Color = forms::clBlack;
    g.Canvas().FillRect(TRect{0, 0, 300, 120});
    EXPECT_EQ(g.peintre->DrawStdHTML(cellule, u"", etat, false), cellule);
    EXPECT_EQ(g.PixelsAutres(cellule, g.peintre->CouleurFondEtat(etat)), 0);
    EXPECT_EQ(g.Canvas().Pixel(cellule.Right, cellule.Top), 0);
    // A cell without document, or with an empty one, the same.
    EXPECT_EQ(g.peintre->DrawStdHTMLCache(cellule, nullptr, etat, nullptr, false), cellule);
    THtmlDocument vide;
    EXPECT_EQ(g.peintre->DrawStdHTMLCache(cellule, &vide, etat, nullptr, false), cellule);
  }
}

TEST(HtmlCellules, LeTexteEstDessineSurLeFondDeLEtat) {
  GrilleHtmlCellules g;
  const TRect cellule{0, 0, 200, 22};
  for (const TListOstraDrawState etat : {TListOstraDrawState{}, TListOstraDrawState{gdSelected}}) {
    const TRect r = g.peintre->DrawStdHTML(cellule, u"<b>Gras</b> et normal", etat, false);
    EXPECT_GT(r.Width(), 10);
    EXPECT_GE(r.Left, cellule.Left + g.peintre->MargeTexte());
    const forms::TColor fond = g.peintre->CouleurFondEtat(etat);
    EXPECT_EQ(g.Canvas().Pixel(cellule.Right - 2, cellule.Top + 1), fond);
    EXPECT_GT(g.PixelsAutres(cellule, fond), 20) << "the text is drawn";
  }
}

TEST(HtmlCellules, UnDocumentEnCacheNEstPasRepreparePourUnMemeEtat) {
  GrilleHtmlCellules g;
  THtmlDocument doc;
  doc.SetHTMLString(u"<b>Un</b> deux <i>trois</i>");
  const TRect cellule{0, 0, 200, 22};
  const TListOstraDrawState selection{gdSelected};
  g.peintre->DebutPeinture();
  g.peintre->DrawStdHTMLCache(cellule, &doc, selection, nullptr, false);
  ASSERT_TRUE(doc.DocumentReady());
  EXPECT_EQ(g.peintre->DocumentsHtmlDessines(), std::vector<THtmlDocument*>{&doc});
  // A mark on the tree: preparing again would rebuild it without.
  THtmlContent* premier = doc.FlatChildNodes.front();
  premier->FId = u"marque";
  g.peintre->DrawStdHTMLCache(cellule, &doc, selection, nullptr, false);
  ASSERT_TRUE(doc.DocumentReady());
  EXPECT_EQ(doc.FlatChildNodes.front(), premier);
  EXPECT_EQ(premier->FId, u"marque");
  EXPECT_EQ(g.peintre->DocumentsHtmlDessines().size(), 1u) << "listed once";
  // Selected without a node: the whole document shows selected; unselected: none of it.
  EXPECT_TRUE(doc.FSelected);
  g.peintre->DrawStdHTMLCache(cellule, &doc, TListOstraDrawState{}, nullptr, false);
  EXPECT_FALSE(doc.FSelected);
  for (THtmlContent* n : doc.FlatChildNodes) EXPECT_FALSE(n->FSelected);
  EXPECT_EQ(premier->FId, u"marque");
  // A new paint empties the list of drawn documents.
  g.peintre->DebutPeinture();
  EXPECT_TRUE(g.peintre->DocumentsHtmlDessines().empty());
}

TEST(HtmlCellules, UnNoeudSelectionneSeulEnCouleurDeSelection) {
  GrilleHtmlCellules g;
  THtmlDocument doc;
  doc.SetHTMLString(u"<span>avant</span> <span>choisi</span>");
  doc.PrepareDocument();
  THtmlContent* choisi = nullptr;
  for (THtmlContent* n : doc.FlatChildNodes)
    if (THtmlDocument::GetNodeText(n) == u"choisi" && !n->FChildNodes.empty()) choisi = n;
  ASSERT_NE(choisi, nullptr);
  const forms::TColor fondPropre = choisi->ColorBack();
  const TRect cellule{0, 0, 200, 22};
  const TListOstraDrawState selection{gdSelected};
  g.peintre->DrawStdHTMLCache(cellule, &doc, selection, choisi, false);
  EXPECT_FALSE(doc.FSelected);
  EXPECT_TRUE(choisi->FSelected);
  for (const auto& enfant : choisi->FChildNodes) EXPECT_TRUE(enfant->FSelected);
  EXPECT_EQ(choisi->ColorBack(), g.peintre->CouleurFondEtat(selection));
  // The rest of the cell shows the unselected state's background.
  EXPECT_EQ(g.Canvas().Pixel(cellule.Right - 2, 1), g.peintre->CouleurFondEtat(TListOstraDrawState{}));
  // Unselected afterwards: the node's own background is back.
  g.peintre->DrawStdHTMLCache(cellule, &doc, TListOstraDrawState{}, nullptr, false);
  EXPECT_EQ(choisi->ColorBack(), fondPropre);
  EXPECT_FALSE(choisi->FSelected);
}

TEST(HtmlCellules, LaCopieDUneCelluleHtmlDonneSaSource) {
  GrilleHtmlCellules g;
  const TRect cellule{0, 0, 200, 22};
  const String source = u"<b>Gras</b> &amp; fin";
  TCanvasExportCSV infos(g.Canvas(), 4, 2, meCalcInfoCell);
  g.grille->SetCanvasExport(&infos);
  infos.PrepareNextCellExportCSV(cellule);
  EXPECT_EQ(g.peintre->DrawStdHTML(cellule, source, TListOstraDrawState{}, false), TRect{});
  EXPECT_EQ(infos.InfoCell().DrawCell(), dwHtml);
  EXPECT_EQ(infos.InfoCell().Texte(), source);
  EXPECT_NE(infos.GetTexte().find(source), String::npos);
  g.grille->SetCanvasExport(nullptr);
  // The tab-separated copy gets the plain text.
  TCanvasExportCSV csv(g.Canvas(), 4, 2, meCSV);
  g.grille->SetCanvasExport(&csv);
  csv.PrepareNextCellExportCSV(cellule);
  g.peintre->DrawStdHTML(cellule, source, TListOstraDrawState{}, false);
  EXPECT_EQ(csv.GetTexte(), u"Gras & fin");
  g.grille->SetCanvasExport(nullptr);
  // Measuring records the extent the document takes.
  TCanvasExportCSV taille(g.Canvas(), 4, 2, meCalcSize);
  g.grille->SetCanvasExport(&taille);
  taille.PrepareNextCellExportCSV(cellule);
  g.peintre->DrawStdHTML(cellule, source, TListOstraDrawState{}, false);
  EXPECT_GT(taille.GetWidth(), 20);
  g.grille->SetCanvasExport(nullptr);
}

TEST(HtmlCellules, UneRechercheMontreLesMotsSansSelection) {
  GrilleHtmlCellules g;
  THtmlDocument doc;
  doc.SetHTMLString(u"un mot cherché ici");
  g.proprietaire.recherche = u"cherché";
  g.grille->PeindreGrille();
  ASSERT_FALSE(g.grille->MotsRecherche().empty());
  const TRect cellule{0, 0, 200, 22};
  g.peintre->DrawStdHTMLCache(cellule, &doc, TListOstraDrawState{gdSelected}, nullptr, false);
  EXPECT_TRUE(doc.WordsSelected);
  EXPECT_FALSE(doc.FSelected);
  // The cell's background is the unselected one.
  EXPECT_EQ(g.Canvas().Pixel(cellule.Right - 2, 1), g.peintre->CouleurFondEtat(TListOstraDrawState{}));
  // The search over, the document is prepared again without the hits.
  g.proprietaire.recherche.clear();
  g.grille->PeindreGrille();
  ASSERT_TRUE(g.grille->MotsRecherche().empty());
  g.peintre->DrawStdHTMLCache(cellule, &doc, TListOstraDrawState{}, nullptr, false);
  EXPECT_FALSE(doc.WordsSelected);
}
