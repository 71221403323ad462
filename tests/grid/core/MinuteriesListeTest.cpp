// The grid's wheel and timers in a shown window: one row per notch, never
// while the panel's vertical slider is disabled nor past the largest
// top-left; the end of the type-ahead search after 1000 + 300 ms per typed
// character (five at most); the marching rectangles drawn on the window.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWheelEvent>
#include <QWindow>

#include "platform/forms/core/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/FicheGrilleEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Avancer;
using essai_forms::Molette;
using essai_forms::Pomper;
using essai_grille::TProprietaireEssai;

namespace {

// A shown form holding a grid of 50 rows of 20 pixels (a 20-pixel title row), 400 x 200.
struct FicheMinuteries : essai_grille::FicheGrilleEssai {
  FicheMinuteries() : FicheGrilleEssai(49, 20) {
    grille->SetBounds(0, 0, 400, 200);
    grille->InitialiserLignes(49, 0, 0);
    fiche->Show();
    Pomper();
  }
};

// One wheel notch with Ctrl held, delivered as the dispatcher receives wheel events.
void MoletteAvecCtrl(TNorvaneListe* grille, int x, int y, int delta) {
  QWindow* fenetre = forms::qt::WindowOf(grille);
  ASSERT_NE(fenetre, nullptr);
  const forms::TPoint ecran = grille->ClientToScreen({x, y});
  const QPoint global(ecran.X, ecran.Y);
  QWheelEvent e(QPointF(fenetre->mapFromGlobal(global)), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton,
                Qt::ControlModifier, Qt::NoScrollPhase, false);
  QGuiApplication::sendEvent(fenetre, &e);
  Pomper();
}

}  // namespace

TEST(MinuteriesListe, CtrlEtMoletteZoomeSansDefiler) {
  FicheMinuteries f;
  const int hauteur = f.grille->DefaultRowHeight();
  MoletteAvecCtrl(f.grille, 100, 100, 120);
  EXPECT_EQ(f.grille->NiveauZoom(), 2);
  EXPECT_EQ(f.grille->TopRow(), 1);
  EXPECT_GT(f.grille->DefaultRowHeight(), hauteur);
  MoletteAvecCtrl(f.grille, 100, 100, -120);
  EXPECT_EQ(f.grille->NiveauZoom(), 1);
  EXPECT_EQ(f.grille->DefaultRowHeight(), hauteur);
  EXPECT_EQ(f.grille->TopRow(), 1);
}

TEST(MinuteriesListe, UnCranDeMoletteUneLigne) {
  FicheMinuteries f;
  const int max = f.grille->MaxTopLeft().Y;
  EXPECT_EQ(max, 42);
  Molette(f.grille, 100, 100, -120);
  EXPECT_EQ(f.grille->TopRow(), 2);
  Molette(f.grille, 100, 100, -360);
  EXPECT_EQ(f.grille->TopRow(), 5);
  Molette(f.grille, 100, 100, 120);
  EXPECT_EQ(f.grille->TopRow(), 4);
  // Hidden rows count as rows: one notch, one row.
  f.grille->SetRowHeights(5, 0);
  Molette(f.grille, 100, 100, -120);
  EXPECT_EQ(f.grille->TopRow(), 5);
  // The panel's vertical slider disabled: the wheel never scrolls.
  f.proprietaire.ascenseurActif = false;
  Molette(f.grille, 100, 100, -120);
  Molette(f.grille, 100, 100, 120);
  EXPECT_EQ(f.grille->TopRow(), 5);
  f.proprietaire.ascenseurActif = true;
  // Never above the first scrolling row, never past the largest top-left.
  f.grille->SetTopRow(1);
  Molette(f.grille, 100, 100, 120);
  EXPECT_EQ(f.grille->TopRow(), 1);
  f.grille->SetTopRow(f.grille->MaxTopLeft().Y);
  const int fin = f.grille->TopRow();
  Molette(f.grille, 100, 100, -120);
  EXPECT_EQ(f.grille->TopRow(), fin);
}

TEST(MinuteriesListe, ToutesLesLignesTiennentLaMoletteNeDescendPas) {
  FicheMinuteries f;
  f.grille->InitialiserLignes(3, 0, 0);
  Molette(f.grille, 100, 50, -120);
  EXPECT_EQ(f.grille->TopRow(), 1);
}

