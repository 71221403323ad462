// The reader of theme files: bytes taken as UTF-8 text, then read. Bad
// input must raise EStyleEngineException; a theme read must come out the
// same when written and read again. Anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/forms/Themes.h"

using namespace forms;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String text = FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    const TThemeData theme = ReadThemeText(text);
    const TThemeData again = ReadThemeText(WriteThemeText(theme));
    if (again.Name != theme.Name || again.Painter != theme.Painter) std::abort();
    for (int i = 0; i < SystemColourCount; ++i)
      if (again.System[i] != theme.System[i]) std::abort();
    for (int i = 0; i < StyleColourCount; ++i)
      if (again.Style[i] != theme.Style[i]) std::abort();
  } catch (const EStyleEngineException&) {
  } catch (...) {
    std::abort();
  }
  return 0;
}
