// The pointer moved over a control without a button (a hover), in the
// control's client coordinates, and the queue pumped.
#pragma once

#include <QPoint>
#include <QTest>
#include <QWindow>

#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace essai_survol {

inline void Survoler(forms::TWinControl* controle, int x, int y) {
  QWindow* w = forms::qt::WindowOf(controle);
  if (!w) return;
  const forms::TPoint ecran = controle->ClientToScreen(forms::TPoint{x, y});
  QTest::mouseMove(w, w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
  essai_forms::Pomper();
}

}  // namespace essai_survol
