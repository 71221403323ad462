// The article base file against plain buffered file input and output, on the
// same bytes in the same run: a base of 100 000 small articles in two tables
// (50 000 cards: ident, name, value; 50 000 links: ident, the card they
// designate, a text).
//
//   Ecriture   the whole base written to its file: the content built in
//              memory, a new file beside, flushed, renamed into place, the
//              folder flushed, the new file held open (anchor: the file's
//              bytes written with stdio into a new file, then one fsync)
//   Lecture    the file opened and read into an empty base: the tables and
//              their ident indexes built (anchor: the file's bytes read
//              with stdio into a buffer taken for them, as ours take theirs)
//
// Two more runs tell the file's own input and output from the rest: the same
// write into a memory stream, and the same read from the bytes in memory;
// the differences with the runs above are the time the file itself costs.
//
// Only the operation is timed (not building or freeing the bases). The run
// ends with a table: own time, the anchor's, and own / anchor (the goal is
// at most 2).
//
//   build/bench/bench_FichierBaseBench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/InitialisationDatabase.h"
#include "database/basefiles/FournisseursFluxLecture.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/Serialisation.h"
#include "tests/database/NetBaseEssai.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

using Horloge = std::chrono::steady_clock;
constexpr int32_t kArticlesParTable = 50000;

double Secondes(Horloge::time_point debut) { return std::chrono::duration<double>(Horloge::now() - debut).count(); }

const fs::path& Dossier() {
  static const fs::path dossier = [] {
    std::string modele = (fs::temp_directory_path() / "norvane-bench-XXXXXX").string();
    if (!mkdtemp(modele.data())) std::abort();
    setenv("NORVANE_ROOT", modele.c_str(), 1);
    static std::string aSupprimer = modele;
    std::atexit([] {
      std::error_code e;
      fs::remove_all(aSupprimer, e);
    });
    return fs::path(modele);
  }();
  return dossier;
}

fs::path CheminBase() { return Dossier() / "banc.base"; }

// The base of the benchmark, written once: its bytes are the anchor's.
struct TBaseBanc {
  TBaseBanc() : Base(std::make_unique<TBaseFichierEssai>(InstanciateurEssai())) {
    TBaseFichierEssai& b = *Base;
    if (!b->SetNomBase(CheminBase().u16string(), false)) std::abort();
    b.Fichier()->Creer(2);
    std::vector<uint32_t> fiches;
    fiches.reserve(kArticlesParTable);
    for (int32_t i = 0; i < kArticlesParTable; ++i)
      fiches.push_back(CreerFiche(b.Base->Fiches, u"carte " + IntToStr(i), i));
    TypeLienEssai lien;
    for (int32_t i = 0; i < kArticlesParTable; ++i) {
      lien.Fiche = fiches[static_cast<size_t>((i * 7919) % kArticlesParTable)];
      lien.Texte = u"lien " + IntToStr(i);
      b.Base->Liens->CreerArticle(lien);
    }
    Ecrire();
    Octets = OctetsFichier(CheminBase());
  }
  void Ecrire() {
    if (Base->Fichier()->Ecrire(nullptr, SCC_CertificatActuel, 0.0, false, false, false, nullptr, true)) std::abort();
  }
  std::unique_ptr<TBaseFichierEssai> Base;
  std::vector<uint8_t> Octets;
};

TBaseBanc& Banc() {
  static TBaseBanc banc;
  return banc;
}

void Initialiser() {
  static const bool fait = [] {
    RecenserSerialisation();
    RecenserDatabase();
    return true;
  }();
  (void)fait;
}

void BM_Propre_Ecriture(benchmark::State& state) {
  Initialiser();
  TBaseBanc& banc = Banc();
  for (auto _ : state) {
    const auto debut = Horloge::now();
    banc.Ecrire();
    state.SetIterationTime(Secondes(debut));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(banc.Octets.size()));
}

void BM_Ancre_Ecriture(benchmark::State& state) {
  Initialiser();
  const std::vector<uint8_t>& octets = Banc().Octets;
  const fs::path chemin = Dossier() / "ancre.bin";
  for (auto _ : state) {
    const auto debut = Horloge::now();
    FILE* f = std::fopen(chemin.c_str(), "wb");
    if (!f || std::fwrite(octets.data(), 1, octets.size(), f) != octets.size() || std::fflush(f) != 0 ||
        ::fsync(fileno(f)) != 0)
      std::abort();
    std::fclose(f);
    state.SetIterationTime(Secondes(debut));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(octets.size()));
}

void BM_Propre_Lecture(benchmark::State& state) {
  Initialiser();
  TBaseBanc& banc = Banc();
  banc.Base->Fichier()->Fermer();
  for (auto _ : state) {
    TBaseFichierEssai l(banc.Base->Instanciateur);
    if (!l->SetNomBase(CheminBase().u16string(), false)) std::abort();
    const auto debut = Horloge::now();
    if (l.Fichier()->Ouvrir(1, false) || l.Fichier()->Lire(0, nullptr, nullptr)) std::abort();
    state.SetIterationTime(Secondes(debut));
    if (l.Base->Fiches->GetNombre() != kArticlesParTable || l.Base->Liens->GetNombre() != kArticlesParTable) std::abort();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(banc.Octets.size()));
  if (banc.Base->Fichier()->Ouvrir(2, false)) std::abort();
}

