// The drag manager with real pointer input: the targets' enter, move, leave
// and drop in order, the source's end with its target, cancelling by
// Escape, the threshold, a drag object of the source's own, the cursor and
// the drag image following the pointer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ImgList.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

using JournalGlisser = std::vector<std::string>;

// Any state that is neither enter nor leave is logged as a move, "bouge".
const char* NomEtat(TDragState s) {
  switch (s) {
    case dsDragEnter: return "entre";
    case dsDragLeave: return "sort";
    default: return "bouge";
  }
}

// A panel that logs what the drag manager tells it.
class PanneauJournal : public TPanel {
 public:
  PanneauJournal(TComponent* owner, std::string nom, JournalGlisser& journal, bool accepte)
      : TPanel(owner), nom_(std::move(nom)), journal_(journal), accepte_(accepte) {}
  // Whatever the manager passed as source in the latest DragOver or DragDrop: the source control
  // itself, or the source's own drag object. Compared by address, not owned.
  TObject* derniereSource = nullptr;
  TPoint dernierPoint{-1, -1};
  // Set once and not reset by the panel, so it still shows after the drag object is gone.
  bool annulationVue = false;
  TDragImageList* images = nullptr;

  // The answer is the fixed accepte_ whatever the state or point, so a test knows in advance which
  // cursor and which ending to expect.
  void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override {
    journal_.push_back(nom_ + ":" + NomEtat(state));
    derniereSource = source;
    dernierPoint = {x, y};
    // An ordinary leave and a leave caused by cancelling carry the same state; Cancelling on the
    // current drag object tells them apart. The pointer is tested first because there may be no
    // current object.
    if (state == dsDragLeave && CurrentDragObject() && CurrentDragObject()->Cancelling) annulationVue = true;
    accept = accepte_;
  }
  void DragDrop(TObject* source, int x, int y) override {
    journal_.push_back(nom_ + ":depot");
    derniereSource = source;
    dernierPoint = {x, y};
  }
  void DragCanceled() override { journal_.push_back(nom_ + ":annule"); }
  // The cast gives null both for a null target and for one that is not a PanneauJournal, so "nil"
  // covers the two cases.
  void DoEndDrag(TObject* target, int, int) override {
    auto* t = dynamic_cast<PanneauJournal*>(target);
    journal_.push_back(nom_ + ":fin:" + (t ? t->nom_ : std::string("nil")));
  }
  TDragImageList* GetDragImages() override { return images; }

 private:
  std::string nom_;
  // One journal shared by the form's three panels, so the order of calls between source and
  // targets can be checked, not just the calls to one panel.
  JournalGlisser& journal_;
  bool accepte_;
};

// Consecutive repeats ("bouge" many times) as one.
JournalGlisser Compacte(const JournalGlisser& j) {
  // Drops a repeat only when it follows its equal: bouge, bouge, sort, bouge becomes bouge, sort,
  // bouge. Tests use it where the number of moves reported does not matter.
  JournalGlisser out;
  for (const std::string& e : j)
    if (out.empty() || out.back() != e) out.push_back(e);
  return out;
}

// A shown form with three panels 100 pixels wide, at x 10, 140 and 270. S is the source and
// refuses drops; A and B accept them. The 30 pixel gaps keep the panels from touching.
struct FicheGlisser {
  TForm fiche{nullptr};
  JournalGlisser journal;
  PanneauJournal* source;
  PanneauJournal* a;
  PanneauJournal* b;
  QWindow* fenetre = nullptr;
  FicheGlisser() {
    fiche.SetBounds(50, 50, 400, 200);
    source = Panneau("S", 10, false);
    a = Panneau("A", 140, true);
    b = Panneau("B", 270, true);
    fiche.Show();
    Pomper();
    // Taken after Show and Pomper, since a Qt widget has no window handle before its native window
    // is created.
    fenetre = qt::WindowOf(&fiche);
  }
  PanneauJournal* Panneau(const char* nom, int x, bool accepte) {
    auto* p = new PanneauJournal(&fiche, nom, journal, accepte);
    p->SetParent(&fiche);
    p->SetBounds(x, 20, 100, 100);
    return p;
  }
  // Goes from control to screen to window coordinates, because QTest sends the event to the form's
  // window. Finding the panel under the pointer is thus left to the code being tested.
  QPoint Point(TControl* c, int x, int y) const {
    const TPoint s = c->ClientToScreen({x, y});
    return fenetre->mapFromGlobal(QPoint(s.X, s.Y));
  }
  void Appuyer(TControl* c, int x, int y) {
    QTest::mousePress(fenetre, Qt::LeftButton, Qt::NoModifier, Point(c, x, y));
    Pomper();
  }
  void Deplacer(TControl* c, int x, int y) {
    QTest::mouseMove(fenetre, Point(c, x, y));
    Pomper();
  }
  void Relacher(TControl* c, int x, int y) {
    QTest::mouseRelease(fenetre, Qt::LeftButton, Qt::NoModifier, Point(c, x, y));
    Pomper();
  }
};

}  // namespace

