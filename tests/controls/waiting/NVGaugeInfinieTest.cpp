// The endless gauge: the geometry of its squares, the row moving on the
// loop's timer (the queue's manual clock), its start and stop with the
// control's visibility, and its destruction while it runs.
#include "controls/waiting/NVGaugeInfinie.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Avancer;
using essai_forms::Pomper;

namespace {

// The timer ticks once per move of the clock: `n` frames.
void AvancerImages(int n) {
  for (int i = 0; i < n; ++i) Avancer(TNVGaugeInfinie::kIntervalleImage);
}

struct FicheJauge {
  TForm* fiche;
  TNVGaugeInfinie* jauge;
  FicheJauge() {
    fiche = new TForm(nullptr);
    fiche->SetBounds(100, 100, 300, 100);
    jauge = new TNVGaugeInfinie(fiche);
    jauge->SetParent(fiche);
    jauge->SetBounds(10, 10, 200, 20);
  }
  ~FicheJauge() { delete fiche; }
};

// The colour of a pixel of the control as shown.
TColor PixelJauge(TWinControl* c, int x, int y) {
  const QImage image = qt::Capture(c);
  const QRgb p = image.pixel(x, y);
  return static_cast<TColor>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
}

}  // namespace

TEST(GaugeInfinie, CinqCarresDeSeizePixelsSeparesDeDeux) {
  FicheJauge f;
  f.jauge->SetNbImage(5);
  EXPECT_EQ(f.jauge->Marge(), 2);
  EXPECT_EQ(f.jauge->CoteCarre(), 16);
  // The row enters from the left: its last square ends just before the area.
  EXPECT_EQ(f.jauge->PositionInitiale(), 2 - 5 * 18);
  const std::vector<TRect> carres = f.jauge->Carres();
  ASSERT_EQ(carres.size(), 5u);
  for (size_t i = 0; i < carres.size(); ++i) {
    EXPECT_EQ(carres[i].Width(), 16) << i;
    EXPECT_EQ(carres[i].Height(), 16) << i;
    EXPECT_EQ(carres[i].Top, 2) << i;
    if (i > 0) {
      EXPECT_EQ(carres[i].Left - carres[i - 1].Right, 2) << i;
    }
  }
}

TEST(GaugeInfinie, LaRangeeAvanceDUnPixelParImageEtSeDessine) {
  FicheJauge f;
  f.jauge->SetNbImage(5);
  f.fiche->Show();
  Pomper();
  f.jauge->Demarrer();
  ASSERT_TRUE(f.jauge->EnMarche());
  const int depart = f.jauge->Position();
  AvancerImages(100);
  EXPECT_EQ(f.jauge->Position(), depart + 100);
  // Now the first square starts at client x = 2 + position + 0.
  const int x0 = 2 + f.jauge->Position();
  ASSERT_GT(x0, 2);
  Pomper();
  EXPECT_EQ(PixelJauge(f.jauge, x0, 10), clRed);
  EXPECT_EQ(PixelJauge(f.jauge, x0 + 15, 17), clRed);
  EXPECT_EQ(PixelJauge(f.jauge, x0 + 16, 10), clWhite);  // the 2-pixel gap
  EXPECT_EQ(PixelJauge(f.jauge, x0 + 17, 10), clWhite);
  EXPECT_EQ(PixelJauge(f.jauge, x0 + 18, 10), clRed);
  EXPECT_EQ(PixelJauge(f.jauge, 0, 10), static_cast<TColor>(0xDCDBD9));  // the frame

  // Past the right edge the row enters again from the left.
  AvancerImages(300);
  EXPECT_LT(f.jauge->Position(), 200 - 2);
  f.jauge->Arreter();
  EXPECT_FALSE(f.jauge->EnMarche());
  // Stopped, the row waits at the margin (not at its entry point, -88).
  EXPECT_EQ(f.jauge->Position(), 2);
  Pomper();
  EXPECT_EQ(PixelJauge(f.jauge, 50, 10), clWhite);  // stopped: the frame alone
  AvancerImages(20);
  EXPECT_EQ(f.jauge->Position(), 2);
  // Started again, it goes on from there.
  f.jauge->Demarrer();
  AvancerImages(5);
  EXPECT_EQ(f.jauge->Position(), 2 + 5);
}

