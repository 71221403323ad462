// The ratio lines every benchmark program ends with, read by bench/run:
//
//   RATIO<TAB>label<TAB>own figure<TAB>anchor's figure<TAB>own / anchor<TAB>unit
//
// The anchor is measured in the same run as the figure it is compared to.
// A ratio above 1 means ours is slower (or, for throughputs, given as time
// per message, that ours carries less).
#pragma once

#include <benchmark/benchmark.h>
#include <sched.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nvbench {

// Puts the calling thread (and the threads it makes later) on the `rang`-th
// processor the program may run on (taskset): a parent on the first, its
// children on the second, so that every exchange between them, the
// anchor's and ours alike, goes from one processor to the other. Left to
// the scheduler, the placement changes from run to run and decides alone
// whether a hand-off is a switch on one processor or the wake-up of
// another, which differ by a factor of two or three here.
inline void PlacerSurProcesseur(int rang) {
  // The processors given to the program, as they were before any placement
  // (a thread made later inherits its creator's single one).
  static const cpu_set_t permis = [] {
    cpu_set_t p;
    CPU_ZERO(&p);
    if (::sched_getaffinity(0, sizeof p, &p) != 0) CPU_ZERO(&p);
    return p;
  }();
  if (CPU_COUNT(&permis) < 2) return;
  for (int cpu = 0, vu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &permis)) continue;
    if (vu++ < rang) continue;
    cpu_set_t un;
    CPU_ZERO(&un);
    CPU_SET(cpu, &un);
    ::sched_setaffinity(0, sizeof un, &un);
    return;
  }
}

inline void ImprimerRatio(const std::string& libelle, double propre, double ancre, const char* unite) {
  if (propre <= 0 || ancre <= 0) return;
  std::printf("RATIO\t%s\t%.4g\t%.4g\t%.3f\t%s\n", libelle.c_str(), propre, ancre, propre / ancre, unite);
  std::fflush(stdout);
}

// The console's report, then one ratio line per pair (own run, anchor run),
// by the runs' full names ("BM_X/1000"); real time per iteration in ns.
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
        FTemps[r.run_name.str()] = r.GetAdjustedRealTime() * Facteur(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const TPaire& p : FPaires) {
      auto propre = Trouver(p.Propre), ancre = Trouver(p.Ancre);
      if (propre > 0 && ancre > 0) ImprimerRatio(p.Libelle, propre, ancre, "ns");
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
