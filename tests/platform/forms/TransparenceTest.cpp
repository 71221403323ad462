// A form's AlphaBlend: the top-level window's opacity follows AlphaBlendValue
// while it is on, set before or after the window exists.
#include <gtest/gtest.h>

#include <QWindow>

#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

TEST(Transparence, LOpaciteSuitAlphaBlendValue) {
  TForm f(nullptr);
  f.SetBounds(50, 50, 200, 120);
  f.SetAlphaBlendValue(128);
  f.SetAlphaBlend(true);
  f.Show();
  Pomper();
  QWindow* w = qt::WindowOf(&f);
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(w->opacity(), 128 / 255.0, 1e-6) << "réglée avant la fenêtre";
  f.SetAlphaBlendValue(300);
  EXPECT_EQ(f.AlphaBlendValue(), 255);
  EXPECT_NEAR(w->opacity(), 1.0, 1e-6);
  f.SetAlphaBlendValue(51);
  EXPECT_NEAR(w->opacity(), 0.2, 1e-6);
  f.SetAlphaBlend(false);
  EXPECT_NEAR(w->opacity(), 1.0, 1e-6) << "sans AlphaBlend la valeur ne compte pas";
}
