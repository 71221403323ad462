// Feeds arbitrary bytes, read as UTF-8, as a Firefox "prefs.js" to the
// scanner of the browsers' proxy settings. Nothing may crash; what enters the
// configuration is trimmed, not empty, and no proxy or exception holds "/".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "internet/treatments/TraitementsDecouverte.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TypeConfigClientsHttp config;
  LirePrefsFirefox(FromUtf8(std::string(reinterpret_cast<const char*>(data), size)), config);
  for (const TypeTabChaines* liste :
       {&config.TabProxiesConnus(), &config.TabExceptionsProxiesConnues(), &config.TabUrlConfigProxiesConnues()})
    for (const String& s : *liste)
      if (s.empty() || s != Trim(s)) std::abort();
  for (const TypeTabChaines* liste : {&config.TabProxiesConnus(), &config.TabExceptionsProxiesConnues()})
    for (const String& s : *liste)
      if (s.find(u'/') != String::npos) std::abort();
  return 0;
}
