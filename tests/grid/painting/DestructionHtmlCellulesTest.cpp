// A cell's own HTML document lives with whatever owns the cell, not with the
// grid: freed after a paint, it leaves the painter's list of drawn documents
// and its remembered state (a later document at the same address starts
// afresh); freed after the painter, it tells no one; a handler set before the
// painter's is still told.
#include <gtest/gtest.h>

#include <memory>

#include "drawing/html/NVHTMLDocument.h"
#include "grid/painting/PeintreCellules.h"
#include "tests/grid/GrilleInitialiseeEssai.h"
#include "tests/grid/GrillePeintreEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

struct ProprietaireDestructionHtml {
  essai_grille::GrilleInitialisee grilleInitialisee;
  essai_grille::TProprietaireEssai proprietaire{4};
};
struct GrilleDestructionHtml : ProprietaireDestructionHtml, essai_grille::GrilleAvecPeintre {
  GrilleDestructionHtml() : GrilleAvecPeintre(proprietaire, 22) {}
};

}  // namespace

TEST(DestructionHtmlCellules, UnDocumentLibereQuitteLePeintre) {
  GrilleDestructionHtml g;
  const forms::TRect cellule{0, 0, 200, 22};
  int prevenu = 0;
  auto doc = std::make_unique<THtmlDocument>();
  doc->SetHTMLString(u"<b>Ligne</b> du propriétaire");
  // The owner's own handler, set before the painter's.
  doc->OnDestruction = [&prevenu](THtmlDocument*) { ++prevenu; };
  auto autre = std::make_unique<THtmlDocument>();
  autre->SetHTMLString(u"Une autre cellule");
  g.peintre->DebutPeinture();
  g.peintre->DrawStdHTMLCache(cellule, doc.get(), TListOstraDrawState{gdSelected}, nullptr, false);
  g.peintre->DrawStdHTMLCache(forms::TRect{0, 22, 200, 44}, autre.get(), {}, nullptr, false);
  ASSERT_EQ(g.peintre->DocumentsHtmlDessines(), (std::vector<THtmlDocument*>{doc.get(), autre.get()}));

  // The owner of the first cell frees its document between two paints.
  doc.reset();
  EXPECT_EQ(prevenu, 1);
  EXPECT_EQ(g.peintre->DocumentsHtmlDessines(), std::vector<THtmlDocument*>{autre.get()});
  // The grid's hint query walks the drawn documents: none of them is freed memory.
  for (THtmlDocument* d : g.peintre->DocumentsHtmlDessines()) EXPECT_FALSE(d->HTMLString().empty());

  // A document made afterwards is prepared and selected as a new one, wherever it lies.
  auto nouveau = std::make_unique<THtmlDocument>();
  nouveau->SetHTMLString(u"Nouveau <i>texte</i>");
  g.peintre->DrawStdHTMLCache(cellule, nouveau.get(), TListOstraDrawState{gdSelected}, nullptr, false);
  EXPECT_TRUE(nouveau->DocumentReady());
  EXPECT_TRUE(nouveau->FSelected);
  EXPECT_EQ(g.peintre->DocumentsHtmlDessines().size(), 2u);

  // The painter goes first: the documents freed after it tell no one (nothing dangles).
  g.peintre.reset();
  autre.reset();
  nouveau.reset();
}

TEST(DestructionHtmlCellules, DeuxPeintresSurUnMemeDocument) {
  GrilleDestructionHtml a;
  GrilleDestructionHtml b;
  const forms::TRect cellule{0, 0, 200, 22};
  auto doc = std::make_unique<THtmlDocument>();
  doc->SetHTMLString(u"Partagé entre deux listes");
  a.peintre->DebutPeinture();
  b.peintre->DebutPeinture();
  a.peintre->DrawStdHTMLCache(cellule, doc.get(), {}, nullptr, false);
  b.peintre->DrawStdHTMLCache(cellule, doc.get(), {}, nullptr, false);
  // Painted again by each: the handler is installed once per painter.
  a.peintre->DrawStdHTMLCache(cellule, doc.get(), {}, nullptr, false);
  b.peintre->DrawStdHTMLCache(cellule, doc.get(), {}, nullptr, false);
  ASSERT_EQ(a.peintre->DocumentsHtmlDessines().size(), 1u);
  ASSERT_EQ(b.peintre->DocumentsHtmlDessines().size(), 1u);
  // One painter gone, the document freed: the other one forgets it too.
  a.peintre.reset();
  doc.reset();
  EXPECT_TRUE(b.peintre->DocumentsHtmlDessines().empty());
}
