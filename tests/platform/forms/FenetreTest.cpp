// Top-level windows: showing, activation and the z-order of our forms, a
// resize made by the window system, the cursor a control asks for.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {
class FicheJournal : public TForm {
 public:
  explicit FicheJournal(TComponent* owner) : TForm(owner) {}
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_SHOWWINDOW || m.Msg == WM_ACTIVATE) journal.emplace_back(m.Msg, m.WParam);
    TForm::WndProc(m);
  }
  std::vector<std::pair<UINT, WPARAM>> journal;
};
using Entrees = std::vector<std::pair<UINT, WPARAM>>;
}  // namespace

TEST(Fenetre, AffichageActivationEtOrdreDesFenetres) {
  auto* premiere = new FicheJournal(nullptr);
  premiere->SetBounds(10, 10, 200, 100);
  auto* seconde = new FicheJournal(nullptr);
  seconde->SetBounds(50, 50, 200, 100);
  premiere->Show();
  Pomper();
  EXPECT_EQ(premiere->journal, (Entrees{{WM_SHOWWINDOW, 1}, {WM_ACTIVATE, WA_ACTIVE}}));
  seconde->Show();
  Pomper();
  EXPECT_EQ(premiere->journal.back(), (std::pair<UINT, WPARAM>{WM_ACTIVATE, WA_INACTIVE}));
  EXPECT_EQ(Screen()->ActiveForm(), seconde);
  EXPECT_EQ(GetActiveWindow(), seconde->Handle());
  EXPECT_EQ(GetWindow(premiere->Handle(), GW_HWNDPREV), seconde->Handle()) << "la seconde est au-dessus";
  EXPECT_EQ(GetWindow(seconde->Handle(), GW_HWNDPREV), 0u);
  // A stay-on-top form stays above a form shown after it.
  auto* dessus = new TForm(nullptr);
  dessus->SetFormStyle(fsStayOnTop);
  dessus->Show();
  premiere->BringToFrontAndActivate();
  Pomper();
  EXPECT_EQ(Screen()->Forms(0), dessus);
  EXPECT_EQ(Screen()->Forms(1), premiere);
  // Hiding the active form activates the next one in the z-order.
  premiere->journal.clear();
  premiere->Hide();
  EXPECT_EQ(premiere->journal, (Entrees{{WM_SHOWWINDOW, 0}, {WM_ACTIVATE, WA_INACTIVE}}));
  EXPECT_EQ(Screen()->ActiveForm(), dessus);
  delete dessus;
  delete seconde;
  delete premiere;
}

TEST(Fenetre, UnRedimensionnementParLeSystemeDeFenetresSuitLaFiche) {
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 300, 200);
  auto* bandeau = new TPanel(&fiche);
  bandeau->SetParent(&fiche);
  bandeau->SetAlign(alTop);
  fiche.Show();
  Pomper();
  QWindow* w = qt::WindowOf(&fiche);
  ASSERT_NE(w, nullptr);
  w->resize(360, 240);
  Pomper();
  EXPECT_EQ(fiche.Width(), 360);
  EXPECT_EQ(fiche.Height(), 240);
  EXPECT_EQ(bandeau->Width(), 360);
}

// A shown form keeps the size it was given, its window that size less the
// frame the window system draws. On an X display without a window manager
// (the scenarios' Xvfb, where tests/scripts runs this test) there is no
// frame: the first form of a border style took a guessed one on top.
TEST(Fenetre, UneFicheMontreeGardeLaTailleDonnee) {
  for (TFormBorderStyle bord : {bsSizeable, bsDialog}) {
    TForm fiche(nullptr);
    fiche.SetBorderStyle(bord);
    fiche.SetPosition(poDesigned);
    fiche.SetBounds(30, 40, 700, 520);
    fiche.Show();
    Pomper();
    QWindow* w = qt::WindowOf(&fiche);
    ASSERT_NE(w, nullptr);
    const TRect cadre = fiche.FrameMargins();
    EXPECT_EQ(fiche.Width(), 700) << static_cast<int>(bord);
    EXPECT_EQ(fiche.Height(), 520) << static_cast<int>(bord);
    EXPECT_EQ(w->width() + cadre.Left + cadre.Right, 700) << static_cast<int>(bord);
    EXPECT_EQ(w->height() + cadre.Top + cadre.Bottom, 520) << static_cast<int>(bord);
  }
}

