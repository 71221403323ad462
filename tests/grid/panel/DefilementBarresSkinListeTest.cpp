// The list panel's bar events on real input: every gesture of a bar's scroll
// bar tells OnBeforeScroll before the grid moves, and the release of the
// mouse button on it tells OnScrollBarMouseUp once, for an arrow, a page and
// a drag of the thumb alike; the wheel and the keys are no gesture of a bar.
// A bar with nothing to scroll (an empty list, rows or columns that all fit)
// is painted without its thumb; a bar that scrolls keeps it, and its drag.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::GlisserDansFenetre;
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

QScrollBar* BarreQt(TNVAscenseurListe* AAscenseur) {
  QWidget* w = forms::qt::WidgetOf(AAscenseur->ScrollBar());
  return w ? w->findChild<QScrollBar*>() : nullptr;
}

// The middle line of a bar's groove as the bar paints it, between the arrows,
// less the groove's edge and shadow lines at either end: its colours, from
// the place `debut` along the bar.
struct LigneGorge {
  int debut = 0;
  std::vector<QRgb> couleurs;
};

LigneGorge LigneDeLaGorge(QScrollBar* q) {
  const QImage image = q->grab().toImage();
  QStyleOptionSlider opt;
  opt.initFrom(q);
  opt.orientation = q->orientation();
  if (q->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
  opt.minimum = q->minimum();
  opt.maximum = q->maximum();
  opt.pageStep = q->pageStep();
  const QRect gorge = q->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, q);
  const bool vertical = q->orientation() == Qt::Vertical;
  LigneGorge ligne;
  ligne.debut = (vertical ? gorge.top() : gorge.left()) + 2;
  const int fin = (vertical ? gorge.bottom() : gorge.right()) - 2;
  for (int i = ligne.debut; i <= fin; ++i)
    ligne.couleurs.push_back(vertical ? image.pixel(gorge.center().x(), i) : image.pixel(i, gorge.center().y()));
  return ligne;
}

// The groove's own colour: the most frequent on the line of a bar whose thumb
// takes less than half of it.
QRgb CouleurDeGorge(const LigneGorge& ALigne) {
  std::map<QRgb, int> comptes;
  for (QRgb c : ALigne.couleurs) ++comptes[c];
  QRgb fond = 0;
  int plus = 0;
  for (const auto& [c, n] : comptes)
    if (n > plus) {
      fond = c;
      plus = n;
    }
  return fond;
}

// The thumb as the bar paints it: the first and last places along the bar
// where its groove's line is not the groove's colour; none when the groove is
// bare (a thumb over the whole groove is one).
std::optional<std::pair<int, int>> PoucePeint(QScrollBar* q, QRgb AGorge) {
  const LigneGorge ligne = LigneDeLaGorge(q);
  std::optional<std::pair<int, int>> pouce;
  for (int i = 0; i < static_cast<int>(ligne.couleurs.size()); ++i) {
    if (ligne.couleurs[static_cast<size_t>(i)] == AGorge) continue;
    if (!pouce) pouce = std::make_pair(ligne.debut + i, ligne.debut + i);
    pouce->second = ligne.debut + i;
  }
  return pouce;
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

// An empty list, rows and columns that all fit, and a list that scrolls both
// ways: a bar shows its thumb exactly when there is something to scroll.
TEST(DefilementBarresSkinListe, PouceSeulementQuandLaListeDefile) {
  essai_police::ChargerPoliceArdelFontEssai();
  struct Cas {
    const char* nom;
    int lignes;  // the title row included
    int colonnes;
    bool pouce;
  };
  // The list that scrolls first: its bars tell the groove's colour.
  std::optional<QRgb> gorge;
  for (const Cas& cas : {Cas{"UneListeQuiDefileAvecPouce", 60, 30, true}, Cas{"UneListeVideSansPouce", 1, 3, false},
                         Cas{"QuelquesLignesSansPouce", 4, 3, false}}) {
    SCOPED_TRACE(cas.nom);
    forms::TForm fiche(nullptr);
    fiche.SetBounds(100, 100, 500, 400);
    auto* liste = new TNVSkinListe(&fiche);
    liste->SetParent(&fiche);
    liste->SetBounds(0, 0, 400, 300);
    liste->SetColCount(cas.colonnes);
    liste->SetRowCount(cas.lignes);
    fiche.Show();
    Pomper();
    QScrollBar* v = BarreQt(liste->AscenseurV());
    QScrollBar* h = BarreQt(liste->AscenseurH());
    ASSERT_NE(v, nullptr);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(v->isVisible());
    ASSERT_TRUE(h->isVisible());
    if (!gorge) {
      gorge = CouleurDeGorge(LigneDeLaGorge(v));
      EXPECT_EQ(CouleurDeGorge(LigneDeLaGorge(h)), *gorge);
    }
    EXPECT_EQ(PoucePeint(v, *gorge).has_value(), cas.pouce);
    EXPECT_EQ(PoucePeint(h, *gorge).has_value(), cas.pouce);
    EXPECT_EQ(liste->AscenseurV()->ScrollBar()->Enabled(), cas.pouce);
    EXPECT_EQ(liste->AscenseurH()->ScrollBar()->Enabled(), cas.pouce);
    // All shown: a single position.
    EXPECT_EQ(v->minimum() < v->maximum(), cas.pouce);
    EXPECT_EQ(h->minimum() < h->maximum(), cas.pouce);
    if (!cas.pouce) {
      // Nothing moves the grid from the bar: a click on either arrow is lost.
      ClicBarre(v, QPoint(v->width() / 2, v->height() - 4));
      ClicBarre(h, QPoint(h->width() - 4, h->height() / 2));
      EXPECT_EQ(liste->Liste()->TopRow(), liste->FixedRows());
      EXPECT_EQ(liste->Liste()->LeftCol(), liste->FixedCols());
      continue;
    }
    // The painted thumb is where a person grabs it: dragged down by half the
    // groove, the grid goes down and the thumb is painted lower.
    const std::pair<int, int> pouce = *PoucePeint(v, *gorge);
    QWindow* fenetre = v->window()->windowHandle();
    const QPoint a = DansFenetre(v, QPoint(v->width() / 2, (pouce.first + pouce.second) / 2));
    const QPoint b = a + QPoint(0, v->height() / 2);
    GlisserDansFenetre(fenetre, a, b);
    EXPECT_GT(liste->Liste()->TopRow(), liste->FixedRows() + 10);
    const std::optional<std::pair<int, int>> apres = PoucePeint(v, *gorge);
    ASSERT_TRUE(apres.has_value());
    EXPECT_GT(apres->first, pouce.first + v->height() / 4);
  }
}
