// The graphics unit: colours, fonts, pens, brushes, canvases, the text
// engine, pictures (bitmaps, PNG, JPEG, icons) and their holder.
#pragma once
#include "platform/forms/core/Types.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/graphics/DrawText.h"
#include "platform/forms/graphics/Font.h"
#include "platform/forms/graphics/Graphic.h"
#include "platform/forms/graphics/Icon.h"
#include "platform/forms/graphics/Picture.h"
#include "platform/forms/graphics/PngImage.h"
