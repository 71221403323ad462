// The move of a form by the mouse (WM_SYSCOMMAND with SC_MOVE | 2 from a
// press): offscreen the form follows the pointer's travel until the
// release, Escape puts it back, and the controls see none of the moves.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <vector>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// A form whose panel starts the move on a left press, and notes the mouse
// messages the panel receives.
class FicheDeplacable : public TForm {
 public:
  TPanel* poignee;
  int mouvementsPoignee = 0;
  int relachementsPoignee = 0;
  FicheDeplacable() : TForm(nullptr) {
    SetBounds(100, 100, 300, 200);
    poignee = new TPanel(this);
    poignee->SetParent(this);
    poignee->SetBounds(0, 0, 300, 40);
    poignee->OnMouseDown = TMouseEvent(this, &FicheDeplacable::Presse);
    poignee->OnMouseMove = TMouseMoveEvent(this, &FicheDeplacable::Bouge);
    poignee->OnMouseUp = TMouseEvent(this, &FicheDeplacable::Relache);
  }
  void Presse(TObject*, TMouseButton b, TShiftState, int, int) {
    if (b != mbLeft) return;
    ReleaseCapture();
    Perform(WM_SYSCOMMAND, SC_MOVE | 2, 0);
  }
  void Bouge(TObject*, TShiftState, int, int) { ++mouvementsPoignee; }
  void Relache(TObject*, TMouseButton, TShiftState, int, int) { ++relachementsPoignee; }
};

// The pointer at a screen point, as a real pointer: the window's own
// coordinates computed where the window stands now.
QPoint LocalDe(QWindow* w, QPoint ecran) { return w->mapFromGlobal(ecran); }

}  // namespace

TEST(DeplacementSouris, LaFicheSuitLaCourseDuPointeurJusquAuRelachement) {
  FicheDeplacable f;
  f.Show();
  Pomper();
  QWindow* w = qt::WindowOf(&f);
  ASSERT_NE(w, nullptr);
  const TRect place = f.BoundsRect();
  const TPoint depart = f.poignee->ClientToScreen({20, 20});
  const QPoint d(depart.X, depart.Y);
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, LocalDe(w, d));
  Pomper();
  f.mouvementsPoignee = 0;
  struct Pas {
    int dx, dy;
  };
  for (const Pas p : {Pas{10, 5}, Pas{30, 15}, Pas{-20, 60}}) {
    QTest::mouseMove(w, LocalDe(w, d + QPoint(p.dx, p.dy)));
    Pomper();
    EXPECT_EQ(f.Left(), place.Left + p.dx) << p.dx;
    EXPECT_EQ(f.Top(), place.Top + p.dy) << p.dy;
  }
  EXPECT_EQ(f.Width(), place.Width());
  EXPECT_EQ(f.Height(), place.Height());
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, LocalDe(w, d + QPoint(-25, 70)));
  Pomper();
  EXPECT_EQ(f.BoundsRect(), place.Offset(-25, 70)) << "la dernière course au relâchement";
  EXPECT_EQ(f.mouvementsPoignee, 0) << "les déplacements sont ceux de la fiche";
  EXPECT_EQ(f.relachementsPoignee, 0);
  // Over: the pointer moves alone again.
  const TPoint ici = f.poignee->ClientToScreen({50, 20});
  QTest::mouseMove(w, LocalDe(w, QPoint(ici.X, ici.Y) + QPoint(40, 5)));
  Pomper();
  EXPECT_EQ(f.BoundsRect(), place.Offset(-25, 70));
  EXPECT_GT(f.mouvementsPoignee, 0);
}

TEST(DeplacementSouris, EchapRemetLaFicheEnPlace) {
  FicheDeplacable f;
  f.Show();
  Pomper();
  const TRect place = f.BoundsRect();
  QWindow* w = qt::WindowOf(&f);
  const TPoint depart = f.poignee->ClientToScreen({20, 20});
  const QPoint d(depart.X, depart.Y);
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, LocalDe(w, d));
  Pomper();
  QTest::mouseMove(w, LocalDe(w, d + QPoint(50, 50)));
  Pomper();
  EXPECT_EQ(f.Left(), place.Left + 50);
  QTest::keyClick(w, Qt::Key_Escape);
  Pomper();
  EXPECT_EQ(f.BoundsRect(), place);
  QTest::mouseMove(w, LocalDe(w, d + QPoint(80, 80)));
  Pomper();
  EXPECT_EQ(f.BoundsRect(), place) << "le déplacement est fini";
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, LocalDe(w, d + QPoint(80, 80)));
  Pomper();
  EXPECT_EQ(f.BoundsRect(), place);
}

TEST(DeplacementSouris, SansBoutonEnfonceOuAutreCommandeRienNeBouge) {
  FicheDeplacable f;
  f.Show();
  Pomper();
  QWindow* w = qt::WindowOf(&f);
  const TRect place = f.BoundsRect();
  // From code, no button held: the move ends before it starts.
  f.Perform(WM_SYSCOMMAND, SC_MOVE | 2, 0);
  const TPoint p = f.poignee->ClientToScreen({20, 20});
  QTest::mouseMove(w, LocalDe(w, QPoint(p.X + 30, p.Y + 30)));
  Pomper();
  EXPECT_EQ(f.BoundsRect(), place);
  // The keyboard's move (SC_MOVE alone) is not the mouse's.
  f.poignee->OnMouseDown = TMouseEvent();
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, LocalDe(w, QPoint(p.X, p.Y)));
  Pomper();
  f.Perform(WM_SYSCOMMAND, SC_MOVE, 0);
  QTest::mouseMove(w, LocalDe(w, QPoint(p.X + 30, p.Y + 30)));
  Pomper();
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, LocalDe(w, QPoint(p.X + 30, p.Y + 30)));
  Pomper();
  EXPECT_EQ(f.BoundsRect(), place);
}
