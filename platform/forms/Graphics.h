// The graphics unit: colours, fonts, canvases.
#pragma once
#include "platform/forms/core/Types.h"
#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/graphics/Font.h"
