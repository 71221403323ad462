// The binary formatter against memcpy, in one run: 100,000 records (integers,
// a short text, a GUID, a small array) encoded into and decoded from a memory
// stream through TBinaryFormatter's typed operations, and one plain memcpy of
// the same number of bytes. The run ends with the ratios to memcpy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/texts/Encodages.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"

namespace {

constexpr size_t kEnregistrements = 100000;

struct TypeEnregistrementBench {
  int32_t Identifiant = 0;
  int32_t Quantite = 0;
  int64_t Horodatage = 0;
  String Nom;
  GUID Cle;
  std::vector<int32_t> Valeurs;
};

const std::vector<TypeEnregistrementBench>& Enregistrements() {
  static const std::vector<TypeEnregistrementBench> enregistrements = [] {
    std::mt19937 alea(42);
    std::vector<TypeEnregistrementBench> v(kEnregistrements);
    for (size_t i = 0; i < v.size(); ++i) {
      v[i].Identifiant = static_cast<int32_t>(i);
      v[i].Quantite = static_cast<int32_t>(alea() % 1000);
      v[i].Horodatage = 133000000000000000LL + static_cast<int64_t>(alea());
      v[i].Nom = u"Salle B" + IntToStr(alea() % 1000);
      v[i].Cle = NewGUID();
      v[i].Valeurs = {static_cast<int32_t>(alea()), 2, 3, static_cast<int32_t>(i)};
    }
    return v;
  }();
  return enregistrements;
}

void Encoder(TBinaryFormatter& f, const std::vector<TypeEnregistrementBench>& enregistrements) {
  for (const TypeEnregistrementBench& e : enregistrements) {
    f.EcrireInteger(e.Identifiant);
    f.EcrireInteger(e.Quantite);
    f.EcrireInt64(e.Horodatage);
    f.EcrireString(e.Nom);
    f.EcrireGUID(e.Cle);
    f.EcrireIntegers(e.Valeurs);
  }
}

const TBytes& Encode() {
  static const TBytes octets = [] {
    TFluxMemoire flux;
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    Encoder(f, Enregistrements());
    return flux.Octets();
  }();
  return octets;
}

void BM_Encodage(benchmark::State& state) {
  const auto& enregistrements = Enregistrements();
  const int64_t taille = static_cast<int64_t>(Encode().size());
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  f.ReserverCapacite(static_cast<int32_t>(taille));
  for (auto _ : state) {
    flux.SetSize(0);  // keeps the buffer: the pages are already there, as memcpy's are
    Encoder(f, enregistrements);
    benchmark::DoNotOptimize(flux.Memory());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * taille);
}
BENCHMARK(BM_Encodage)->Unit(benchmark::kMicrosecond);

void BM_Decodage(benchmark::State& state) {
  const TBytes& octets = Encode();
  TFluxMemoire flux(octets);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  std::vector<TypeEnregistrementBench> lus(kEnregistrements);
  for (auto _ : state) {
    flux.SetPosition(0);
    for (TypeEnregistrementBench& e : lus) {
      e.Identifiant = f.LireInteger();
      e.Quantite = f.LireInteger();
      e.Horodatage = f.LireInt64();
      f.LireString(e.Nom);
      f.LireGUID(e.Cle);
      f.LireIntegers(e.Valeurs);
    }
    benchmark::DoNotOptimize(lus.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(octets.size()));
}
BENCHMARK(BM_Decodage)->Unit(benchmark::kMicrosecond);

void BM_Memcpy(benchmark::State& state) {
  const TBytes& source = Encode();
  TBytes destination(source.size(), 1);
  for (auto _ : state) {
    std::memcpy(destination.data(), source.data(), source.size());
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

// The console's report, then the ratios of each run's time to memcpy's.
class TRapportRatios : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // One run's time, or the mean of repetitions when there are some.
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "mean")
        FTemps[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto memcpy = FTemps.find("BM_Memcpy");
    if (memcpy == FTemps.end() || memcpy->second <= 0) return;
    std::printf("\n%zu records, %zu bytes\n", kEnregistrements, Encode().size());
    for (const char* nom : {"BM_Encodage", "BM_Decodage"})
      if (auto it = FTemps.find(nom); it != FTemps.end())
        std::printf("%-12s %6.2fx memcpy\n", nom, it->second / memcpy->second);
  }

 private:
  std::map<std::string, double> FTemps;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRapportRatios rapport;
  benchmark::RunSpecifiedBenchmarks(&rapport);
  benchmark::Shutdown();
  return 0;
}
