// The readers of pictures from outside: BMP files, device-independent
// bitmaps (alone and as in icons), icon files, JPEG, PNG and GIF, then a picture
// held by its signature and drawn. Bad input must raise the library's error
// (EInvalidGraphic, or EOutOfResources for a size it does not make); any
// other exception, a crash or a sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/forms/Graphics.h"
#include "platform/forms/graphics/ImageCodecs.h"

using namespace forms;

namespace {

template <class F>
void Lire(F&& lire) {
  try {
    lire();
  } catch (const EInvalidGraphic&) {
  } catch (const EOutOfResources&) {
  } catch (...) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Lire([&] { DecodeBmp(data, size); });
  Lire([&] { DecodeDib(data, size, false); });
  Lire([&] { DecodeDib(data, size, true); });
  Lire([&] { DecodeIco(data, size); });
  Lire([&] { DecodeJpeg(data, size); });
  Lire([&] { DecodePng(data, size); });
  Lire([&] { DecodeGif(data, size); });
  Lire([&] {
    TPicture picture;
    picture.LoadFromBytes(data, size);
    TBitmap target(16, 16);
    target.Canvas().StretchDraw(TRect{0, 0, 16, 16}, picture.Graphic());
  });
  return 0;
}
