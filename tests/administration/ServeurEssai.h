// The test server of the administration suites (tests/fixtures/serveurtest),
// started as a child process on a pipe named after the test process; killed
// and reaped when the object goes. Its standard input is a pipe this side
// holds: when the test process dies, the server ends too.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Strings.h"
#include "tests/support/TestSupport.h"

#ifndef NV_SERVEUR_ESSAI_ADMINISTRATION
#define NV_SERVEUR_ESSAI_ADMINISTRATION "serveur_essai_administration"
#endif

namespace nvtest {

class TServeurEssaiAdministration {
 public:
  // `AArguments`: switches after "--tube NAME" (see the server's README).
  // `AProgramme`: another server taking "--tube" and answering "PRET ..."
  // (the demonstration server `norvane-demo`).
  explicit TServeurEssaiAdministration(const std::vector<std::string>& AArguments = {},
                                       const char* AProgramme = NV_SERVEUR_ESSAI_ADMINISTRATION) {
    static int compteur = 0;
    FTube = "\\\\.\\pipe\\Norvane\\Essai\\Administration" + std::to_string(::getpid()) + "-" + std::to_string(++compteur);
    std::vector<std::string> args = {AProgramme, "--tube", FTube};
    args.insert(args.end(), AArguments.begin(), AArguments.end());
    FPid = LancerAvecTubes(args, FSortie, FEntree);
    if (FPid < 0) return;
    // A server generating thousands of users on a loaded machine takes a while.
    FLigne = LireLigne(60000);
    if (FLigne.rfind("PRET ", 0) == 0) {
      const size_t espace = FLigne.find(' ', 5);
      FPidAnnonce = std::stoi(FLigne.substr(5, espace - 5));
      const size_t fin = FLigne.find(' ', espace + 1);
      FGuid = FLigne.substr(espace + 1, fin - espace - 1);
      // In the TCP mode the port follows the pipe.
      const size_t port = fin == std::string::npos ? fin : FLigne.find(' ', fin + 1);
      if (port != std::string::npos) FPortTcp = static_cast<uint16_t>(std::stoul(FLigne.substr(port + 1)));
    }
  }
  TServeurEssaiAdministration(const TServeurEssaiAdministration&) = delete;
  TServeurEssaiAdministration& operator=(const TServeurEssaiAdministration&) = delete;
  ~TServeurEssaiAdministration() { Arreter(); }

  bool Pret() const { return FPidAnnonce > 0; }
  const std::string& LigneAnnonce() const { return FLigne; }
  String Tube() const { return FromUtf8(FTube); }
  String Guid() const { return FromUtf8(FGuid); }
  // The listening port of the TCP mode ("--port-tcp"), 0 without it.
  uint16_t PortTcp() const { return FPortTcp; }
  pid_t Pid() const { return FPid; }
  // Whether the process has ended (reaped then).
  bool Termine() {
    if (FPid <= 0) return true;
    int statut = 0;
    if (::waitpid(FPid, &statut, WNOHANG) == FPid) {
      FPid = -1;
      FStatut = statut;
      return true;
    }
    return false;
  }
  int Statut() const { return FStatut; }
  void Arreter() {
    if (FEntree >= 0) ::close(FEntree);
    FEntree = -1;
    if (FPid > 0) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, &FStatut, 0);
      FPid = -1;
    }
    if (FSortie >= 0) ::close(FSortie);
    FSortie = -1;
  }

 private:
  std::string LireLigne(int ADelaiMs) {
    std::string ligne;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ADelaiMs);
    while (std::chrono::steady_clock::now() < limite) {
      pollfd p{FSortie, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char c;
      if (::read(FSortie, &c, 1) != 1) break;
      if (c == '\n') break;
      ligne += c;
    }
    return ligne;
  }

  std::string FTube, FGuid, FLigne;
  pid_t FPid = -1;
  int FPidAnnonce = 0;
  uint16_t FPortTcp = 0;
  int FSortie = -1, FEntree = -1;
  int FStatut = 0;
};

}  // namespace nvtest
