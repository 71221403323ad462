// The elevation program of the Windows-administration tests: it notes the
// arguments it was given and ends as pkexec would after running the program.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace essai_elevation {

// Notes its arguments (NUL-ended) in "arguments" beside itself and ends with
// the given code.
inline std::filesystem::path ProgrammeElevationEssai(const std::filesystem::path& dossier, int code) {
  const std::filesystem::path script = dossier / "elever.sh";
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$(dirname \"$0\")/arguments\"\n"
                        << "exit " << code << "\n";
  ::chmod(script.c_str(), 0755);
  return script;
}

inline std::vector<std::string> ArgumentsNotes(const std::filesystem::path& dossier) {
  std::ifstream f(dossier / "arguments", std::ios::binary);
  std::vector<std::string> r;
  std::string a;
  while (std::getline(f, a, '\0')) r.push_back(a);
  return r;
}

}  // namespace essai_elevation
