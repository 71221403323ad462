// Servers that the internet suites start on loopback ports they pick and stop
// when they go: the Python HTTP(S) server of tests/fixtures/internet and
// tinyproxy. Both run in the foreground as children of the test process.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

#ifndef NV_SOURCE_DIR
#define NV_SOURCE_DIR "."
#endif

namespace nvtest {

// A child process with its stdout on a pipe; killed and reaped when it goes.
class ProcessusEssai {
 public:
  ProcessusEssai() = default;
  explicit ProcessusEssai(const std::vector<std::string>& args) { Lancer(args); }
  ProcessusEssai(const ProcessusEssai&) = delete;
  ProcessusEssai& operator=(const ProcessusEssai&) = delete;
  ~ProcessusEssai() { Arreter(); }

  void Lancer(const std::vector<std::string>& args) {
    int tube[2];
    if (pipe(tube) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(tube[1], 1);
      close(tube[0]);
      close(tube[1]);
      std::vector<char*> argv;
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    close(tube[1]);
    sortie_ = tube[0];
  }
  // The first line the child writes ("" when it ends first).
  std::string PremiereLigne() {
    std::string ligne;
    char c;
    while (read(sortie_, &c, 1) == 1 && c != '\n') ligne += c;
    return ligne;
  }
  pid_t Pid() const { return pid_; }
  bool EnVie() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  void Arreter() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (sortie_ >= 0) close(sortie_);
    sortie_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int sortie_ = -1;
};

inline bool PortOuvert(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
  close(s);
  return ok;
}

inline int PortLibre() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  socklen_t l = sizeof(a);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
  close(s);
  return ntohs(a.sin_port);
}

// Whether the socket listening on 127.0.0.1:port is one of process pid's:
// another test may take a port between PortLibre and its holder's bind, and
// a listener that answers is then not ours.
inline bool EcouteAppartientA(pid_t pid, int port) {
  std::ifstream table("/proc/net/tcp");
  std::string ligne, inode;
  char attendu[32];
  std::snprintf(attendu, sizeof attendu, "0100007F:%04X", port);
  std::getline(table, ligne);
  while (std::getline(table, ligne)) {
    std::istringstream champs(ligne);
    std::string numero, local, distant, etat, files, minuterie, relances, uid, delai;
    champs >> numero >> local >> distant >> etat >> files >> minuterie >> relances >> uid >> delai >> inode;
    if (local == attendu && etat == "0A") break;  // 0A: listening
    inode.clear();
  }
  if (inode.empty()) return false;
  const std::string cible = "socket:[" + inode + "]";
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
    if (std::filesystem::read_symlink(fd.path(), ec).string() == cible) return true;
  return false;
}

// The Python server; HTTPS when a certificate and key (PEM files) are given.
class ServeurHttpEssai {
 public:
  explicit ServeurHttpEssai(const std::string& certificat = "", const std::string& cle = "") {
    journal_ = FreshFolder("serveur-http") / "journal.jsonl";
    std::vector<std::string> args = {"python3", std::string(NV_SOURCE_DIR) + "/tests/fixtures/internet/serveur_essai.py",
                                     journal_.string()};
    if (!certificat.empty()) {
      args.push_back(certificat);
      args.push_back(cle);
    }
    p_.Lancer(args);
    port_ = std::atoi(p_.PremiereLigne().c_str());
  }
  int Port() const { return port_; }
  // The folder whose files /fichiers/NOM serves.
  std::filesystem::path DossierFichiers() const {
    const auto d = journal_.parent_path() / "fichiers";
    std::filesystem::create_directories(d);
    return d;
  }
  // The requests received so far, one JSON text per line.
  std::vector<std::string> Requetes() const {
    std::vector<std::string> r;
    std::ifstream f(journal_);
    for (std::string l; std::getline(f, l);) r.push_back(l);
    return r;
  }

 private:
  ProcessusEssai p_;
  std::filesystem::path journal_;
  int port_ = 0;
};

// tinyproxy on a free loopback port; with credentials it asks for Basic
// authentication (407 without them).
class ProxyEssai {
 public:
  explicit ProxyEssai(const std::string& utilisateur = "", const std::string& motDePasse = "") {
    const auto dossier = FreshFolder("tinyproxy");
    for (int essai = 0; essai < 5 && port_ == 0; ++essai) {
      const int port = PortLibre();
      const auto conf = dossier / "tinyproxy.conf";
      std::ofstream f(conf);
      f << "Port " << port << "\nListen 127.0.0.1\nTimeout 30\nLogLevel Critical\nMaxClients 20\n"
        << "Allow 127.0.0.1\nDisableViaHeader Yes\n";
      if (getuid() == 0) f << "User nobody\nGroup nogroup\n";
      if (!utilisateur.empty()) f << "BasicAuth " << utilisateur << " " << motDePasse << "\n";
      f.close();
      p_.Lancer({"tinyproxy", "-d", "-c", conf.string()});
      for (int i = 0; i < 100 && p_.EnVie(); ++i) {
        if (PortOuvert(port) && EcouteAppartientA(p_.Pid(), port)) {
          port_ = port;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (port_ == 0) p_.Arreter();
    }
  }
  int Port() const { return port_; }

 private:
  ProcessusEssai p_;
  int port_ = 0;
};

}  // namespace nvtest
