// Feeds arbitrary text (UTF-8) to the reader of the "CAW3" request that the
// command line carries. It is read or refused with one of the system's own
// errors; a request that was read is written back and reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "internet/httpserver/Type_ParamConfigAdminWindows.h"
#include "platform/core/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String texte = FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  TypeParamConfigAdminWindows p;
  try {
    p = TypeParamConfigAdminWindows::Depuis(texte);
  } catch (const Exception&) {
    return 0;
  }
  const String ecrit = static_cast<String>(p);
  const TypeParamConfigAdminWindows relu = TypeParamConfigAdminWindows::Depuis(ecrit);
  if (static_cast<String>(relu) != ecrit || relu.Titre != p.Titre ||
      relu.ServiceWindows.Dependances != p.ServiceWindows.Dependances)
    std::abort();
  return 0;
}