TEST(GlisserDeposer, DeuxCiblesDansLOrdre) {
  FicheGlisser f;
  f.source->SetDragMode(dmAutomatic);
  f.Appuyer(f.source, 50, 50);
  ASSERT_TRUE(f.source->Dragging());
  // The automatic drag has begun on the press alone, without a move, and the pointer is still over
  // S, whose accepte_ is false.
  EXPECT_EQ(CurrentDragCursor(), crNoDrop) << "la source n'accepte pas";
  f.Deplacer(f.a, 20, 20);
  f.Deplacer(f.a, 30, 40);
  EXPECT_EQ(CurrentDragCursor(), crDrag);
  EXPECT_EQ(f.a->derniereSource, f.source) << "un objet fait par le gestionnaire : la source est le contrôle";
  EXPECT_EQ(f.a->dernierPoint, (TPoint{30, 40}));
  f.Deplacer(f.b, 10, 10);
  f.Deplacer(f.b, 60, 70);
  f.Relacher(f.b, 60, 70);
  // The target is told of the leave before the drop, and the source hears of the end last, with
  // the target that took the drop.
  EXPECT_EQ(Compacte(f.journal),
            (JournalGlisser{"S:entre", "S:bouge", "S:sort", "A:entre", "A:bouge", "A:sort", "B:entre", "B:bouge",
                            "B:sort", "B:depot", "S:fin:B"}));
  EXPECT_EQ(f.b->dernierPoint, (TPoint{60, 70}));
  EXPECT_FALSE(f.source->Dragging());
  EXPECT_FALSE(DragManagerActive());
  EXPECT_EQ(CurrentDragCursor(), crDefault);

  // Dropped on a target that refuses: no drop, the source's end without a target.
  f.journal.clear();
  f.Appuyer(f.source, 50, 50);
  f.Deplacer(f.source, 80, 60);
  f.Relacher(f.source, 80, 60);
  EXPECT_EQ(Compacte(f.journal), (JournalGlisser{"S:entre", "S:bouge", "S:sort", "S:annule", "S:fin:nil"}));
}

TEST(GlisserDeposer, EchapTermineSansCible) {
  FicheGlisser f;
  f.source->SetDragMode(dmAutomatic);
  f.Appuyer(f.source, 50, 50);
  f.Deplacer(f.a, 50, 50);
  // Cleared once A has been entered, so the exact comparison below holds only what Escape causes.
  f.journal.clear();
  essai_forms::Touche(Qt::Key_Escape);
  EXPECT_EQ(f.journal, (JournalGlisser{"A:sort", "S:annule", "S:fin:nil"}));
  EXPECT_TRUE(f.a->annulationVue);
  EXPECT_FALSE(DragManagerActive());
  // The pointer goes on and the button comes up: nothing more for the targets.
  f.journal.clear();
  f.Deplacer(f.b, 10, 10);
  f.Relacher(f.b, 10, 10);
  EXPECT_TRUE(f.journal.empty());
}

