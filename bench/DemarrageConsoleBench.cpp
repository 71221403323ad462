// The console's start-up: from launching norvane-console to its first painted
// main window, against a minimal Qt Widgets program showing one window of the
// same size (bench/ancre/FenetreQtMinimale.cpp), both launched alike in the
// same run, alternately; then the resident memory of the console left idle
// with one server (the administration tests' server playing the controller
// on this machine, as scripts/run-console starts it) beside the anchor's.
//
// Both programs say "premier-affichage" on their standard output once their
// first frame is painted (the console under NV_SIGNAL_PREMIER_AFFICHAGE).
// With DISPLAY set they show on that X server; otherwise on an Xvfb of the
// benchmark's own, started without reset (NV_BENCH_OFFSCREEN=1: Qt's
// offscreen platform instead). Every run is printed, then the medians and
// the RATIO lines (bench/RapportRatios.h).
//
// It ends 0 once it measured, whatever the programs' own ends under SIGTERM;
// otherwise it says what failed: its server or its X server gone before the
// end, a launch without a painted window (how that program ended), and ends 1.
// (Under xvfb-run, an Xvfb gone by the end made xvfb-run end 1 after a
// measure that ended 0, without a word; Xvfb reset itself each time the last
// program left, between every two launches.)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/RapportRatios.h"

namespace {

using Horloge = std::chrono::steady_clock;

struct Programme {
  const char* nom;
  std::string chemin;
};

struct Lance {
  pid_t pid = -1;
  int sortie = -1;
  std::string fin;  // how it ended before it was stopped, if it did
};

// How a child ended, in words, from its wait status.
std::string Fin(int statut) {
  if (WIFEXITED(statut)) return "fin de code " + std::to_string(WEXITSTATUS(statut));
  if (WIFSIGNALED(statut)) return std::string("tué par le signal ") + ::strsignal(WTERMSIG(statut));
  return "statut " + std::to_string(statut);
}

// Whether the child still runs; if it ended, it is reaped and how it ended kept.
bool Vivant(Lance& l) {
  if (l.pid <= 0) return false;
  int statut = 0;
  if (::waitpid(l.pid, &statut, WNOHANG) != l.pid) return true;
  l.fin = Fin(statut);
  l.pid = -1;
  return false;
}

std::filesystem::path g_racine;

// A program of the build, found under the build folder this benchmark runs
// from (its parent's parent): a copy of a build's folder kept for comparison
// (bench/run) then runs its own console, not the build's it was made in.
std::string ProgrammeDuBuild(const char* AChemin) {
  const std::string chemin = AChemin, build = NV_DOSSIER_BUILD;
  std::error_code ec;
  const std::filesystem::path propre = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || chemin.rfind(build + "/", 0) != 0) return chemin;
  return (propre.parent_path().parent_path() / chemin.substr(build.size() + 1)).string();
}

