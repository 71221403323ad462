// The process's peak resident memory, for tests that bound what one input
// may make the process hold.
#pragma once

#include <fstream>
#include <string>

namespace nvtest {

// The process's peak resident memory in KiB, after resetting it when the
// kernel lets us (each test runs in its own process otherwise).
inline long MemoireResidenteMaxKio(bool remettreAZero) {
  if (remettreAZero) std::ofstream("/proc/self/clear_refs") << "5";
  std::ifstream statut("/proc/self/status");
  std::string ligne;
  while (std::getline(statut, ligne))
    if (ligne.rfind("VmHWM:", 0) == 0) return std::stol(ligne.substr(6));
  return -1;
}

}  // namespace nvtest