TEST(GlisserDeposer, SeuilEtObjetPropre) {
  FicheGlisser f;
  // A manual drag that waits for 5 pixels of movement.
  struct Debut {
    PanneauJournal* source;
    // False asks for a deferred start: Dragging() is already true after the press, yet no target
    // hears anything until the threshold is passed.
    void Sur(TObject*, TMouseButton, TShiftState, int, int) { source->BeginDrag(false); }
  } debut{f.source};
  f.source->OnMouseDown = TMouseEvent(&debut, &Debut::Sur);
  f.Appuyer(f.source, 50, 50);
  ASSERT_TRUE(f.source->Dragging());
  // 3 pixels across and 2 down, both under 5.
  f.Deplacer(f.source, 53, 52);
  EXPECT_TRUE(f.journal.empty()) << "sous le seuil";
  f.Relacher(f.source, 53, 52);
  // No target was entered, so there is no leave to log, but the source still gets its cancel and
  // its end.
  EXPECT_EQ(f.journal, (JournalGlisser{"S:annule", "S:fin:nil"}));
  EXPECT_FALSE(DragManagerActive());

  // Past the threshold it starts; a drag object of the source's own is what targets see.
  class ObjetPropre : public TDragControlObject {
   public:
    using TDragControlObject::TDragControlObject;
    bool fini = false;
    bool accepte = false;
    void Finished(TObject* target, int x, int y, bool accepted) override {
      fini = true;
      accepte = accepted;
      // The base is called too, so that recording the result does not replace its own handling of
      // the end.
      TDragControlObject::Finished(target, x, y, accepted);
    }
  };
  // A local of the test, so fini and accepte can still be read once the drag is over.
  ObjetPropre objet(f.source);
  struct Fournit {
    TDragObject* objet;
    void Sur(TObject*, TDragObject*& o) { o = objet; }
  } fournit{&objet};
  f.source->OnStartDrag = TStartDragEvent(&fournit, &Fournit::Sur);
  f.journal.clear();
  f.Appuyer(f.source, 50, 50);
  // 7 pixels across, past the threshold of 5.
  f.Deplacer(f.source, 57, 50);
  EXPECT_EQ(Compacte(f.journal), (JournalGlisser{"S:entre", "S:bouge"}));
  f.Deplacer(f.a, 10, 10);
  // The targets receive the object supplied through OnStartDrag, where the first test saw the
  // source control.
  EXPECT_EQ(f.a->derniereSource, &objet);
  f.Relacher(f.a, 10, 10);
  EXPECT_TRUE(objet.fini);
  EXPECT_TRUE(objet.accepte);
  EXPECT_EQ(f.journal.back(), "S:fin:A");
  // EndDrag by code drops where the pointer is.
  f.journal.clear();
  // Without these handlers the press starts nothing, and the BeginDrag(true) below starts the drag
  // at once, with no threshold.
  f.source->OnMouseDown = TMouseEvent();
  f.source->OnStartDrag = TStartDragEvent();
  f.Appuyer(f.source, 50, 50);
  f.source->BeginDrag(true);
  f.Deplacer(f.b, 30, 30);
  f.source->EndDrag(true);
  EXPECT_EQ(f.journal.back(), "S:fin:B");
  // EndDrag came while the button was still down; this release only balances the press.
  f.Relacher(f.b, 30, 30);
}

TEST(GlisserDeposer, ImageSuitLePointeur) {
  FicheGlisser f;
  TDragImageList images(nullptr);
  images.SetSize(16, 12);
  TBitmap image;
  image.SetPixelFormat(pf32bit);
  image.SetSize(16, 12);
  image.Canvas().Brush().Color = clRed;
  image.Canvas().FillRect(TRect{0, 0, 16, 12});
  ASSERT_EQ(images.Add(image, nullptr), 0);
  // Image 0 with its hot spot at (4, 3): for a pointer at screen (100, 80) the image covers (96,
  // 77) to (112, 89).
  ASSERT_TRUE(images.SetDragImage(0, 4, 3));
  f.source->images = &images;
  f.source->SetDragMode(dmAutomatic);
  // The image shows over targets that display it.
  f.b->SetControlStyle(f.b->ControlStyle() + TControlStyle{csDisplayDragImage});
  f.source->SetControlStyle(f.source->ControlStyle() + TControlStyle{csDisplayDragImage});
  f.Appuyer(f.source, 50, 50);
  const TPoint p0 = f.source->ClientToScreen({50, 50});
  EXPECT_TRUE(images.Dragging());
  EXPECT_EQ(images.DragImageRect(), TRect::Bounds(p0.X - 4, p0.Y - 3, 16, 12));
  // A has no csDisplayDragImage, so the image hides here and must come back over B.
  f.Deplacer(f.a, 20, 20);
  EXPECT_FALSE(images.Dragging()) << "A n'affiche pas l'image";
  for (TPoint p : {TPoint{10, 10}, TPoint{40, 25}, TPoint{70, 80}}) {
    f.Deplacer(f.b, p.X, p.Y);
    const TPoint s = f.b->ClientToScreen(p);
    const TRect attendu = TRect::Bounds(s.X - 4, s.Y - 3, 16, 12);
    EXPECT_EQ(images.DragImageRect(), attendu);
    // The image's own window is there on the screen.
    bool fenetreVue = false;
    // Looks for the real top-level window by its object name, since DragImageRect alone would not
    // prove that something is displayed there.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("nv_image_glisser") && w->isVisible())
        fenetreVue = w->geometry() == QRect(attendu.Left, attendu.Top, 16, 12);
    EXPECT_TRUE(fenetreVue);
  }
  EXPECT_EQ(images.DragCursor(), crDrag);
  f.Relacher(f.b, 70, 80);
  EXPECT_FALSE(images.Dragging());
  EXPECT_EQ(images.DragImageRect(), TRect{});
}