void BM_Memoire_Ecriture(benchmark::State& state) {
  Initialiser();
  TBaseBanc& banc = Banc();
  for (auto _ : state) {
    TFluxMemoire flux;
    TBinaryFormatter cible(TEncoding::UTF8(), &flux, false);
    const auto debut = Horloge::now();
    if (banc.Base->Fichier()->Ecrire(cible.CommeIFormatter(), SCC_CertificatActuel, 0.0, false, false, false, nullptr,
                                     false))
      std::abort();
    state.SetIterationTime(Secondes(debut));
  }
}

void BM_Memoire_Lecture(benchmark::State& state) {
  Initialiser();
  TBaseBanc& banc = Banc();
  for (auto _ : state) {
    TBaseFichierEssai l(banc.Base->Instanciateur);
    TFluxMemoire flux(banc.Octets);
    TBinaryFormatter source(TEncoding::UTF8(), &flux, false);
    RefPtr<TFournisseurFluxLectureFluxMemoireBrut> fournisseur =
        New<TFournisseurFluxLectureFluxMemoireBrut>(RefPtr<IFormatter>(source.CommeIFormatter()));
    const auto debut = Horloge::now();
    fournisseur->PreparerFichier(l.Fichier());
    if (l.Fichier()->Lire(0, nullptr, nullptr)) std::abort();
    fournisseur->RestaurerFichier(l.Fichier());
    state.SetIterationTime(Secondes(debut));
  }
}

void BM_Ancre_Lecture(benchmark::State& state) {
  Initialiser();
  const size_t taille = Banc().Octets.size();
  for (auto _ : state) {
    // The bytes land in memory of their own, as ours do: a buffer taken at
    // each read (not zero-filled), given back once the time is taken.
    const auto debut = Horloge::now();
    std::unique_ptr<uint8_t[]> lus(new uint8_t[taille]);
    FILE* f = std::fopen(CheminBase().c_str(), "rb");
    if (!f || std::fread(lus.get(), 1, taille, f) != taille) std::abort();
    std::fclose(f);
    benchmark::DoNotOptimize(lus.get());
    state.SetIterationTime(Secondes(debut));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(taille));
}

void Reglages(benchmark::internal::Benchmark* b) { b->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0); }

BENCHMARK(BM_Propre_Ecriture)->Apply(Reglages);
BENCHMARK(BM_Ancre_Ecriture)->Apply(Reglages);
BENCHMARK(BM_Propre_Lecture)->Apply(Reglages);
BENCHMARK(BM_Ancre_Lecture)->Apply(Reglages);
BENCHMARK(BM_Memoire_Ecriture)->Apply(Reglages);
BENCHMARK(BM_Memoire_Lecture)->Apply(Reglages);

// The console's report, then one line per operation: own time, the anchor's,
// and own / anchor.
class TRapportRatios : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "mean")
        FTemps[r.run_name.function_name] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nbase de %d articles en deux tables, fichier de %zu octets\n", 2 * kArticlesParTable,
                Banc().Octets.size());
    std::printf("%-12s %12s %12s %14s\n", "opération", "propre (ms)", "ancre (ms)", "propre/ancre");
    for (const char* op : {"Ecriture", "Lecture"}) {
      auto propre = FTemps.find(std::string("BM_Propre_") + op);
      auto ancre = FTemps.find(std::string("BM_Ancre_") + op);
      if (propre == FTemps.end() || ancre == FTemps.end() || ancre->second <= 0) continue;
      std::printf("%-12s %12.2f %12.2f %13.2fx\n", op, propre->second, ancre->second, propre->second / ancre->second);
    }
    std::printf("\nle fichier seul (l'opération moins la même en mémoire) :\n");
    std::printf("%-12s %12s %12s %12s %14s\n", "opération", "propre (ms)", "mémoire (ms)", "ancre (ms)",
                "fichier/ancre");
    for (const char* op : {"Ecriture", "Lecture"}) {
      auto propre = FTemps.find(std::string("BM_Propre_") + op);
      auto memoire = FTemps.find(std::string("BM_Memoire_") + op);
      auto ancre = FTemps.find(std::string("BM_Ancre_") + op);
      if (propre == FTemps.end() || memoire == FTemps.end() || ancre == FTemps.end() || ancre->second <= 0) continue;
      const double fichier = propre->second - memoire->second;
      std::printf("%-12s %12.2f %12.2f %12.2f %13.2fx\n", op, propre->second, memoire->second, ancre->second,
                  fichier / ancre->second);
    }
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
  Banc().Base.reset();
  benchmark::Shutdown();
  return 0;
}