// Starts the program with its standard output on a pipe; its own folder of
// settings under the run's root; the display of this process, or offscreen.
Lance Lancer(const Programme& p, const std::string& dossier) {
  int tube[2];
  if (::pipe(tube) != 0) {
    std::perror("pipe");
    std::exit(2);
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(tube[1], 1);
    ::close(tube[0]);
    ::close(tube[1]);
    if (!std::getenv("NV_BENCH_TRACES")) {
      const int nul = ::open("/dev/null", O_WRONLY);
      ::dup2(nul, 2);
    }
    std::filesystem::create_directories(dossier);
    ::setenv("NORVANE_ROOT", dossier.c_str(), 1);
    ::setenv("NV_SIGNAL_PREMIER_AFFICHAGE", "1", 1);
    if (!std::getenv("DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::execl(p.chemin.c_str(), p.chemin.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  ::close(tube[1]);
  return {pid, tube[0], {}};
}

// Reads the standard output until the line is seen; false after the delay.
bool Attendre(const Lance& l, const char* ligne, int delaiMs) {
  std::string lu;
  const auto fin = Horloge::now() + std::chrono::milliseconds(delaiMs);
  while (Horloge::now() < fin) {
    pollfd p{l.sortie, POLLIN, 0};
    const int reste = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(fin - Horloge::now()).count());
    if (::poll(&p, 1, std::max(1, reste)) <= 0) continue;
    char tampon[512];
    const ssize_t n = ::read(l.sortie, tampon, sizeof tampon);
    if (n <= 0) return false;
    lu.append(tampon, static_cast<size_t>(n));
    if (lu.find(ligne) != std::string::npos) return true;
  }
  return false;
}

void Arreter(Lance& l) {
  if (l.sortie >= 0) ::close(l.sortie);
  l.sortie = -1;
  if (!Vivant(l)) return;
  ::kill(l.pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    int statut = 0;
    if (::waitpid(l.pid, &statut, WNOHANG) == l.pid) {
      l.pid = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (l.pid > 0) {
    ::kill(l.pid, SIGKILL);
    ::waitpid(l.pid, nullptr, 0);
    l.pid = -1;
  }
}

// The resident memory of a process, in MiB (VmRSS).
double MemoireResidente(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string ligne;
  while (std::getline(f, ligne))
    if (ligne.rfind("VmRSS:", 0) == 0) return std::atof(ligne.c_str() + 6) / 1024.0;
  return 0;
}

// Why a launch painted no window: the program ended (how), or it did not
// paint within the delay.
std::string SansFenetre(const Programme& p, Lance& l) {
  // Its output closed as it ends: the end waited for a little.
  for (int i = 0; i < 40 && Vivant(l); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (Vivant(l)) return std::string(p.nom) + " : aucune fenêtre peinte en 60 s";
  return std::string(p.nom) + " arrêtée avant sa première fenêtre peinte (" + l.fin + ")";
}

// One launch to the first painted window, in milliseconds (-1: none came,
// and why printed).
double Demarrage(const Programme& p, int numero) {
  const std::string dossier = (g_racine / (std::string(p.nom) + "-" + std::to_string(numero))).string();
  const auto debut = Horloge::now();
  Lance l = Lancer(p, dossier);
  const bool vu = Attendre(l, "premier-affichage", 60000);
  const double ms = std::chrono::duration<double, std::milli>(Horloge::now() - debut).count();
  if (!vu) std::printf("essai %d : %s\n", numero + 1, SansFenetre(p, l).c_str());
  Arreter(l);
  return vu ? ms : -1;
}

double MemoireAuRepos(const Programme& p, int secondes) {
  const std::string dossier = (g_racine / (std::string(p.nom) + "-memoire")).string();
  Lance l = Lancer(p, dossier);
  double mio = -1;
  if (Attendre(l, "premier-affichage", 60000)) {
    std::this_thread::sleep_for(std::chrono::seconds(secondes));
    if (Vivant(l))
      mio = MemoireResidente(l.pid);
    else
      std::printf("mémoire au repos : %s arrêtée au repos (%s)\n", p.nom, l.fin.c_str());
  } else {
    std::printf("mémoire au repos : %s\n", SansFenetre(p, l).c_str());
  }
  Arreter(l);
  return mio;
}

// An X server of the benchmark's own (Xvfb), on the first free display it
// picks itself, without reset: the programs launched one after the other
// connect to the same server, not to one that regenerates itself each time
// the last program left. DISPLAY set for the programs; false if it did not start.
bool DemarrerXvfb(Lance& x) {
  int tube[2];
  if (::pipe(tube) != 0) return false;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(tube[0]);
    const int nul = ::open("/dev/null", O_RDWR);
    ::dup2(nul, 0);
    ::dup2(nul, 1);
    if (!std::getenv("NV_BENCH_TRACES")) ::dup2(nul, 2);
    const std::string fd = std::to_string(tube[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-noreset", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  ::close(tube[1]);
  ::fcntl(tube[0], F_SETFD, FD_CLOEXEC);  // not the programs' then launched
  x.pid = pid;
  x.sortie = tube[0];
  std::string numero;
  const auto fin = Horloge::now() + std::chrono::seconds(30);
  while (Horloge::now() < fin && numero.find('\n') == std::string::npos) {
    pollfd p{x.sortie, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char c[16];
    const ssize_t n = ::read(x.sortie, c, sizeof c);
    if (n <= 0) break;
    numero.append(c, static_cast<size_t>(n));
  }
  if (numero.find('\n') == std::string::npos) return false;
  numero.resize(numero.find('\n'));
  ::setenv("DISPLAY", (":" + numero).c_str(), 1);
  return true;
}

}  // namespace

int main() {
  nvbench::Placer();
  ::signal(SIGPIPE, SIG_IGN);
  char modele[] = "/tmp/nv-bench-demarrage-XXXXXX";
  if (!::mkdtemp(modele)) return 2;
  g_racine = modele;
  const auto nettoyer = [] {
    std::error_code ec;
    std::filesystem::remove_all(g_racine, ec);
  };

  // Without a display, an X server of its own (or Qt's offscreen platform
  // when asked for).
  Lance xvfb;
  const bool offscreen = std::getenv("NV_BENCH_OFFSCREEN") && std::strcmp(std::getenv("NV_BENCH_OFFSCREEN"), "1") == 0;
  if (!std::getenv("DISPLAY") && !offscreen && !DemarrerXvfb(xvfb)) {
    std::printf("le serveur X de la mesure (Xvfb) n'a pas démarré%s%s\n", Vivant(xvfb) ? "" : " : ",
                xvfb.fin.c_str());
    Arreter(xvfb);
    nettoyer();
    return 1;
  }

  const Programme console{"console", ProgrammeDuBuild(NV_NORVANE_CONSOLE)};
  const Programme ancre{"ancre", ProgrammeDuBuild(NV_ANCRE_FENETRE_QT)};
  const char* affichage = std::getenv("DISPLAY");
  std::printf("Démarrage jusqu'à la première fenêtre peinte, affichage %s%s\nconsole %s\nancre %s\n",
              affichage ? affichage : "offscreen (pas de DISPLAY)", xvfb.pid > 0 ? " (Xvfb de la mesure)" : "",
              console.chemin.c_str(), ancre.chemin.c_str());
  std::fflush(stdout);

  // One server for the console: the test server playing the controller on
  // this machine, as the run command starts it, on a port of its own (the
  // product or the demonstration may hold the usual ones); it serves until
  // its standard input closes.
  int entree[2], sortie[2];
  if (::pipe(entree) != 0 || ::pipe(sortie) != 0) return 2;
  const std::string serveur = ProgrammeDuBuild(NV_SERVEUR_ESSAI_ADMINISTRATION);
  Lance demo;
  {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(entree[0], 0);
      ::close(entree[1]);
      ::dup2(sortie[1], 1);
      ::close(sortie[0]);
      if (!std::getenv("NV_BENCH_TRACES")) {
        const int nul = ::open("/dev/null", O_WRONLY);
        ::dup2(nul, 2);
      }
      const std::string dossier = (g_racine / "serveur").string();
      std::filesystem::create_directories(dossier);
      ::setenv("NORVANE_ROOT", dossier.c_str(), 1);
      ::execl(serveur.c_str(), serveur.c_str(), "--tube", "norvane-bench-demarrage", "--nom",
              "Serveur de mesure", "--descriptif", "Serveur de la mesure du démarrage", "--controleur",
              "--genre-tcp", "serveur", "--port-tcp", "0", "--compte-controleur", "demo:demonstration",
              static_cast<char*>(nullptr));
      std::_Exit(127);
    }
    ::close(entree[0]);
    ::close(sortie[1]);
    demo.pid = pid;
    demo.sortie = sortie[0];
  }
  // Measured with its server listening, or not at all.
  if (!Attendre(demo, "PRET ", 30000)) {
    std::printf("le serveur de la mesure n'a pas démarré%s%s (relancez avec NV_BENCH_TRACES=1 pour sa raison)\n",
                Vivant(demo) ? "" : " : ", demo.fin.c_str());
    ::close(entree[1]);
    Arreter(demo);
    Arreter(xvfb);
    nettoyer();
    return 1;
  }

  const int blocs = nvbench::Blocs(5);
  std::vector<double> nous, eux;
  for (int b = 0; b < blocs; ++b) {
    // Alternately first, so that a change of the machine's load falls on both.
    double n, a;
    if (b % 2 == 0) {
      n = Demarrage(console, b);
      a = Demarrage(ancre, b);
    } else {
      a = Demarrage(ancre, b);
      n = Demarrage(console, b);
    }
    std::printf("essai %d : console %.1f ms, ancre %.1f ms\n", b + 1, n, a);
    std::fflush(stdout);
    if (n > 0) nous.push_back(n);
    if (a > 0) eux.push_back(a);
  }
  const double memNous = MemoireAuRepos(console, 3);
  const double memEux = MemoireAuRepos(ancre, 3);
  std::printf("mémoire résidente au repos : console (un serveur) %.1f Mio, ancre %.1f Mio\n", memNous, memEux);

  // The measure holds only if its server and its X server served to the
  // end: either gone says so, and the run fails.
  std::vector<std::string> pertes;
  if (!Vivant(demo)) pertes.push_back("le serveur de la mesure s'est arrêté pendant la mesure (" + demo.fin + ")");
  if (xvfb.pid > 0 && !Vivant(xvfb))
    pertes.push_back("le serveur X de la mesure (Xvfb) s'est arrêté pendant la mesure (" + xvfb.fin + ")");
  ::close(entree[1]);
  Arreter(demo);
  Arreter(xvfb);
  nettoyer();
  for (const std::string& p : pertes) std::printf("%s\n", p.c_str());
  if (!pertes.empty()) return 1;

  if (nous.empty() || eux.empty()) {
    std::printf("aucune fenêtre peinte de %s\n", nous.empty() ? "la console" : "l'ancre");
    return 1;
  }
  const double mn = nvbench::Mediane(nous), ma = nvbench::Mediane(eux);
  std::printf("RATIO\tdémarrage jusqu'à la première fenêtre peinte\t%.1f\t%.1f\t%.2f\tms\n", mn, ma, mn / ma);
  if (memNous > 0 && memEux > 0)
    std::printf("RATIO\tmémoire résidente au repos (un serveur)\t%.1f\t%.1f\t%.2f\tMio\n", memNous, memEux,
                memNous / memEux);
  return 0;
}
