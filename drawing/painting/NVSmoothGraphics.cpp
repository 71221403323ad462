#include "drawing/painting/NVSmoothGraphics.h"

std::unique_ptr<forms::TGraphicsLisse> CreateSmoothGraphics(forms::TCanvas& canvas) {
  auto g = std::make_unique<forms::TGraphicsLisse>(canvas);
  g->SetAntialias(true);
  g->SetHalfPixelOffset(true);
  return g;
}
