// Helpers shared by the test suites.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/core/Exception.h"
#include "platform/core/Strings.h"

namespace nvtest {
// The fresh settings root of this test process (NORVANE_ROOT).
std::filesystem::path SettingsRoot();
// A new empty folder under the settings root.
std::filesystem::path FreshFolder(const std::string& name);

// The message of the Exception that `f` raises, or "(rien)" when it raises none.
template <class F>
String MessageLeve(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(rien)";
}
}  // namespace nvtest

// Readable UTF-16 in assertion messages.
void PrintTo(const String& s, std::ostream* os);
