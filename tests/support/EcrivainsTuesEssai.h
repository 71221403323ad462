// The kill test of a file's writers: four children write for ever while the
// test reads, then are killed (SIGKILL) at a random point.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

namespace nvtest {

// Four children run `AEcrireSansFin` (it never returns) for a random while;
// meanwhile and once they are killed, `AFichier` holds `AAncien` or
// `ANouveau`, whole.
inline void TuerQuatreEcrivainsAuHasard(const std::function<void()>& AEcrireSansFin,
                                        const std::filesystem::path& AFichier, const std::string& AAncien,
                                        const std::string& ANouveau, std::mt19937& AAlea) {
  const auto lire = [&] {
    std::ifstream f(AFichier, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  pid_t enfants[4];
  for (pid_t& enfant : enfants) {
    enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
      AEcrireSansFin();
      ::_exit(0);
    }
  }
  // Read while they write, for a random while, then kill them.
  const auto fin = std::chrono::steady_clock::now() +
                   std::chrono::microseconds(std::uniform_int_distribution<int>(500, 20000)(AAlea));
  std::string lu;
  bool entier = true;
  while (entier && std::chrono::steady_clock::now() < fin) {
    lu = lire();
    entier = lu == AAncien || lu == ANouveau;
  }
  for (pid_t enfant : enfants) ::kill(enfant, SIGKILL);
  for (pid_t enfant : enfants) ::waitpid(enfant, nullptr, 0);
  EXPECT_TRUE(entier) << "lu pendant l'écriture : " << lu.size() << " octets";
  lu = lire();
  ASSERT_TRUE(lu == AAncien || lu == ANouveau) << "après l'arrêt : " << lu.size() << " octets";
}

}  // namespace nvtest
