#include "platform/core/Exception.h"

#include <cxxabi.h>

#include <cstdlib>

Exception::~Exception() = default;

String ClassNameOf(const std::type_info& t) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : t.name();
  std::free(demangled);
  // Our own namespaces are not part of the system's class names.
  for (size_t p; (p = name.find("::")) != std::string::npos && name.find('<') > p;) name.erase(0, p + 2);
  return FromUtf8(name);
}

void Abort() { throw EAbort(u"Opération abandonnée"); }
