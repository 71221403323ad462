// The drawing base's readers of pictures from resources and files: the
// header check (format, size, pixel bound) and the decoding it leads to,
// then the PNG image class cutting a state strip out of what it read. Bad
// input must raise the picture error (EInvalidGraphic, or EOutOfResources
// for a size past the bound); any other exception, a crash or a sanitizer
// report is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "drawing/images/NVDecodageImages.h"
#include "drawing/images/NVPNGImage.h"

using namespace forms;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    VerifierEnteteImage(data, size);
    std::unique_ptr<TGraphic> image = DecoderImage(data, size);
    if (auto* png = dynamic_cast<TNVPngImage*>(image.get())) {
      TNVPngImage etat;
      TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(etat, *png, 1, 3);
      if (png->Width() <= 64 && png->Height() <= 64) ResampleBicubic(etat, 7, 5);
    }
  } catch (const EInvalidGraphic&) {
  } catch (const EOutOfResources&) {
  } catch (...) {
    std::abort();
  }
  return 0;
}
