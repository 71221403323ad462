// The HTML layout debugger: the element tree of a viewer's document, the
// flagging of the elements drawn elsewhere than laid out (a table cell only
// moved or only widened is not flagged, one grown taller is), check boxes
// that a click never changes, and its factory.
#include <gtest/gtest.h>

#include <memory>

#include "assistance/developer/HtmlTVDebugger.h"
#include "controls/html/NVHTMLViewer.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "listparts/tree/NVTreeviewListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/RichEdit.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

struct Grille {
  Grille() { InitialiserGrid(); }
  ~Grille() { FinaliserGrid(); }
};

struct SceneDebugger {
  Grille grille;
  TForm fiche{nullptr};
  TNVHTMLViewer* viewer;
  std::unique_ptr<TNVHtmlDebugger> debugger;
  SceneDebugger() {
    fiche.SetBounds(100, 100, 640, 480);
    viewer = new TNVHTMLViewer(&fiche);
    viewer->SetParent(&fiche);
    viewer->SetBounds(10, 10, 500, 300);
    viewer->SetHTML(
        u"<p id=\"p\">Avant</p><table><tr><td id=\"bouge\">A</td><td id=\"large\">B</td>"
        u"<td id=\"haut\">C</td><td id=\"pareil\">D</td></tr></table>");
    fiche.Show();
    essai_forms::Pomper();
    debugger = std::make_unique<TNVHtmlDebugger>(nullptr, viewer);
  }
  THtmlContent* Element(StringView id) {
    for (THtmlContent* n : viewer->Document().FlatChildNodes)
      if (n->FId == id) return n;
    ADD_FAILURE() << "pas d'élément " << ToUtf8(id);
    return nullptr;
  }
  // Laid out at `calc`, drawn at `dessin`.
  void Rectangles(StringView id, TRect calc, TRect dessin) {
    THtmlContent* e = Element(id);
    e->FCalcRects = {calc};
    e->FRects = {dessin};
  }
  TypeTreeNode Noeud(StringView id) {
    return debugger->TVDebug()->GetNoeud(debugger->TVDebug()->NoeudDeData(Element(id)));
  }
};

}  // namespace

TEST(HtmlTVDebugger, OnlyCellsGrownTallerAndOtherElementsDrawnElsewhereAreFlagged) {
  SceneDebugger s;
  s.Rectangles(u"p", {0, 0, 100, 20}, {0, 4, 100, 24});          // moved: flagged (not a cell)
  s.Rectangles(u"bouge", {0, 30, 50, 50}, {8, 36, 58, 56});      // moved: not flagged
  s.Rectangles(u"large", {50, 30, 100, 50}, {50, 30, 130, 50});  // widened: not flagged
  s.Rectangles(u"haut", {100, 30, 150, 50}, {100, 30, 150, 64}); // taller: flagged
  s.Rectangles(u"pareil", {150, 30, 200, 50}, {150, 30, 200, 50});
  EXPECT_TRUE(DifferenceAMarquer(s.Element(u"p")));
  EXPECT_FALSE(DifferenceAMarquer(s.Element(u"bouge")));
  EXPECT_FALSE(DifferenceAMarquer(s.Element(u"large")));
  EXPECT_TRUE(DifferenceAMarquer(s.Element(u"haut")));
  EXPECT_FALSE(DifferenceAMarquer(s.Element(u"pareil")));

  s.debugger->Remplir();
  // The root is the document, every element below its parent.
  const uint32_t racine = s.debugger->TVDebug()->PremierNoeud();
  EXPECT_EQ(s.debugger->TVDebug()->GetNoeud(racine).Data, static_cast<TObject*>(&s.viewer->Document()));
  EXPECT_EQ(s.debugger->TVDebug()->NombreNoeuds(), static_cast<int32_t>(s.viewer->Document().FlatChildNodes.size()) + 1);
  s.debugger->MarquerDifferences();
  for (const char16_t* id : {u"p", u"haut"}) {
    EXPECT_TRUE(s.Noeud(id).Checked) << ToUtf8(id);
    EXPECT_EQ(s.Noeud(id).FontColor, 0x0000FF) << ToUtf8(id);
  }
  for (const char16_t* id : {u"bouge", u"large", u"pareil"}) {
    EXPECT_FALSE(s.Noeud(id).Checked) << ToUtf8(id);
    EXPECT_EQ(s.Noeud(id).CheckType, ncNone) << ToUtf8(id);
  }
  // The last flagged node in node order stays selected.
  const uint32_t haut = s.debugger->TVDebug()->NoeudDeData(s.Element(u"haut"));
  EXPECT_EQ(s.debugger->TVDebug()->GetNoeudsSelectionnes(), std::vector<uint32_t>{haut});
  // The selected element's rectangles in the memo.
  s.debugger->TVDebugChange(nullptr, haut, s.Noeud(u"haut"));
  EXPECT_NE(s.debugger->Memo()->Text().find(u"Calc rect [100,30,150,50] 50x20\r\nDraw rect [100,30,150,64] 50x34"),
            String::npos)
      << ToUtf8(s.debugger->Memo()->Text());
}

