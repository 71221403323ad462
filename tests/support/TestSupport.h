// Helpers shared by the test suites.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/core/Strings.h"

namespace nvtest {
// The fresh settings root of this test process (NORVANE_ROOT).
std::filesystem::path SettingsRoot();
// A new empty folder under the settings root.
std::filesystem::path FreshFolder(const std::string& name);
}  // namespace nvtest

// Readable UTF-16 in assertion messages.
void PrintTo(const String& s, std::ostream* os);
