// The list panel's bar events on real input: every gesture of a bar's scroll
// bar tells OnBeforeScroll before the grid moves, and the release of the
// mouse button on it tells OnScrollBarMouseUp once, for an arrow, a page and
// a drag of the thumb alike; the wheel and the keys are no gesture of a bar.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;

namespace {

// What the panel told, with the grid's first row at that moment.
struct JournalBarresListe {
  TNVSkinListe* liste = nullptr;
  std::vector<int> avant;  // the top row at each OnBeforeScroll
  std::vector<int> fins;   // the top row at each OnScrollBarMouseUp
  void Avant(TObject* ASender) {
    EXPECT_EQ(ASender, liste);
    avant.push_back(liste->Liste()->TopRow());
  }
  void Fin(TObject* ASender) {
    EXPECT_EQ(ASender, liste);
    fins.push_back(liste->Liste()->TopRow());
  }
};

QPoint DansFenetre(QWidget* w, QPoint p) { return w->mapTo(w->window(), p); }

void ClicBarre(QScrollBar* q, QPoint p) {
  QTest::mouseClick(q->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, DansFenetre(q, p));
  Pomper();
}

}  // namespace

TEST(DefilementBarresSkinListe, UnRelachementSurLaBarreUnSeulEvenement) {
  essai_police::ChargerPoliceArdelFontEssai();
  forms::TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 500, 400);
  auto* liste = new TNVSkinListe(&fiche);
  liste->SetParent(&fiche);
  liste->SetBounds(0, 0, 400, 300);
  liste->SetColCount(3);
  liste->SetRowCount(60);
  JournalBarresListe j;
  j.liste = liste;
  liste->OnBeforeScroll = TNotifyListeEvent(&j, &JournalBarresListe::Avant);
  liste->OnScrollBarMouseUp = TNotifyListeEvent(&j, &JournalBarresListe::Fin);
  fiche.Show();
  Pomper();
  QWidget* w = forms::qt::WidgetOf(liste->AscenseurV()->ScrollBar());
  ASSERT_NE(w, nullptr);
  QScrollBar* q = w->findChild<QScrollBar*>();
  ASSERT_NE(q, nullptr);
  const int premiere = liste->Liste()->TopRow();

  // The lower arrow: told before the move (the old top row), then once at the release (the new one).
  ClicBarre(q, QPoint(q->width() / 2, q->height() - 4));
  EXPECT_EQ(j.avant, std::vector<int>{premiere});
  EXPECT_EQ(j.fins, std::vector<int>{premiere + 1});
  // Below the thumb: a page, one release.
  ClicBarre(q, QPoint(q->width() / 2, q->height() - 30));
  EXPECT_EQ(j.avant.size(), 2u);
  EXPECT_EQ(j.avant.back(), premiere + 1);
  ASSERT_EQ(j.fins.size(), 2u);
  EXPECT_GT(j.fins.back(), premiere + 2);

  // The thumb dragged up to the top: several moves told before, one release.
  QStyleOptionSlider opt;
  opt.initFrom(q);
  opt.subControls = QStyle::SC_All;
  opt.orientation = q->orientation();
  opt.minimum = q->minimum();
  opt.maximum = q->maximum();
  opt.sliderPosition = q->sliderPosition();
  opt.sliderValue = q->value();
  opt.singleStep = q->singleStep();
  opt.pageStep = q->pageStep();
  const QRect pouce = q->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, q);
  ASSERT_TRUE(pouce.isValid());
  const size_t avantTirer = j.avant.size();
  QWindow* fenetre = q->window()->windowHandle();
  const QPoint a = DansFenetre(q, pouce.center());
  const QPoint b = DansFenetre(q, QPoint(pouce.center().x(), 0));
  QTest::mousePress(fenetre, Qt::LeftButton, Qt::NoModifier, a);
  Pomper();
  for (int i = 1; i <= 4; ++i) {
    QTest::mouseMove(fenetre, a + (b - a) * i / 4);
    Pomper();
  }
  EXPECT_EQ(j.fins.size(), 2u) << "nothing while the button is down";
  QTest::mouseRelease(fenetre, Qt::LeftButton, Qt::NoModifier, b);
  Pomper();
  EXPECT_GT(j.avant.size(), avantTirer + 1);
  ASSERT_EQ(j.fins.size(), 3u);
  EXPECT_EQ(j.fins.back(), liste->FixedRows()) << "back at the top";

  // The wheel moves the grid without the bars: neither event.
  const size_t avants = j.avant.size();
  essai_forms::Molette(liste->Liste(), 20, 40, -120);
  EXPECT_GT(liste->Liste()->TopRow(), liste->FixedRows());
  EXPECT_EQ(j.avant.size(), avants);
  EXPECT_EQ(j.fins.size(), 3u);
}
