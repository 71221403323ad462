// Cursor files: a static cursor (.cur: the icon container whose entries
// carry a hot spot) or an animated one (.ani, a RIFF "ACON" file, whose
// first frame is read: the layer shows cursors still). Bytes that are not a
// cursor raise EInvalidGraphic; nothing is read past the input.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/forms/core/Types.h"
#include "platform/forms/graphics/ImageCodecs.h"

namespace forms {

struct TCursorImage {
  TDecodedImage Image;
  // Inside the image.
  TPoint HotSpot;
};

// The entry whose size is nearest `preferredSize` (the larger one on a tie).
TCursorImage DecodeCursor(const uint8_t* data, size_t size, int preferredSize = 32);

}  // namespace forms
