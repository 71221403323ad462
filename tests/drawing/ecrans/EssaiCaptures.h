// The screenshots of the drawing base: one plate drawn at 96 PPI, then at
// 144 PPI (a main form scaled to it), each compared with its reference
// tests/fixtures/ecrans/<nom>-96.png and <nom>-144.png.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <string>

#include "drawing/painting/NVDpiScaling.h"
#include "platform/forms/Forms.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace essai_captures {

inline void ComparerA96Et144PPI(const std::function<QImage()>& planche, int largeurA96, const std::string& nom) {
  EXPECT_EQ(CurrentScreenPPI(), 96);
  const QImage a96 = planche();
  EXPECT_EQ(a96.width(), largeurA96);
  EXPECT_TRUE(essai_forms::ConformeALaReference(a96, nom + "-96"));
  forms::TForm principale(nullptr);
  principale.ScaleForPPI(144);
  forms::Application()->SetMainForm(&principale);
  const QImage a144 = planche();
  forms::Application()->SetMainForm(nullptr);
  EXPECT_EQ(a144.width(), largeurA96 * 3 / 2);
  EXPECT_TRUE(essai_forms::ConformeALaReference(a144, nom + "-144"));
}

}  // namespace essai_captures