TEST(HtmlTVDebugger, ACheckBoxNeverChangesOnClick) {
  SceneDebugger s;
  s.Rectangles(u"haut", {100, 30, 150, 50}, {100, 30, 150, 64});
  s.debugger->Remplir();
  s.debugger->MarquerDifferences();
  s.debugger->SetBounds(100, 100, 520, 480);
  s.debugger->Show();
  essai_forms::Pomper();
  TNVTreeviewListe* tv = s.debugger->TVDebug();
  const uint32_t haut = tv->NoeudDeData(s.Element(u"haut"));
  tv->MontrerNoeud(haut);
  essai_forms::Pomper();
  // A click on the node's check box.
  TNorvaneListe* grille = tv->Liste();
  const int ligne = grille->FixedRows() + tv->LigneDeNoeud(haut) - 1;
  TypeInfoCumul cumul;
  TypeInfosCell infos;
  ASSERT_TRUE(grille->LireInfosCumul(0, ligne, cumul, infos));
  const TRect cellule = grille->CellRect(0, ligne, true);
  const auto cliquerCoche = [&] {
    essai_forms::Cliquer(grille, grille->GetDecalageCumul(cumul) + tv->TailleCoche() / 2,
                         (cellule.Top + cellule.Bottom) / 2);
    essai_forms::Pomper();
  };
  cliquerCoche();
  EXPECT_TRUE(tv->GetNoeud(haut).Checked);
  // The same click does reach the box of a tree that lets it (so the one above was refused).
  tv->OnNodeChecking = nullptr;
  cliquerCoche();
  EXPECT_FALSE(tv->GetNoeud(haut).Checked);
  s.debugger->Hide();
}

TEST(HtmlTVDebugger, TheFactoryMakesADebuggerOfAViewerOnly) {
  SceneDebugger s;
  EXPECT_EQ(InstanciateurTVDebugger(), nullptr);
  DefinirInstanciateurTVDebugger(New<TInstanciateurTVDebugger>().get());
  ASSERT_NE(InstanciateurTVDebugger(), nullptr);
  RefPtr<IHtmlTVDebugger> d = InstanciateurTVDebugger()->Instancier(s.viewer);
  ASSERT_NE(d, nullptr);
  // The window belongs to the viewer's form.
  EXPECT_EQ(d->GetFiche()->Owner(), &s.fiche);
  EXPECT_THROW(InstanciateurTVDebugger()->Instancier(&s.fiche), EInvalidCast);
  DefinirInstanciateurTVDebugger(nullptr);
  EXPECT_EQ(InstanciateurTVDebugger(), nullptr);
}

TEST(HtmlTVDebugger, TheViewersItemOpensAndClosesItThroughTheFactory) {
  SceneDebugger s;
  s.debugger.reset();
  // Without a factory the item does nothing.
  s.viewer->BasculerDebugger();
  EXPECT_EQ(s.viewer->FicheDebugger(), nullptr);
  DefinirInstanciateurTVDebugger(New<TInstanciateurTVDebugger>().get());
  s.viewer->BasculerDebugger();
  auto* d = dynamic_cast<TNVHtmlDebugger*>(s.viewer->FicheDebugger());
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->Visible());
  EXPECT_EQ(d->Viewer(), s.viewer);
  EXPECT_EQ(d->TVDebug()->NombreNoeuds(), static_cast<int32_t>(s.viewer->Document().FlatChildNodes.size()) + 1);
  d->SetBounds(140, 120, 480, 420);
  const int largeur = d->Width();
  // Closed by the user: it frees itself and the next one opens where it was.
  d->Close();
  essai_forms::Pomper();
  EXPECT_EQ(s.viewer->FicheDebugger(), nullptr);
  s.viewer->BasculerDebugger();
  ASSERT_NE(s.viewer->FicheDebugger(), nullptr);
  EXPECT_EQ(s.viewer->FicheDebugger()->Left(), 140);
  EXPECT_EQ(s.viewer->FicheDebugger()->Top(), 120);
  EXPECT_EQ(s.viewer->FicheDebugger()->Width(), largeur);
  // A new document closes it; so does the item.
  s.viewer->SetHTML(u"<p>Autre</p>");
  EXPECT_EQ(s.viewer->FicheDebugger(), nullptr);
  s.viewer->BasculerDebugger();
  ASSERT_NE(s.viewer->FicheDebugger(), nullptr);
  s.viewer->BasculerDebugger();
  EXPECT_EQ(s.viewer->FicheDebugger(), nullptr);
  DefinirInstanciateurTVDebugger(nullptr);
}

namespace {

void CapturerDebugger(bool ASombre, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  essai_police::ChargerPoliceArdelFontEssai();
  SceneDebugger s;
  s.Rectangles(u"haut", {100, 30, 150, 50}, {100, 30, 150, 64});
  s.debugger->Remplir();
  s.debugger->TVDebug()->DeployerNoeud(s.debugger->TVDebug()->PremierNoeud(), true);
  s.debugger->MarquerDifferences();
  essai_controls::CapturerFiche(s.debugger.get(), ANom);
}

}  // namespace

TEST(CapturesHtmlTVDebugger, Fenetre) { CapturerDebugger(false, "debugger-html"); }
TEST(CapturesHtmlTVDebugger, FenetreSombre) { CapturerDebugger(true, "debugger-html-sombre"); }
