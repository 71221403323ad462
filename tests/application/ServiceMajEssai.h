// The fake update service (tests/fixtures/svcmaj), started as a child process
// on the update service's pipe of the test's settings root; killed and reaped
// when the object goes. Its standard input is a pipe this side holds (its
// commands), its standard output the lines the tests read.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "application/information/LigneDeCommande.h"
#include "foundation/system/I_Attente.h"
#include "tests/communication/AttenteServicesEssai.h"
#include "tests/support/TestSupport.h"

#ifndef NV_SERVICE_MAJ_ESSAI
#define NV_SERVICE_MAJ_ESSAI "service_maj_essai"
#endif

namespace nvtest {

class TServiceMajEssai {
 public:
  explicit TServiceMajEssai(const std::vector<std::string>& AArguments = {}) {
    std::vector<std::string> args = {NV_SERVICE_MAJ_ESSAI};
    args.insert(args.end(), AArguments.begin(), AArguments.end());
    FPid = LancerAvecTubes(args, FSortie, FEntree);
    if (FPid < 0) return;
    ::fcntl(FSortie, F_SETFL, ::fcntl(FSortie, F_GETFL) | O_NONBLOCK);
    const std::string ligne = LireLigneBloquante(15000);
    FPret = ligne.rfind("PRET ", 0) == 0;
  }
  TServiceMajEssai(const TServiceMajEssai&) = delete;
  TServiceMajEssai& operator=(const TServiceMajEssai&) = delete;
  ~TServiceMajEssai() { Arreter(); }

  bool Pret() const { return FPret; }
  pid_t Pid() const { return FPid; }

  void Commande(const std::string& ALigne) {
    const std::string texte = ALigne + "\n";
    if (FEntree >= 0 && ::write(FEntree, texte.data(), texte.size()) < 0) {
      // The service is gone: the line the test waits for will not come.
    }
  }

  // Every line read so far, in order.
  const std::vector<std::string>& Lignes() {
    Lire();
    return FLignes;
  }
  // The first line read so far that starts with `APrefixe`, or "".
  std::string Trouver(const std::string& APrefixe) {
    for (const std::string& l : Lignes())
      if (l.rfind(APrefixe, 0) == 0) return l;
    return {};
  }
  int Compter(const std::string& APrefixe) {
    int n = 0;
    for (const std::string& l : Lignes())
      if (l.rfind(APrefixe, 0) == 0) ++n;
    return n;
  }
  // Waits (running the services of `AAttente`, so this process keeps
  // answering the service's calls) until a line starting with `APrefixe` came.
  std::string Attendre(IAttente* AAttente, const std::string& APrefixe, int64_t ADelaiMax = 10000) {
    std::string trouvee;
    AttendreServices(
        AAttente, [&] { return !(trouvee = Trouver(APrefixe)).empty(); }, ADelaiMax);
    return trouvee;
  }

  void Arreter() {
    if (FEntree >= 0) ::close(FEntree);
    FEntree = -1;
    if (FPid > 0) {
      ::kill(FPid, SIGKILL);
      int statut = 0;
      ::waitpid(FPid, &statut, 0);
      FPid = -1;
    }
    if (FSortie >= 0) ::close(FSortie);
    FSortie = -1;
  }

 private:
  void Lire() {
    char c;
    while (FSortie >= 0 && ::read(FSortie, &c, 1) == 1) {
      if (c == '\n') {
        FLignes.push_back(FLigne);
        FLigne.clear();
      } else {
        FLigne += c;
      }
    }
  }
  std::string LireLigneBloquante(int ADelaiMs) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ADelaiMs);
    while (std::chrono::steady_clock::now() < limite) {
      const size_t avant = FLignes.size();
      Lire();
      if (FLignes.size() > avant) {
        std::string l = FLignes.front();
        FLignes.erase(FLignes.begin());
        return l;
      }
      pollfd p{FSortie, POLLIN, 0};
      ::poll(&p, 1, 50);
      if (p.revents & (POLLHUP | POLLERR) && !(p.revents & POLLIN)) break;
    }
    return {};
  }

  pid_t FPid = -1;
  int FSortie = -1, FEntree = -1;
  bool FPret = false;
  std::string FLigne;
  std::vector<std::string> FLignes;
};

// The process's switches for the time of a test.
class TParametresProcessusEssaiMaj {
 public:
  explicit TParametresProcessusEssaiMaj(std::vector<String> AParametres) {
    for (int32_t i = 0; i < NombreParametresProcessus(); ++i) FAnciens.push_back(ParametreProcessus(i));
    DefinirParametresProcessus(std::move(AParametres));
  }
  ~TParametresProcessusEssaiMaj() { DefinirParametresProcessus(FAnciens); }

 private:
  std::vector<String> FAnciens;
};

}  // namespace nvtest
