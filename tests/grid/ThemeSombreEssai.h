// The dark theme for a test's time (or the light one, as asked), the light
// theme back after it, even when an assertion ends the test early.
#pragma once

#include "application/settings/OptionsLibrairies.h"

namespace essai_grille {

struct ThemeSombre {
  explicit ThemeSombre(bool sombre = true) { OptionsLibrairies.GestionThemesVCL.ModeSombre = sombre; }
  ~ThemeSombre() { OptionsLibrairies.GestionThemesVCL.ModeSombre = false; }
  ThemeSombre(const ThemeSombre&) = delete;
  ThemeSombre& operator=(const ThemeSombre&) = delete;
};

}  // namespace essai_grille