// StartAuto: a hidden gauge never moves; showing starts it, hiding stops it.
TEST(GaugeInfinie, StartAutoSuitLaVisibilite) {
  FicheJauge f;
  f.jauge->Handle();
  AvancerImages(10);
  EXPECT_FALSE(f.jauge->EnMarche());
  f.jauge->SetStartAuto(true);
  f.fiche->Show();
  Pomper();
  EXPECT_TRUE(f.jauge->EnMarche());
  const int depart = f.jauge->Position();
  AvancerImages(5);
  EXPECT_EQ(f.jauge->Position(), depart + 5);
  f.fiche->Hide();
  AvancerImages(1);
  EXPECT_FALSE(f.jauge->EnMarche());
  EXPECT_EQ(f.jauge->Position(), f.jauge->Marge());
}

// StartAuto: the gauge runs exactly while it shows, whatever makes it show
// or hide, at once (not at a paint nor at a later tick): parented to a shown
// form, its form shown or hidden, taken from its form, the panel it is in
// shown or hidden.
TEST(GaugeInfinie, StartAutoSuitCeQuiLaMontreOuLaCache) {
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 300, 100);
  auto* panneau = new TPanel(&fiche);
  panneau->SetParent(&fiche);
  panneau->SetBounds(0, 0, 300, 100);
  fiche.Show();
  auto* jauge = new TNVGaugeInfinie(&fiche);
  jauge->SetBounds(10, 10, 200, 20);
  jauge->SetStartAuto(true);
  struct Etape {
    const char* nom;
    std::function<void()> faire;
    bool enMarche;
  };
  const Etape etapes[] = {
      {"parented to the shown form", [&] { jauge->SetParent(&fiche); }, true},
      {"its form hidden", [&] { fiche.Hide(); }, false},
      {"its form shown", [&] { fiche.Show(); }, true},
      {"taken from its form", [&] { jauge->SetParent(nullptr); }, false},
      {"parented to the shown panel", [&] { jauge->SetParent(panneau); }, true},
      {"the panel hidden", [&] { panneau->SetVisible(false); }, false},
      {"the panel shown", [&] { panneau->SetVisible(true); }, true},
  };
  for (const Etape& e : etapes) {
    SCOPED_TRACE(e.nom);
    e.faire();
    EXPECT_EQ(jauge->EnMarche(), e.enMarche);
    Pomper();
    EXPECT_EQ(jauge->EnMarche(), e.enMarche);
  }
  delete jauge;
}

// Start and stop are counted: two stops need two starts.
TEST(GaugeInfinie, DemarrerEtArreterSontComptes) {
  FicheJauge f;
  f.fiche->Show();
  Pomper();
  f.jauge->Demarrer();
  f.jauge->Arreter();
  f.jauge->Arreter();
  f.jauge->Demarrer();
  EXPECT_FALSE(f.jauge->EnMarche());
  f.jauge->Demarrer();
  EXPECT_TRUE(f.jauge->EnMarche());
}

// A running gauge freed with its form: its timer goes with it.
TEST(GaugeInfinie, DetruireUneJaugeEnMarche) {
  auto* f = new FicheJauge;
  f->fiche->Show();
  Pomper();
  f->jauge->Demarrer();
  AvancerImages(3);
  delete f;
  AvancerImages(10);  // no tick reaches the freed gauge
  SUCCEED();
}

// Without a window nothing starts.
TEST(GaugeInfinie, SansFenetreRienNeDemarre) {
  TNVGaugeInfinie jauge(nullptr);
  jauge.Demarrer();
  EXPECT_FALSE(jauge.EnMarche());
  EXPECT_EQ(jauge.Width(), 100);
  EXPECT_EQ(jauge.Height(), 20);
  EXPECT_EQ(jauge.NbImage(), 3);
  EXPECT_EQ(jauge.Couleur(), static_cast<TColor>(0x0000FF));
  EXPECT_EQ(jauge.CouleurFond(), static_cast<TColor>(0xFFFFFF));
}
