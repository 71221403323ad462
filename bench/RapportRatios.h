// The ratio lines every benchmark program ends with, read by bench/run:
//
//   RATIO<TAB>label<TAB>own figure<TAB>anchor's figure<TAB>own / anchor<TAB>unit
//
// The anchor is measured in the same run as the figure it is compared to.
// A ratio above 1 means ours is slower (or, for throughputs, given as time
// per message, that ours carries less).
#pragma once

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nvbench {

// The placement of a benchmark's processes and threads, chosen by
// NV_BENCH_PLACEMENT for the whole program, so that the anchor and our code
// always run under the same one:
// - unset or "libre": no placement, the scheduler decides (as on a user's
//   machine); the figures that count;
// - "un-processeur": every process and thread, the anchor's and ours, on the
//   first processor the program is given: every hand-off is a switch on one
//   processor, never the wake-up of another.
// Placing the two ends of an exchange on different processors is not offered:
// it makes every crossing of the anchor (one process to another) a
// cross-processor wake-up while our extra hand-offs (threads of one process,
// which inherit their creator's processor) stay on one, and so compares
// unlike things.
inline const char* Placement() {
  const char* p = std::getenv("NV_BENCH_PLACEMENT");
  return p && std::strcmp(p, "un-processeur") == 0 ? "un-processeur" : "libre";
}

// Applies the placement to the calling thread (threads and children made
// later inherit it); called by main before any other thread or process.
inline void Placer() {
  if (std::strcmp(Placement(), "un-processeur") != 0) return;
  cpu_set_t permis;
  CPU_ZERO(&permis);
  if (::sched_getaffinity(0, sizeof permis, &permis) != 0) return;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &permis)) continue;
    cpu_set_t un;
    CPU_ZERO(&un);
    CPU_SET(cpu, &un);
    ::sched_setaffinity(0, sizeof un, &un);
    return;
  }
}

// Context switches (voluntary + involuntary) of the calling process so far,
// all its threads included (getrusage).
inline double ChangementsContexte() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_nvcsw + u.ru_nivcsw);
}

// The same for another process (a child), all its threads, from /proc.
inline double ChangementsContexte(pid_t pid) {
  double total = 0;
  const std::string dossier = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* d = ::opendir(dossier.c_str())) {
    while (dirent* e = ::readdir(d)) {
      if (e->d_name[0] == '.') continue;
      FILE* f = std::fopen((dossier + "/" + e->d_name + "/status").c_str(), "r");
      if (!f) continue;
      char ligne[256];
      while (std::fgets(ligne, sizeof ligne, f)) {
        unsigned long n = 0;
        if (std::sscanf(ligne, "voluntary_ctxt_switches: %lu", &n) == 1 ||
            std::sscanf(ligne, "nonvoluntary_ctxt_switches: %lu", &n) == 1)
          total += static_cast<double>(n);
      }
      std::fclose(f);
    }
    ::closedir(d);
  }
  return total;
}

