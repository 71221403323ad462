// Shared by the suites of the HTML check boxes and of the HTML viewer:
// synthetic mouse input through the control's window (move, Ctrl+wheel),
// and a stand-in of xdg-open first in PATH whose every run writes its
// arguments into a file of its own, under the test's settings root.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace essai_html_controles {

struct CibleSouris {
  QWindow* window = nullptr;
  QPoint point;
};

inline CibleSouris CibleSourisDe(forms::TControl* c, int x, int y) {
  forms::TWinControl* w = c->IsWindowed() ? static_cast<forms::TWinControl*>(c) : c->Parent();
  CibleSouris r;
  r.window = forms::qt::WindowOf(w);
  const forms::TPoint ecran = c->ClientToScreen({x, y});
  if (r.window) r.point = r.window->mapFromGlobal(QPoint(ecran.X, ecran.Y));
  return r;
}

inline void Survoler(forms::TControl* c, int x, int y) {
  const CibleSouris s = CibleSourisDe(c, x, y);
  ASSERT_NE(s.window, nullptr);
  QTest::mouseMove(s.window, s.point);
  essai_forms::Pomper();
}

// Moves onto the point first (links and hovers follow the mouse), then clicks.
inline void SurvolerEtCliquer(forms::TControl* c, int x, int y) {
  Survoler(c, x, y);
  essai_forms::Cliquer(c, x, y);
}

inline void MoletteAvecCtrl(forms::TControl* c, int x, int y, int delta) {
  const CibleSouris s = CibleSourisDe(c, x, y);
  ASSERT_NE(s.window, nullptr);
  QWheelEvent e(QPointF(s.point), QPointF(s.window->mapToGlobal(s.point)), QPoint(), QPoint(0, delta), Qt::NoButton,
                Qt::ControlModifier, Qt::NoScrollPhase, false);
  QGuiApplication::sendEvent(s.window, &e);
  essai_forms::Pomper();
}

class LiensOuvertsEssai : public testing::Test {
 protected:
  static std::filesystem::path DossierEssai(const char* nom) {
    const char* racine = getenv("NORVANE_ROOT");
    const auto d = std::filesystem::path(racine ? racine : "/tmp") / nom;
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
  }
  void SetUp() override {
    const auto bin = DossierEssai("faux-xdg-open-controles");
    sorties_ = DossierEssai("liens-ouverts-controles");
    const auto p = bin / "xdg-open";
    std::ofstream(p) << "#!/bin/sh\n"
                        "f=\"$NV_TEST_LIENS/$$\"\n"
                        "{ for a in \"$@\"; do printf '[%s]' \"$a\"; done; } > \"$f.tmp\"\n"
                        "mv \"$f.tmp\" \"$f\"\n";
    std::filesystem::permissions(p, std::filesystem::perms::owner_all);
    const char* path = getenv("PATH");
    chemin_ = path ? path : "";
    setenv("PATH", (bin.string() + ":" + chemin_).c_str(), 1);
    setenv("NV_TEST_LIENS", sorties_.c_str(), 1);
  }
  void TearDown() override { setenv("PATH", chemin_.c_str(), 1); }

  // The links opened, once n are there (or after a minute), sorted.
  std::vector<std::string> Ouverts(size_t n) {
    std::vector<std::string> r;
    for (int k = 0; k < 600; ++k) {
      r.clear();
      for (const auto& e : std::filesystem::directory_iterator(sorties_)) {
        if (e.path().extension() == ".tmp") continue;
        std::ifstream in(e.path());
        std::stringstream s;
        s << in.rdbuf();
        r.push_back(s.str());
      }
      if (r.size() >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::sort(r.begin(), r.end());
    return r;
  }
  // Nothing more than n after a pause long enough for a started handler to write.
  std::vector<std::string> OuvertsApresPause(size_t n) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return Ouverts(n);
  }

  std::filesystem::path sorties_;
  std::string chemin_;
};

}  // namespace essai_html_controles
