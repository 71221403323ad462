// An HTML viewer with its layout debugger open: the element a node stands for
// brought into sight only when out of it and outlined on the viewer (red a
// block, lime an inline); "Navigation automatique", enabled only while the
// debugger is open, making the debugger follow the mouse; and the source memo
// reached through its factory ("Voir le source" applied back to the viewer,
// "Extraire le texte").
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "application/settings/OptionsLibrairies.h"
#include "assistance/developer/HtmlTVDebugger.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/richedit/NVHTMLMemoDebug.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "grid/InitialisationGrid.h"
#include "listparts/tree/NVTreeviewListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/html/EssaiHtmlControles.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

String Lignes(StringView APrefixe, int n) {
  String s;
  for (int i = 0; i < n; ++i) s += u"<p id=\"" + String(APrefixe) + IntToStr(i) + u"\">Ligne " + IntToStr(i) + u"</p>";
  return s;
}

// A viewer of a long document, a paragraph with a word in a span half way,
// and the debugger's factories stored while the scene lives.
struct SceneNavigation {
  SceneNavigation() {
    InitialiserGrid();
    DefinirInstanciateurTVDebugger(New<TInstanciateurTVDebugger>().get());
    fiche.SetBounds(60, 60, 560, 360);
    viewer = new TNVHTMLViewer(&fiche);
    viewer->SetParent(&fiche);
    viewer->SetBounds(10, 10, 400, 240);
    viewer->SetHTML(Lignes(u"a", 40) + u"<p id=\"milieu\">Au milieu <span id=\"mot\">mot</span> ici</p>" +
                    Lignes(u"b", 40));
    fiche.Show();
    essai_forms::Pomper();
    viewer->Zone()->Repaint();
    essai_forms::Pomper();
  }
  ~SceneNavigation() {
    viewer->SetHTML(u"");
    DefinirInstanciateurTVDebugger(nullptr);
    DefinirInstanciateurMemoDebugger(nullptr);
    FinaliserGrid();
  }
  TNVHtmlDebugger* Ouvrir() {
    viewer->BasculerDebugger();
    return dynamic_cast<TNVHtmlDebugger*>(viewer->FicheDebugger());
  }
  THtmlContent* Element(StringView id) {
    for (THtmlContent* n : viewer->Document().FlatChildNodes)
      if (n->FId == id) return n;
    ADD_FAILURE() << "pas d'élément " << ToUtf8(id);
    return nullptr;
  }
  // The element's node selected as a person does (the node change runs).
  void Selectionner(TNVHtmlDebugger* d, THtmlContent* e) {
    d->TVDebug()->SelectionnerNoeud(d->TVDebug()->NoeudDeData(e));
    essai_forms::Pomper();
  }
  // Whether the viewer shows the colour on the left edge of r (document coordinates).
  bool BordGauche(const TRect& r, QRgb ACouleur) {
    viewer->Zone()->Repaint();
    essai_forms::Pomper();
    const QImage image = qt::Capture(viewer).convertToFormat(QImage::Format_RGB32);
    const TPoint haut = viewer->Zone()->ClientToScreen(TPoint{r.Left, (r.Top + r.Bottom) / 2});
    const TPoint p = viewer->ScreenToClient(haut);
    for (int x = p.X - 1; x <= p.X + 2; ++x)
      if (x >= 0 && x < image.width() && p.Y >= 0 && p.Y < image.height() &&
          (image.pixel(x, p.Y) & 0xFFFFFF) == (ACouleur & 0xFFFFFF))
        return true;
    return false;
  }
  TForm fiche{nullptr};
  TNVHTMLViewer* viewer = nullptr;
};

}  // namespace

TEST(NavigationDebugger, TheSelectedElementIsBroughtIntoSightOnlyWhenOutOfItAndOutlined) {
  SceneNavigation s;
  TNVHtmlDebugger* d = s.Ouvrir();
  ASSERT_NE(d, nullptr);
  // Drawn within the visible range: the viewer stays where it is.
  THtmlContent* a2 = s.Element(u"a2");
  ASSERT_FALSE(a2->FRects.empty());
  s.Selectionner(d, a2);
  EXPECT_EQ(s.viewer->ScrollPosition(), 0);
  EXPECT_EQ(s.viewer->ElementDebugger(), a2);
  EXPECT_TRUE(s.BordGauche(a2->FRects.front(), qRgb(255, 0, 0))) << "un bloc encadré de rouge";
  // Out of sight: 20 pixels above its top.
  THtmlContent* milieu = s.Element(u"milieu");
  ASSERT_FALSE(milieu->FRects.empty());
  const int haut = milieu->FRects.front().Top;
  ASSERT_GT(haut, s.viewer->ClientHeight());
  s.Selectionner(d, milieu);
  EXPECT_EQ(s.viewer->ScrollPosition(), haut - 20);
  // An inline of the same line, now in sight: no scrolling, a lime frame.
  THtmlContent* mot = s.Element(u"mot");
  s.Selectionner(d, mot);
  EXPECT_EQ(s.viewer->ScrollPosition(), haut - 20);
  EXPECT_EQ(s.viewer->ElementDebugger(), mot);
  // A span has no rectangles of its own (its text has): its zone is outlined.
  EXPECT_TRUE(s.BordGauche(mot->ZoneRect(), qRgb(0, 255, 0))) << "un inline encadré de vert";
  // Closed, the debugger leaves nothing outlined.
  s.viewer->BasculerDebugger();
  EXPECT_EQ(s.viewer->ElementDebugger(), nullptr);
  EXPECT_FALSE(s.BordGauche(mot->ZoneRect(), qRgb(0, 255, 0)));
}