// A wait disables the forms while a person types (a call to the server): the
// keys typed meanwhile reach the field once its form is enabled again, in
// order. Real X input (xdotool on Xvfb: the CTest entry
// fenetres-sans-gestionnaire); the offscreen platform has none.
TEST(Fenetre, LesTouchesTapeesPendantQueLaFicheEstDesactiveeArriventApres) {
  if (QGuiApplication::platformName() != u"xcb") GTEST_SKIP() << "needs an X display";
  TForm fiche(nullptr);
  fiche.SetPosition(poDesigned);
  fiche.SetBounds(40, 40, 300, 120);
  auto* champ = new TEdit(&fiche);
  champ->SetParent(&fiche);
  champ->SetBounds(10, 10, 200, 24);
  fiche.Show();
  fiche.SetActiveControl(champ);
  QWindow* w = qt::WindowOf(&fiche);
  ASSERT_NE(w, nullptr);
  w->requestActivate();
  // The form library's loop, as the console's wait runs it.
  auto pomperPendant = [](int ms) {
    for (int i = 0; i < ms / 10; ++i) {
      Pomper();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  pomperPendant(300);
  ASSERT_EQ(std::system("xdotool type --delay 5 ab"), 0);
  pomperPendant(500);
  ASSERT_EQ(champ->Text(), u"ab") << "the field does not take X input here";
  EnableWindow(fiche.Handle(), false);
  ASSERT_EQ(std::system("xdotool type --delay 5 cde"), 0);
  pomperPendant(500);
  EXPECT_EQ(champ->Text(), u"ab") << "a disabled form took the keys";
  EnableWindow(fiche.Handle(), true);
  pomperPendant(500);
  EXPECT_EQ(champ->Text(), u"abcde");
}

TEST(Fenetre, LeCurseurDuControleSousLaSouris) {
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 300, 200);
  auto* lien = new TPanel(&fiche);
  lien->SetParent(&fiche);
  lien->SetBounds(10, 10, 100, 30);
  lien->SetCursor(crHandPoint);
  fiche.Show();
  Pomper();
  QWindow* w = qt::WindowOf(&fiche);
  QTest::mouseMove(w, QPoint(20, 20));
  Pomper();
  EXPECT_EQ(qt::WidgetOf(lien)->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(w, QPoint(200, 150));
  Pomper();
  EXPECT_EQ(qt::WidgetOf(&fiche)->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(GetCursorPos(), (TPoint{300, 250}));
}

TEST(Fenetre, UneFicheMaximiseeOccupeLaZoneDeTravail) {
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 300, 200);
  fiche.SetWindowState(wsMaximized);
  fiche.Show();
  Pomper();
  EXPECT_EQ(fiche.BoundsRect().Width(), Screen()->WorkAreaRect().Width());
  EXPECT_EQ(fiche.Height(), Screen()->WorkAreaRect().Height());
}

// A form with a popup parent has its window owned by its owner's. Freeing
// either first is safe: the owner's window takes the owned windows down
// through their forms, never behind their backs.
TEST(Fenetre, UneFichePossedeeSurvitASaFicheProprietaireDansTousLesOrdres) {
  enum class Ordre { PossedeeDAbord, ProprietaireDAbord, PossedeeParLeComposant };
  for (const Ordre ordre : {Ordre::PossedeeDAbord, Ordre::ProprietaireDAbord, Ordre::PossedeeParLeComposant}) {
    SCOPED_TRACE(static_cast<int>(ordre));
    auto* proprietaire = new TForm(nullptr);
    proprietaire->SetBounds(20, 20, 300, 200);
    proprietaire->Show();
    Pomper();
    TComponentRef<TForm> possedee(new TForm(ordre == Ordre::PossedeeParLeComposant ? proprietaire : nullptr));
    possedee->SetPopupParent(proprietaire);
    possedee->SetBorderStyle(bsNone);
    possedee->SetBounds(60, 60, 120, 80);
    auto* bouton = new TPanel(possedee.Get());
    bouton->SetParent(possedee.Get());
    possedee->Show();
    Pomper();
    ASSERT_TRUE(possedee->HandleAllocated());
    EXPECT_EQ(qt::WidgetOf(possedee.Get())->parentWidget(), qt::WidgetOf(proprietaire)) << "fenêtre possédée";
    switch (ordre) {
      case Ordre::PossedeeDAbord:
        delete possedee.Get();
        Pomper();
        EXPECT_TRUE(proprietaire->HandleAllocated());
        delete proprietaire;
        break;
      case Ordre::ProprietaireDAbord:
        delete proprietaire;
        ASSERT_TRUE(possedee.Get());
        EXPECT_FALSE(possedee->HandleAllocated());
        EXPECT_FALSE(bouton->HandleAllocated());
        EXPECT_EQ(possedee->PopupParent(), nullptr);
        Pomper();
        delete possedee.Get();
        break;
      case Ordre::PossedeeParLeComposant:
        // The owner frees its window, then the components it owns.
        delete proprietaire;
        EXPECT_EQ(possedee.Get(), nullptr);
        break;
    }
    Pomper();
  }
}

// A new window for the owner (its border changes) takes the owned windows
// down; the owned form still showing gets a window again, owned by the new one.
TEST(Fenetre, UneFichePossedeeReprendUneFenetreQuandSaProprietaireEnChange) {
  auto* proprietaire = new TForm(nullptr);
  proprietaire->Show();
  auto* possedee = new TForm(proprietaire);
  possedee->SetPopupParent(proprietaire);
  possedee->Show();
  auto* cachee = new TForm(proprietaire);
  cachee->SetPopupParent(proprietaire);
  cachee->HandleNeeded();
  Pomper();
  proprietaire->SetBorderStyle(bsToolWindow);
  Pomper();
  ASSERT_TRUE(possedee->HandleAllocated());
  EXPECT_TRUE(qt::WidgetOf(possedee)->isVisible());
  EXPECT_EQ(qt::WidgetOf(possedee)->parentWidget(), qt::WidgetOf(proprietaire));
  EXPECT_FALSE(cachee->HandleAllocated()) << "une fiche cachée attend d'être montrée";
  cachee->Show();
  Pomper();
  EXPECT_EQ(qt::WidgetOf(cachee)->parentWidget(), qt::WidgetOf(proprietaire));
  delete proprietaire;
  Pomper();
}
