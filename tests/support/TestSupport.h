// Helpers shared by the test suites.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <typeinfo>

#include "platform/core/Exception.h"
#include "platform/core/Strings.h"

namespace nvtest {
// The fresh settings root of this test process (NORVANE_ROOT).
std::filesystem::path SettingsRoot();
// A new empty folder under the settings root.
std::filesystem::path FreshFolder(const std::string& name);
// The file name of the running test program, as the system reports it.
String ProgramName();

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

// `action` raises exactly class E with `message`.
template <class E, class F>
void AttendreErreur(F action, StringView message) {
  try {
    action();
    ADD_FAILURE() << "no exception; expected " << typeid(E).name() << ": " << ToUtf8(message);
  } catch (const Exception& e) {
    EXPECT_EQ(typeid(e), typeid(E)) << "raised " << ToUtf8(e.ClassName()) << ": " << ToUtf8(e.Message());
    EXPECT_EQ(e.Message(), String(message));
  }
}
}  // namespace nvtest

// Readable UTF-16 in assertion messages.
void PrintTo(const String& s, std::ostream* os);