// The median of a series (0 when empty).
inline double Mediane(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// CPU time (user + system, microseconds) of this process, all its threads.
inline double TempsCpuUs() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The same for another process (a child), from /proc/<pid>/stat.
inline double TempsCpuUs(pid_t pid) {
  const std::string chemin = "/proc/" + std::to_string(pid) + "/stat";
  FILE* f = std::fopen(chemin.c_str(), "r");
  if (!f) return 0;
  char ligne[1024] = {};
  const size_t n = std::fread(ligne, 1, sizeof ligne - 1, f);
  std::fclose(f);
  ligne[n] = 0;
  const char* p = std::strrchr(ligne, ')');  // the command name may hold spaces
  unsigned long utime = 0, stime = 0;
  if (!p || std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) return 0;
  return static_cast<double>(utime + stime) * 1e6 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Our operation and the anchor's timed in alternating blocks (ours first in
// odd blocks, the anchor first in even ones), so that a change of the
// machine's load falls on both: every operation's time (us), and per
// operation the context switches and CPU time of this process and of the
// child process each side uses (-1: none), the first block of each left out
// as a warm-up.
struct TCoteMesure {
  std::vector<double> Durees;
  double Commutations = 0, CpuUs = 0, Operations = 0;
  double Mediane() const { return nvbench::Mediane(Durees); }
  double CommutationsParOperation() const { return Operations > 0 ? Commutations / Operations : 0; }
  double CpuParOperation() const { return Operations > 0 ? CpuUs / Operations : 0; }
};
struct TMesureAlternee {
  TCoteMesure Propre, Ancre;
};

template <class FPropre, class FAncre>
TMesureAlternee Alterner(int blocs, int parBloc, FPropre&& propre, pid_t enfantPropre, FAncre&& ancre,
                         pid_t enfantAncre) {
  using Horloge = std::chrono::steady_clock;
  TMesureAlternee m;
  auto bloc = [&](TCoteMesure& cote, auto& f, pid_t enfant, bool garder) {
    const double csw = ChangementsContexte() + (enfant > 0 ? ChangementsContexte(enfant) : 0);
    const double cpu = TempsCpuUs() + (enfant > 0 ? TempsCpuUs(enfant) : 0);
    auto avant = Horloge::now();
    for (int i = 0; i < parBloc; ++i) {
      f();
      const auto apres = Horloge::now();
      if (garder) cote.Durees.push_back(std::chrono::duration<double, std::micro>(apres - avant).count());
      avant = apres;
    }
    if (!garder) return;
    cote.Commutations += ChangementsContexte() + (enfant > 0 ? ChangementsContexte(enfant) : 0) - csw;
    cote.CpuUs += TempsCpuUs() + (enfant > 0 ? TempsCpuUs(enfant) : 0) - cpu;
    cote.Operations += parBloc;
  };
  // NV_BENCH_SEULEMENT=propre (or ancre) runs one side only, for a profile
  // of it (strace -c -f, perf): its operations are then (blocs + 1) * parBloc.
  const char* seulement = std::getenv("NV_BENCH_SEULEMENT");
  if (seulement && (std::strcmp(seulement, "propre") == 0 || std::strcmp(seulement, "ancre") == 0)) {
    const bool lePropre = std::strcmp(seulement, "propre") == 0;
    for (int b = 0; b <= blocs; ++b) {
      if (lePropre) bloc(m.Propre, propre, enfantPropre, b > 0);
      else bloc(m.Ancre, ancre, enfantAncre, b > 0);
    }
    std::printf("NV_BENCH_SEULEMENT=%s : %d opérations\n", seulement, (blocs + 1) * parBloc);
    return m;
  }
  for (int b = 0; b <= blocs; ++b) {
    if (b % 2 == 1) {
      bloc(m.Propre, propre, enfantPropre, b > 0);
      bloc(m.Ancre, ancre, enfantAncre, b > 0);
    } else {
      bloc(m.Ancre, ancre, enfantAncre, b > 0);
      bloc(m.Propre, propre, enfantPropre, b > 0);
    }
  }
  return m;
}

// The number of alternating blocks (NV_BENCH_BLOCS, else `defaut`).
inline int Blocs(int defaut) {
  const char* v = std::getenv("NV_BENCH_BLOCS");
  return v && std::atoi(v) > 0 ? std::atoi(v) : defaut;
}

// One line per side: median time, context switches and CPU time per operation.
inline void ImprimerProfil(const char* quoi, const TMesureAlternee& m, const char* unite = "us") {
  std::printf("%s (%s, placement %s) : nôtre médiane %.4g %s, %.2f commutations de contexte et %.2f us CPU par "
              "opération ; ancre médiane %.4g %s, %.2f commutations et %.2f us CPU par opération\n",
              quoi, "blocs alternés", Placement(), m.Propre.Mediane(), unite, m.Propre.CommutationsParOperation(),
              m.Propre.CpuParOperation(), m.Ancre.Mediane(), unite, m.Ancre.CommutationsParOperation(),
              m.Ancre.CpuParOperation());
  std::fflush(stdout);
}

inline bool TempsCpu() {
  const char* t = std::getenv("NV_BENCH_TEMPS");
  return t && std::strcmp(t, "cpu") == 0;
}

// google benchmark's initialisation with the sides interleaved by default:
// three repetitions of every benchmark in a random interleaving with the
// others (anchors included), the median reported, unless the command line
// sets the repetitions or the interleaving itself.
inline void InitialiserEntrelace(int* argc, char** argv) {
  static std::vector<std::string> ajouts;
  static std::vector<char*> arguments;
  bool repetitions = false, entrelacement = false;
  for (int i = 1; i < *argc; ++i) {
    repetitions = repetitions || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    entrelacement = entrelacement || std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0;
  }
  arguments.assign(argv, argv + *argc);
  if (!repetitions) {
    ajouts.push_back("--benchmark_repetitions=3");
    ajouts.push_back("--benchmark_report_aggregates_only=true");
  }
  if (!entrelacement) ajouts.push_back("--benchmark_enable_random_interleaving=true");
  for (std::string& a : ajouts) arguments.push_back(a.data());
  int n = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  benchmark::Initialize(&n, arguments.data());
  // What google benchmark did not take (never one of the arguments added).
  for (int i = 0; i < n; ++i) argv[i] = arguments[static_cast<size_t>(i)];
  *argc = n;
}

// A pinned run's labels say so, so that bench/run tables them apart.
inline void ImprimerRatio(const std::string& libelle, double propre, double ancre, const char* unite) {
  if (propre <= 0 || ancre <= 0) return;
  std::string l = std::strcmp(Placement(), "libre") == 0 ? libelle : libelle + " [un processeur]";
  std::printf("RATIO\t%s\t%.4g\t%.4g\t%.3f\t%s\n", l.c_str(), propre, ancre, propre / ancre, unite);
  std::fflush(stdout);
}

// A figure whose goal is on our own value (a memory growth, a time limit):
// printed even when the anchor's figure is nothing (its ratio then "nan",
// which bench/run tables as no ratio).
inline void ImprimerMesure(const std::string& libelle, double propre, double ancre, const char* unite) {
  std::string l = std::strcmp(Placement(), "libre") == 0 ? libelle : libelle + " [un processeur]";
  std::printf("RATIO\t%s\t%.4g\t%.4g\t%s\t%s\n", l.c_str(), propre, ancre,
              ancre > 0 ? std::to_string(propre / ancre).c_str() : "nan", unite);
  std::fflush(stdout);
}

// The console's report, then one ratio line per pair (own run, anchor run),
// by the runs' full names ("BM_X/1000"); real time per iteration in ns, or
// the CPU time of the measuring thread when NV_BENCH_TEMPS=cpu (for these
// single-threaded loops the same on an idle machine; on a loaded one the
// real time also counts the time the thread waited for a processor).
class TRapportRatios : public benchmark::ConsoleReporter {
 public:
  struct TPaire {
    std::string Libelle, Propre, Ancre;
  };
  void Comparer(std::string libelle, std::string propre, std::string ancre) {
    FPaires.push_back({std::move(libelle), std::move(propre), std::move(ancre)});
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (!r.error_occurred && (r.run_type == Run::RT_Iteration || r.aggregate_name == "median"))
        FTemps[r.run_name.str()] = (TempsCpu() ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime()) * Facteur(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const TPaire& p : FPaires) {
      auto propre = Trouver(p.Propre), ancre = Trouver(p.Ancre);
      if (propre > 0 && ancre > 0) ImprimerRatio(p.Libelle + (TempsCpu() ? " [temps CPU]" : ""), propre, ancre, "ns");
    }
  }

 private:
  static double Facteur(benchmark::TimeUnit unite) {
    switch (unite) {
      case benchmark::kSecond: return 1e9;
      case benchmark::kMillisecond: return 1e6;
      case benchmark::kMicrosecond: return 1e3;
      default: return 1;
    }
  }
  // A run's time by its name, with or without the aggregate's suffix.
  double Trouver(const std::string& nom) const {
    for (const std::string& n : {nom, nom + "_median"})
      if (auto it = FTemps.find(n); it != FTemps.end()) return it->second;
    return 0;
  }

  std::vector<TPaire> FPaires;
  std::map<std::string, double> FTemps;
};

}  // namespace nvbench
