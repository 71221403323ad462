// Scroll codes from real mouse input on the window system's scroll bar:
// an arrow gives a line and the end of the scroll, a click beside the thumb
// a page, a drag of the thumb tracking positions, the final position and the
// end; the same for a scroll box's own window bar, whose children follow.
// The range rules of SetParams and SetScrollInfo.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>
#include <utility>
#include <vector>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

using Codes = std::vector<std::pair<TScrollCode, int>>;

struct Defilements {
  Codes codes;
  void Sur(TObject*, TScrollCode code, int& position) { codes.emplace_back(code, position); }
};

// Presses at `from`, moves to `to` in a few steps, releases; points in the widget.
void Tirer(QWidget* w, QPoint from, QPoint to) {
  QWindow* window = w->window()->windowHandle();
  const QPoint a = w->mapTo(w->window(), from), b = w->mapTo(w->window(), to);
  essai_forms::GlisserDansFenetre(window, a, b);
}

void Clic(QWidget* w, QPoint at) {
  QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(w->window(), at));
  Pomper();
}

}  // namespace

TEST(Defilement, LignePageEtCurseurDonnentLeursCodes) {
  TForm fiche(nullptr);
  fiche.SetBounds(30, 30, 200, 300);
  auto* barre = new TScrollBar(&fiche);
  barre->SetParent(&fiche);
  barre->SetKind(sbVertical);
  barre->SetBounds(10, 10, 17, 200);
  barre->SetParams(0, 0, 100);
  barre->SetPageSize(10);
  barre->SetLargeChange(10);
  Defilements d;
  barre->OnScroll = TScrollEvent(&d, &Defilements::Sur);
  fiche.Show();
  Pomper();
  QScrollBar* q = qt::WidgetOf(barre)->findChild<QScrollBar*>();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->geometry(), QRect(0, 0, 17, 200));

  // The bottom arrow: a line, then the end of the scroll.
  Clic(q, QPoint(8, 195));
  EXPECT_EQ(d.codes, (Codes{{scLineDown, 1}, {scEndScroll, 1}}));
  EXPECT_EQ(barre->Position(), 1);
  // Below the thumb: a page.
  d.codes.clear();
  Clic(q, QPoint(8, 150));
  EXPECT_EQ(d.codes, (Codes{{scPageDown, 11}, {scEndScroll, 11}}));
  // The top arrow: a line up.
  d.codes.clear();
  Clic(q, QPoint(8, 4));
  EXPECT_EQ(d.codes, (Codes{{scLineUp, 10}, {scEndScroll, 10}}));

  // The thumb dragged down: tracking positions, then the position, then the end.
  d.codes.clear();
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
  const int y0 = pouce.center().y();
  Tirer(q, QPoint(8, y0), QPoint(8, y0 + 60));
  ASSERT_GE(d.codes.size(), 3u);
  for (size_t i = 0; i + 2 < d.codes.size(); ++i) EXPECT_EQ(d.codes[i].first, scTrack) << i;
  EXPECT_LT(d.codes.front().second, d.codes[d.codes.size() - 3].second) << "les positions suivies avancent";
  const int finale = d.codes[d.codes.size() - 3].second;
  EXPECT_EQ(d.codes[d.codes.size() - 2], std::make_pair(scPosition, finale));
  EXPECT_EQ(d.codes.back(), std::make_pair(scEndScroll, finale));
  EXPECT_EQ(barre->Position(), finale);
  EXPECT_LE(finale, 91) << "la dernière position est Max - PageSize + 1";

  // OnScroll may change the position it is given.
  struct Bride {
    void Sur(TObject*, TScrollCode, int& position) { position = std::min(position, 20); }
  } bride;
  barre->OnScroll = TScrollEvent(&bride, &Bride::Sur);
  Clic(q, QPoint(8, 195));
  EXPECT_EQ(barre->Position(), 20);
}

TEST(Defilement, LesReglesDesBornes) {
  TScrollBar barre(nullptr);
  barre.SetParams(5, 0, 50);
  EXPECT_EQ(barre.Position(), 5);
  // A page larger than the range, or a maximum under the minimum, is refused.
  EXPECT_THROW(barre.SetPageSize(52), EInvalidOperation);
  EXPECT_THROW(barre.SetParams(0, 10, 5), EInvalidOperation);
  barre.SetPageSize(11);
  barre.SetPosition(100);
  EXPECT_EQ(barre.Position(), 40) << "Max - PageSize + 1";
  barre.SetPosition(-3);
  EXPECT_EQ(barre.Position(), 0);
}

TEST(Defilement, LaBarreDeFenetreDUneBoiteDefilante) {
  TForm fiche(nullptr);
  fiche.SetBounds(30, 30, 300, 300);
  auto* boite = new TScrollBox(&fiche);
  boite->SetParent(&fiche);
  boite->SetBounds(0, 0, 200, 150);
  auto* bas = new TPanel(&fiche);
  bas->SetParent(boite);
  bas->SetBounds(0, 400, 50, 20);
  boite->VertScrollBar().SetIncrement(8);
  std::vector<std::pair<WPARAM, int>> messages;
  boite->WindowProc = [&, boite](TMessage& m) {
    if (m.Msg == WM_VSCROLL) messages.emplace_back(LoWord(m.WParam), HiWord(m.WParam));
    boite->WndProc(m);
  };
  fiche.Show();
  Pomper();
  ASSERT_TRUE(boite->WindowScrollBarShown(SB_VERT)) << "le contenu dépasse";
  EXPECT_EQ(boite->VertScrollBar().Range(), 420);
  EXPECT_EQ(boite->ClientWidth(), 200 - GetSystemMetrics(SM_CXVSCROLL, 96));
  TScrollInfo info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(boite->Handle(), SB_VERT, &info));
  // The library's figures: the range as maximum, one more than the client height as page.
  EXPECT_EQ(info.nMax, 420);
  EXPECT_EQ(info.nPage, static_cast<UINT>(boite->ClientHeight() + 1));
  // The bottom arrow of the window's bar: SB_LINEDOWN, SB_ENDSCROLL; the children move by Increment.
  const TRect r = boite->WindowScrollBarRect(SB_VERT);
  essai_forms::Cliquer(fiche.Controls(0), r.Left + 8, r.Bottom - 4);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].first, static_cast<WPARAM>(SB_LINEDOWN));
  EXPECT_EQ(messages[1].first, static_cast<WPARAM>(SB_ENDSCROLL));
  EXPECT_EQ(boite->VertScrollBar().Position(), 8);
  EXPECT_EQ(bas->Top(), 400 - 8);
  EXPECT_EQ(GetScrollPos(boite->Handle(), SB_VERT), 8);
  // SB_BOTTOM from code: the last position shows the bottom of the content.
  boite->Perform(WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(boite->VertScrollBar().Position(), 420 - boite->ClientHeight());
  EXPECT_EQ(bas->BoundsRect().Bottom, boite->ClientHeight());
}
