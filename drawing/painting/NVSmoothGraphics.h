// The antialiased drawing object of a canvas, as the drawing base makes it:
// antialiasing on, pixel centres at half coordinates. The caller owns it.
#pragma once

#include <memory>

#include "platform/forms/graphics/Smooth.h"

std::unique_ptr<forms::TGraphicsLisse> CreateSmoothGraphics(forms::TCanvas& canvas);
