// Shared by the suites of the HTML check boxes and of the HTML viewer:
// synthetic mouse input through the control's window (move, Ctrl+wheel),
// and the stand-in of xdg-open of tests/support.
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
#include "tests/support/LiensOuvertsEssai.h"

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

using essai_support::LiensOuvertsEssai;

}  // namespace essai_html_controles
