// The HTML source window at a real X server (Xvfb with no window manager,
// xdotool; the CTest entry source-html-sous-x runs it, the offscreen
// platform skips it): shown on the screen at the bounds it was given, moved
// by 5 pixels by the window system, closed with Escape typed, it gives the
// moved bounds back, and opened again at them it shows where it was left.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "controls/richedit/NVHTMLMemoDebug.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

using essai_forms::AttendreQue;
using essai_forms::GeometrieX;
using essai_forms::LireGeometrieX;
using essai_forms::Xdotool;

TEST(SourceHtmlSousX, LeSourceSeRouvreOuIlAEteLaisse) {
  if (QGuiApplication::platformName() != u"xcb") GTEST_SKIP() << "needs an X display";
  std::atomic<unsigned long> fenetre{0};
  TCustomForm* ouverte = nullptr;
  // Never left hanging: a window the person's Escape did not close is closed by the test.
  std::atomic<bool> secours{false};
  HWND fenetreSecours = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != WM_USER + 1 || !ouverte) return;
    secours = true;
    ouverte->SetModalResult(mrCancel);
  });
  essai_dialogues::ActeurModalImbrique acteur;
  TRect r{10, 20, 610, 420};
  GeometrieX montree[2], deplacee;
  for (int ouverture = 0; ouverture < 2; ++ouverture) {
    SCOPED_TRACE(ouverture == 0 ? "premiere ouverture" : "seconde ouverture");
    fenetre = 0;
    acteur.Pendant([&](TCustomForm* f) {
      ouverte = f;
      fenetre = qt::WindowOf(f)->winId();
    });
    std::atomic<bool> ferme{false};
    std::thread personne([&] {
      if (!AttendreQue([&] { return fenetre != 0; })) return;
      const unsigned long id = fenetre;
      // Shown once the server has it where it will stay.
      GeometrieX g = LireGeometrieX(id);
      AttendreQue([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const GeometrieX n = LireGeometrieX(id);
        const bool stable = n == g && n.Largeur > 0;
        g = n;
        return stable;
      });
      montree[ouverture] = g;
      if (ouverture == 0) {
        // With no window manager nobody draws a title bar to drag: the window system moves it.
        Xdotool("windowmove " + std::to_string(id) + " " + std::to_string(g.X + 5) + " " + std::to_string(g.Y + 5));
        AttendreQue([&] {
          deplacee = LireGeometrieX(id);
          return deplacee.X == g.X + 5 && deplacee.Y == g.Y + 5;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
      }
      Xdotool("key Escape");
      if (!AttendreQue([&] { return ferme.load(); }, 5000)) PostMessage(fenetreSecours, WM_USER + 1, 0, 0);
    });
    const bool ok = ShowSource(u"<p>Texte</p>", r, nullptr);
    ferme = true;
    personne.join();
    ouverte = nullptr;
    EXPECT_FALSE(ok) << "closed with Escape";
    EXPECT_FALSE(secours.load()) << "Escape did not close the source window";
    if (ouverture == 0) {
      EXPECT_EQ(deplacee.X, montree[0].X + 5) << "not moved: " << montree[0] << " then " << deplacee;
      EXPECT_EQ(deplacee.Y, montree[0].Y + 5) << "not moved: " << montree[0] << " then " << deplacee;
      EXPECT_EQ(montree[0], (GeometrieX{10, 20, 600, 400})) << "not shown at the bounds it was given";
    }
    // The bounds where it was left, every time.
    EXPECT_EQ(r, (TRect{15, 25, 615, 425}));
  }
  EXPECT_EQ(montree[1], deplacee) << "opened again elsewhere than where it was left";
  DeallocateHWnd(fenetreSecours);
}