TEST(NavigationDebugger, AutomaticNavigationFollowsTheMouseOnlyWhileTickedAndTheDebuggerOpen) {
  SceneNavigation s;
  const bool avant = OptionsLibrairies.debug;
  OptionsLibrairies.debug = true;
  std::vector<essai_forms::ElementMenuOuvert> vus;
  const auto itemNavigation = [&] {
    for (const auto& e : vus)
      if (e.texte == u"Navigation automatique") return e;
    ADD_FAILURE() << "pas d'élément Navigation automatique";
    return essai_forms::ElementMenuOuvert{};
  };
  // No debugger: the item is disabled.
  essai_forms::PendantLeProchainMenu([&] {
    vus = essai_forms::MenuOuvert();
    EndMenu();
  });
  essai_forms::Cliquer(s.viewer->Zone(), 20, 10, Qt::RightButton);
  EXPECT_FALSE(itemNavigation().actif);

  TNVHtmlDebugger* d = s.Ouvrir();
  ASSERT_NE(d, nullptr);
  TNVTreeviewListe* tv = d->TVDebug();
  THtmlContent* a1 = s.Element(u"a1");
  THtmlContent* a4 = s.Element(u"a4");
  const TRect r1 = a1->FRects.front(), r4 = a4->FRects.front();
  // Not ticked: the element under the mouse is outlined, the tree stays.
  const uint32_t avantSurvol = tv->NoeudFocused();
  essai_html_controles::Survoler(s.viewer->Zone(), r1.Left + 2, (r1.Top + r1.Bottom) / 2);
  EXPECT_NE(s.viewer->ElementSurvoleDebugger(), nullptr);
  EXPECT_EQ(tv->NoeudFocused(), avantSurvol);
  // Ticked from the menu, where it is now enabled: the tree follows the mouse.
  essai_forms::PendantLeProchainMenu([&] {
    vus = essai_forms::MenuOuvert();
    essai_forms::ChoisirDansLeMenuOuvert(u"Navigation automatique");
  });
  essai_forms::Cliquer(s.viewer->Zone(), 20, 10, Qt::RightButton);
  EXPECT_TRUE(itemNavigation().actif);
  ASSERT_TRUE(s.viewer->NavigationAutomatique());
  essai_html_controles::Survoler(s.viewer->Zone(), r4.Left + 2, (r4.Top + r4.Bottom) / 2);
  THtmlContent* survole = s.viewer->ElementSurvoleDebugger();
  ASSERT_NE(survole, nullptr);
  EXPECT_TRUE(survole == a4 || survole->FParent == a4) << ToUtf8(survole->TypeToString());
  EXPECT_EQ(tv->NoeudFocused(), tv->NoeudDeData(survole));
  // Closed, the debugger takes the tick and the outline with it.
  s.viewer->BasculerDebugger();
  EXPECT_FALSE(s.viewer->NavigationAutomatique());
  EXPECT_EQ(s.viewer->ElementSurvoleDebugger(), nullptr);
  essai_forms::PendantLeProchainMenu([&] {
    vus = essai_forms::MenuOuvert();
    EndMenu();
  });
  essai_forms::Cliquer(s.viewer->Zone(), 20, 10, Qt::RightButton);
  EXPECT_FALSE(itemNavigation().actif);
  OptionsLibrairies.debug = avant;
}

TEST(NavigationDebugger, TheSourceMemoComesFromItsFactory) {
  SceneNavigation s;
  s.viewer->SetHTML(u"<p id=\"p\">Premier <b>texte</b></p>");
  essai_forms::Pomper();
  // Without the factory, nothing opens (a modal window would block here).
  s.viewer->VoirSource();
  s.viewer->ExtraireTexte(TPoint{4, 4});

  DefinirInstanciateurMemoDebugger(New<TInstanciateurMemoDebugger>().get());
  // The factory's memo: a source memo owned by the given owner.
  {
    TComponent proprietaire(nullptr);
    RefPtr<IHTMLMemoDebug> memo = InstanciateurMemoDebugger()->Instancier(&proprietaire);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(proprietaire.ComponentCount(), 1);
    EXPECT_NE(dynamic_cast<TNVHTMLMemoDebug*>(proprietaire.Components(0)), nullptr);
  }
  // "Voir le source": the document's source, edited and applied back to the viewer.
  essai_dialogues::ActeurModalImbrique acteur;
  String vu;
  acteur.Pendant([&](TCustomForm* f) {
    auto* source = dynamic_cast<TShowSourceForm*>(f);
    ASSERT_NE(source, nullptr);
    vu = source->Memo->Text();
    source->Memo->SetText(u"<p id=\"nouveau\">Nouveau</p>");
    essai_forms::Cliquer(source->BtnApply, 5, 5);
    f->SetModalResult(mrCancel);
  });
  s.viewer->VoirSource();
  EXPECT_NE(vu.find(u"Premier"), String::npos) << ToUtf8(vu);
  EXPECT_EQ(s.viewer->Document().HTMLString(), u"<p id=\"nouveau\">Nouveau</p>");
  essai_forms::Pomper();
  // "Extraire le texte": the text of the node under the point.
  THtmlContent* p = s.Element(u"nouveau");
  ASSERT_NE(p, nullptr);
  const TRect r = p->ZoneRect();
  acteur.Pendant([&](TCustomForm* f) {
    auto* source = dynamic_cast<TShowSourceForm*>(f);
    ASSERT_NE(source, nullptr);
    vu = source->Memo->Text();
    f->SetModalResult(mrCancel);
  });
  s.viewer->ExtraireTexte(TPoint{r.Left + 2, (r.Top + r.Bottom) / 2});
  EXPECT_NE(vu.find(u"Nouveau"), String::npos) << ToUtf8(vu);
}
