// The reader of cursor files (.cur, and the first frame of .ani): bad input
// must raise EInvalidGraphic (or EOutOfResources for a size the layer does
// not make); the hot spot of a cursor read lies inside its picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/forms/graphics/CursorFile.h"
#include "platform/forms/graphics/Graphic.h"

using namespace forms;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int preferred : {16, 32, 48}) {
    try {
      const TCursorImage c = DecodeCursor(data, size, preferred);
      if (c.HotSpot.X < 0 || c.HotSpot.Y < 0 || c.HotSpot.X >= c.Image.Width || c.HotSpot.Y >= c.Image.Height)
        std::abort();
    } catch (const EInvalidGraphic&) {
    } catch (const EOutOfResources&) {
    } catch (...) {
      std::abort();
    }
  }
  return 0;
}
