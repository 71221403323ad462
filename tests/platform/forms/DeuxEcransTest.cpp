// Two screens, at 96 and 144 PPI: monitors and work areas, and forms that
// take the PPI of the screen they show on or move to.
#include <gtest/gtest.h>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

TEST(DeuxEcrans, MoniteursEtZonesDeTravail) {
  TScreen* s = Screen();
  ASSERT_EQ(s->MonitorCount(), 2);
  EXPECT_TRUE(s->Monitors(0)->Primary());
  EXPECT_EQ(s->Monitors(0)->PixelsPerInch(), 96);
  EXPECT_EQ(s->Monitors(1)->PixelsPerInch(), 144);
  // Bounds takes a width and a height, the braces below take edges: the second screen runs from x
  // = 1920 to 1920 + 2880 = 4800, the desktop's right edge.
  EXPECT_EQ(s->Monitors(1)->BoundsRect(), TRect::Bounds(1920, 0, 2880, 1620));
  EXPECT_EQ(s->Monitors(1)->WorkareaRect(), TRect::Bounds(1920, 0, 2880, 1620));
  EXPECT_EQ(s->DesktopRect(), (TRect{0, 0, 4800, 1620}));
  EXPECT_EQ(s->PixelsPerInch(), 96);
  EXPECT_EQ(s->MonitorFromPoint({2000, 10})->MonitorNum(), 1);
  EXPECT_EQ(s->MonitorFromPoint({-50, 10})->MonitorNum(), 0) << "le plus proche";
  EXPECT_EQ(s->MonitorFromPoint({-50, 10}, mdNull), nullptr);
  // The rectangle spans x = 1800 to 2200: 120 pixels before the second screen's left edge at 1920,
  // 280 past it.
  EXPECT_EQ(s->MonitorFromRect(TRect::Bounds(1800, 0, 400, 100))->MonitorNum(), 1) << "la plus grande part";
}

TEST(DeuxEcrans, UneFicheAfficheeSurLEcran144EstMiseALEchelle) {
  auto* fiche = new TForm(nullptr);
  // x = 2000 is past 1920, so the form shows on the second screen and its sizes grow by 144 / 96 =
  // 1.5.
  fiche->SetBounds(2000, 100, 300, 200);
  auto* bouton = new TButton(fiche);
  bouton->SetParent(fiche);
  bouton->SetBounds(10, 10, 75, 25);
  fiche->Show();
  Pomper();
  EXPECT_EQ(fiche->CurrentPPI(), 144);
  EXPECT_EQ(fiche->Width(), 450);
  // Halves round up: 75 * 1.5 = 112.5 gives 113, 25 * 1.5 = 37.5 gives 38.
  EXPECT_EQ(bouton->BoundsRect(), TRect::Bounds(15, 15, 113, 38));
  EXPECT_EQ(fiche->Left(), 2000) << "une fiche garde sa position";
  delete fiche;
}

TEST(DeuxEcrans, DeplacerUneFicheVersLAutreEcranChangeSonEchelle) {
  auto* fiche = new TForm(nullptr);
  fiche->SetBounds(100, 100, 300, 200);
  fiche->Show();
  Pomper();
  ASSERT_EQ(fiche->CurrentPPI(), 96);
  fiche->SetBounds(2100, 100, 300, 200);
  Pomper();
  EXPECT_EQ(fiche->CurrentPPI(), 144);
  EXPECT_EQ(fiche->Width(), 450);
  // Passes the scaled size back: 450 * 96 / 144 = 300, where a literal 300 would shrink to 200.
  fiche->SetBounds(100, 100, fiche->Width(), fiche->Height());
  Pomper();
  EXPECT_EQ(fiche->CurrentPPI(), 96);
  EXPECT_EQ(fiche->Width(), 300);
  delete fiche;
}
