// Texts the skinned screens read from outside: a form's saved placement (the
// user's registry, which anyone may edit) and the HTML marker of a hint
// (hints may carry servers' texts). Bytes taken as UTF-8 text. A placement
// read must come out the same when written and read again; the marker's
// width stays within its bounds. They never raise: anything thrown is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "controls/forms/RegistrePositionFiches.h"
#include "controls/hints/NVHint.h"

using namespace forms;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String text = FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    TRect r;
    bool maximisee = false;
    if (AnalyserPositionFiche(text, r, maximisee)) {
      TRect encore;
      bool maximiseeEncore = false;
      if (!AnalyserPositionFiche(TextePositionFiche(r, maximisee), encore, maximiseeEncore)) std::abort();
      if (encore != r || maximiseeEncore != maximisee) std::abort();
    }
    String html;
    int largeur = 0;
    if (AnalyserInfobulleHtml(text, html, largeur, 450)) {
      if (largeur < 1 || largeur > 16384 || html.size() > text.size()) std::abort();
    }
  } catch (...) {
    std::abort();
  }
  return 0;
}