TEST(MinuteriesListe, FinDeLaRechercheSaisie) {
  EXPECT_EQ(TNorvaneListe::PeriodeFinRechercheSaisie(1), 1300u);
  EXPECT_EQ(TNorvaneListe::PeriodeFinRechercheSaisie(3), 1900u);
  EXPECT_EQ(TNorvaneListe::PeriodeFinRechercheSaisie(5), 2500u);
  EXPECT_EQ(TNorvaneListe::PeriodeFinRechercheSaisie(9), 2500u);
  FicheMinuteries f;
  struct Cas {
    int tapes;
    unsigned periode;
  };
  for (const Cas& cas : {Cas{3, 1900}, Cas{5, 2500}, Cas{8, 2500}}) {
    f.grille->DemarrerFinRechercheSaisie(cas.tapes);
    Avancer(cas.periode - 1);
    EXPECT_EQ(f.grille->LongueurRechercheSaisie(), cas.tapes) << cas.tapes;
    EXPECT_TRUE(f.grille->TimerActif(TNorvaneListe::kTimerRechercheSaisie));
    Avancer(1);
    EXPECT_EQ(f.grille->LongueurRechercheSaisie(), 0) << cas.tapes;
    EXPECT_FALSE(f.grille->TimerActif(TNorvaneListe::kTimerRechercheSaisie));
  }
  // Each key starts the period again.
  f.grille->DemarrerFinRechercheSaisie(3);
  Avancer(1500);
  f.grille->DemarrerFinRechercheSaisie(4);
  Avancer(1500);
  EXPECT_EQ(f.grille->LongueurRechercheSaisie(), 4);
  Avancer(700);
  EXPECT_EQ(f.grille->LongueurRechercheSaisie(), 0);
}

TEST(MinuteriesListe, RectanglesClignotants) {
  FicheMinuteries f;
  f.grille->DefinirRectanglesClignotants({forms::TRect{70, 30, 250, 90}});
  EXPECT_TRUE(f.grille->TimerActif(TNorvaneListe::kTimerClignotement));
  const int tiret = f.grille->LongueurTiret();
  EXPECT_EQ(tiret, f.grille->TailleCaractere().cy / 2);
  Avancer(120);
  EXPECT_EQ(f.grille->PasClignotement(), 1);
  // Dashes in green, gaps in white, along the top edge from the left.
  const QImage image = forms::qt::Capture(f.grille);
  EXPECT_EQ(image.pixelColor(70 + 1, 30).rgb() & 0xFFFFFF, 0x008000u);
  EXPECT_EQ(image.pixelColor(70 + tiret + 1, 30).rgb() & 0xFFFFFF, 0xFFFFFFu);
  // No step while the painting is suspended; the step wraps at twice the dash.
  f.grille->SetPeintureSuspendue(true);
  Avancer(120);
  EXPECT_EQ(f.grille->PasClignotement(), 1);
  f.grille->SetPeintureSuspendue(false);
  for (int i = 0; i < 2 * tiret - 1; ++i) Avancer(120);
  EXPECT_EQ(f.grille->PasClignotement(), 0);
  f.grille->DefinirRectanglesClignotants({});
  EXPECT_FALSE(f.grille->TimerActif(TNorvaneListe::kTimerClignotement));
}

TEST(MinuteriesListe, FinDuSurvolHorsDeLaGrille) {
  FicheMinuteries f;
  const forms::TPoint dans = f.grille->ClientOrigin();
  forms::SetCursorPos(dans.X + 50, dans.Y + 50);
  f.grille->DefinirTimer(TNorvaneListe::kTimerSurvol, 150);
  f.proprietaire.journal.clear();
  // While the pointer is over the grid the hover goes on.
  Avancer(150);
  Avancer(150);
  EXPECT_TRUE(f.proprietaire.journal.empty());
  EXPECT_TRUE(f.grille->TimerActif(TNorvaneListe::kTimerSurvol));
  // Out of the grid: the hover ends, the panel is told once.
  forms::SetCursorPos(dans.X + 500, dans.Y + 50);
  Avancer(150);
  EXPECT_EQ(f.proprietaire.journal, (std::vector<std::string>{"souris-sortie"}));
  EXPECT_FALSE(f.grille->TimerActif(TNorvaneListe::kTimerSurvol));
  Avancer(300);
  EXPECT_EQ(f.proprietaire.journal.size(), 1u);
}
