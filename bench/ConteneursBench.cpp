// The program's own containers and sort against the standard library's and
// Abseil's, in one run: hash map and set of 64-bit keys, and hash map of text
// keys (insertion, hits, misses) against std::unordered_map/set and
// absl::flat_hash_map/set, TimSort
// against std::stable_sort (keys, 24-byte records, rows compared by a method),
// and the binary search of the sorted list and set against std::lower_bound.
// Ends with the ratio lines of bench/RapportRatios.h.
#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <absl/hash/hash.h>
#include <absl/strings/string_view.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/RapportRatios.h"
#include "foundation/containers/GenericsEnsemble.h"
#include "foundation/containers/GenericsHashMap.h"
#include "foundation/containers/GenericsHashSet.h"
#include "foundation/containers/GenericsListe.h"
#include "foundation/containers/MergeSort.h"

namespace {

// n distinct random keys, and n more distinct keys absent from the first ones.
struct Cles {
  std::vector<uint32_t> presentes, absentes;
};

const Cles& ClesAleatoires(size_t n) {
  static std::unordered_map<size_t, Cles> cache;
  auto it = cache.find(n);
  if (it != cache.end()) return it->second;
  std::mt19937 alea(static_cast<uint32_t>(n));
  std::unordered_set<uint32_t> vues;
  Cles c;
  while (c.presentes.size() < n)
    if (uint32_t k = alea(); vues.insert(k).second) c.presentes.push_back(k);
  while (c.absentes.size() < n)
    if (uint32_t k = alea(); vues.insert(k).second) c.absentes.push_back(k);
  return cache.emplace(n, std::move(c)).first->second;
}

void Tailles(benchmark::internal::Benchmark* b) {
  for (int64_t n : {1000, 10000, 100000, 1000000}) b->Arg(n);
}

// ---------------------------------------------------------------------------
// Hash maps and sets of 64-bit keys.

// n distinct random 64-bit keys, and n more absent from them.
struct Cles64 {
  std::vector<uint64_t> presentes, absentes;
};

const Cles64& ClesAleatoires64(size_t n) {
  static std::unordered_map<size_t, Cles64> cache;
  auto it = cache.find(n);
  if (it != cache.end()) return it->second;
  std::mt19937_64 alea(n);
  std::unordered_set<uint64_t> vues;
  Cles64 c;
  while (c.presentes.size() < n)
    if (uint64_t k = alea(); vues.insert(k).second) c.presentes.push_back(k);
  while (c.absentes.size() < n)
    if (uint64_t k = alea(); vues.insert(k).second) c.absentes.push_back(k);
  return cache.emplace(n, std::move(c)).first->second;
}

// The keys a container is measured with.
struct AvecCles64 {
  static const Cles64& Cles(size_t n) { return ClesAleatoires64(n); }
};

// The value stored with a key: the key itself for numbers, 1 for texts.
uint64_t ValeurDe(uint64_t k) { return k; }
uint64_t ValeurDe(const String&) { return 1; }

// The three maps behind one interface, so that every benchmark runs the same
// loop; `Avec` gives the keys.
template <class K, class Avec>
struct CartePropreDe : Avec {
  THashMap<K, uint64_t> m;
  void Ajouter(const K& k) { m.Add(k, ValeurDe(k)); }
  bool Chercher(const K& k, uint64_t& v) const { return m.TryGetValue(k, v); }
};
// A standard map or Abseil's, through their common interface.
template <class M, class Avec>
struct CarteStl : Avec {
  M m;
  void Ajouter(const typename M::key_type& k) { m.emplace(k, ValeurDe(k)); }
  bool Chercher(const typename M::key_type& k, uint64_t& v) const {
    auto it = m.find(k);
    if (it == m.end()) return false;
    v = it->second;
    return true;
  }
};
using CartePropre = CartePropreDe<uint64_t, AvecCles64>;
using CarteStd = CarteStl<std::unordered_map<uint64_t, uint64_t>, AvecCles64>;
using CarteAbsl = CarteStl<absl::flat_hash_map<uint64_t, uint64_t>, AvecCles64>;
struct EnsemblePropre : AvecCles64 {
  THashSet<uint64_t> m;
  void Ajouter(uint64_t k) { m.Add(k); }
  bool Chercher(uint64_t k, uint64_t& v) const { return m.Contains(k) && (v = k, true); }
};
struct EnsembleStd : AvecCles64 {
  std::unordered_set<uint64_t> m;
  void Ajouter(uint64_t k) { m.insert(k); }
  bool Chercher(uint64_t k, uint64_t& v) const { return m.contains(k) && (v = k, true); }
};
struct EnsembleAbsl : AvecCles64 {
  absl::flat_hash_set<uint64_t> m;
  void Ajouter(uint64_t k) { m.insert(k); }
  bool Chercher(uint64_t k, uint64_t& v) const { return m.contains(k) && (v = k, true); }
};

template <class C>
void BM_Hachage_Insertion(benchmark::State& state) {
  const auto& cles = C::Cles(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    C c;
    for (const auto& k : cles.presentes) c.Ajouter(k);
    benchmark::DoNotOptimize(c.m);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class C, bool Present>
void BM_Hachage_Recherche(benchmark::State& state) {
  const auto& cles = C::Cles(static_cast<size_t>(state.range(0)));
  C c;
  for (const auto& k : cles.presentes) c.Ajouter(k);
  const auto& cherchees = Present ? cles.presentes : cles.absentes;
  for (auto _ : state) {
    uint64_t somme = 0;
    for (const auto& k : cherchees) {
      uint64_t v = 0;
      if (c.Chercher(k, v)) somme += v;
    }
    benchmark::DoNotOptimize(somme);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#define NV_BENCH_HACHAGE(Type, Nom)                                                                   \
  BENCHMARK(BM_Hachage_Insertion<Type>)->Name("BM_" Nom "_Insertion")->Apply(Tailles);                \
  BENCHMARK(BM_Hachage_Recherche<Type, true>)->Name("BM_" Nom "_Trouvee")->Apply(Tailles);           \
  BENCHMARK(BM_Hachage_Recherche<Type, false>)->Name("BM_" Nom "_Absente")->Apply(Tailles);
// Text keys: "Client " and a number (14 to 17 UTF-16 units, past the
// short-string buffer, as the console's names mostly are).
struct ClesTexte {
  std::vector<String> presentes, absentes;
};

const ClesTexte& ClesAleatoiresTexte(size_t n) {
  static std::unordered_map<size_t, ClesTexte> cache;
  auto it = cache.find(n);
  if (it != cache.end()) return it->second;
  const Cles64& nombres = ClesAleatoires64(n);
  ClesTexte c;
  c.presentes.reserve(n);
  c.absentes.reserve(n);
  // Numbers of 7 to 10 digits, distinct as the 64-bit keys are (kept below 2^32).
  auto texte = [](uint64_t k) { return u"Client " + IntToStr(static_cast<int64_t>(1000000 + (k >> 32) % 4000000000u)); };
  std::unordered_set<String> vues;
  for (uint64_t k : nombres.presentes)
    if (String t = texte(k); vues.insert(t).second) c.presentes.push_back(std::move(t));
  for (uint64_t k : nombres.absentes)
    if (String t = texte(k); vues.insert(t).second) c.absentes.push_back(std::move(t));
  return cache.emplace(n, std::move(c)).first->second;
}

// Abseil's own hash of the text's bytes (its string hash).
struct HacheTexteAbsl {
  size_t operator()(const String& s) const {
    return absl::Hash<absl::string_view>{}(
        absl::string_view(reinterpret_cast<const char*>(s.data()), s.size() * sizeof(char16_t)));
  }
};

struct AvecClesTexte {
  static const ClesTexte& Cles(size_t n) { return ClesAleatoiresTexte(n); }
};

using CarteTextePropre = CartePropreDe<String, AvecClesTexte>;
using CarteTexteStd = CarteStl<std::unordered_map<String, uint64_t>, AvecClesTexte>;
using CarteTexteAbsl = CarteStl<absl::flat_hash_map<String, uint64_t, HacheTexteAbsl>, AvecClesTexte>;

NV_BENCH_HACHAGE(CarteTextePropre, "HashMapTexte_Propre")
NV_BENCH_HACHAGE(CarteTexteStd, "HashMapTexte_Std")
NV_BENCH_HACHAGE(CarteTexteAbsl, "HashMapTexte_Absl")
NV_BENCH_HACHAGE(CartePropre, "HashMap_Propre")
NV_BENCH_HACHAGE(CarteStd, "HashMap_Std")
NV_BENCH_HACHAGE(CarteAbsl, "HashMap_Absl")
NV_BENCH_HACHAGE(EnsemblePropre, "HashSet_Propre")
NV_BENCH_HACHAGE(EnsembleStd, "HashSet_Std")
NV_BENCH_HACHAGE(EnsembleAbsl, "HashSet_Absl")
#undef NV_BENCH_HACHAGE

// ---------------------------------------------------------------------------
// Stable sorts, of random keys and of keys already in long runs.
//
// Each iteration sorts another input, taken in turn from a set of distinct
// inputs of the same kind (64 of them for 1,000 elements, fewer as n grows,
// at least 256 Ki elements in all when n allows), as a program sorts new data
// each time: sorting the same 1,000 elements again and again lets the
// branch predictor learn the input, which favours whichever sort branches on
// its comparisons (4x for std::stable_sort of 24-byte records here) and
// measures nothing a user sees.

size_t TailleReserve(size_t n) { return std::clamp<size_t>((size_t{1} << 18) / std::max<size_t>(n, 1), 1, 64); }

int32_t ComparerCles(const uint32_t& a, const uint32_t& b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Input k of n keys: the random keys shuffled by k (k = 0: as drawn).
std::vector<uint32_t> DonneesTri(size_t n, bool enRuns, size_t k) {
  std::vector<uint32_t> v = ClesAleatoires(n).presentes;
  if (k > 0) std::shuffle(v.begin(), v.end(), std::mt19937(static_cast<uint32_t>(k)));
  if (enRuns)  // sixteen ascending runs of random keys
    for (size_t i = 0; i < 16; ++i) std::sort(v.begin() + i * n / 16, v.begin() + (i + 1) * n / 16);
  return v;
}

template <class T, class F>
std::vector<std::vector<T>> Reserve(size_t n, F&& faire) {
  std::vector<std::vector<T>> r;
  for (size_t k = 0; k < TailleReserve(n); ++k) r.push_back(faire(k));
  return r;
}

template <bool EnRuns>
void BM_Tri_TimSort(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const auto sources = Reserve<uint32_t>(n, [&](size_t k) { return DonneesTri(n, EnRuns, k); });
  std::vector<uint32_t> v;
  size_t i = 0;
  for (auto _ : state) {
    v = sources[i++ % sources.size()];
    TMergeSort<uint32_t>::Sort(v, [](uint32_t a, uint32_t b) { return ComparerCles(a, b); });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
template <bool EnRuns>
void BM_Tri_StdStable(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const auto sources = Reserve<uint32_t>(n, [&](size_t k) { return DonneesTri(n, EnRuns, k); });
  std::vector<uint32_t> v;
  size_t i = 0;
  for (auto _ : state) {
    v = sources[i++ % sources.size()];
    std::stable_sort(v.begin(), v.end(), [](uint32_t a, uint32_t b) { return ComparerCles(a, b) < 0; });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Rows sorted through references by a comparison method of several fields, as
// the article tables sort theirs: comparisons cost more than moves.
struct LigneArticle {
  String nom;
  uint32_t id;
};
struct ComparateurLignes {
  int32_t Comparer(LigneArticle* const& a, LigneArticle* const& b) {
    int c = a->nom.compare(b->nom);
    if (c != 0) return c < 0 ? -1 : 1;
    return a->id < b->id ? -1 : (a->id > b->id ? 1 : 0);
  }
};
std::vector<LigneArticle>& Lignes(size_t n) {
  static std::unordered_map<size_t, std::vector<LigneArticle>> cache;
  auto& v = cache[n];
  if (v.empty()) {
    std::mt19937 alea(static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i)
      v.push_back({u"Article " + IntToStr(alea() % (n / 4 + 1)), static_cast<uint32_t>(i)});
  }
  return v;
}
template <bool Tim>
void BM_Tri_Lignes(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<LigneArticle>& lignes = Lignes(n);
  // Input k: the rows' references shuffled by k (k = 0: in the rows' order).
  const auto sources = Reserve<LigneArticle*>(n, [&](size_t k) {
    std::vector<LigneArticle*> r;
    for (auto& l : lignes) r.push_back(&l);
    if (k > 0) std::shuffle(r.begin(), r.end(), std::mt19937(static_cast<uint32_t>(k)));
    return r;
  });
  ComparateurLignes comparateur;
  TMergeSort<LigneArticle*>::TCmp cmp(&comparateur, &ComparateurLignes::Comparer);
  std::vector<LigneArticle*> v;
  size_t i = 0;
  for (auto _ : state) {
    v = sources[i++ % sources.size()];
    if constexpr (Tim) TMergeSort<LigneArticle*>::Sort(v, cmp);
    else std::stable_sort(v.begin(), v.end(), [&](LigneArticle* a, LigneArticle* b) { return cmp(a, b) < 0; });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 24-byte records sorted by their first field, by value.
struct Enregistrement24 {
  uint64_t cle, a, b;
};
static_assert(sizeof(Enregistrement24) == 24);

template <bool Tim>
void BM_Tri_Enregistrements(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  const auto sources = Reserve<Enregistrement24>(n, [&](size_t k) {
    std::mt19937_64 alea(n + k * 7919);
    std::vector<Enregistrement24> r(n);
    for (size_t j = 0; j < n; ++j) r[j] = {alea() % (n / 2 + 1), j, ~j};  // with equal keys: stability counts
    return r;
  });
  std::vector<Enregistrement24> v;
  size_t i = 0;
  for (auto _ : state) {
    v = sources[i++ % sources.size()];
    if constexpr (Tim)
      TMergeSort<Enregistrement24>::Sort(v, [](const Enregistrement24& x, const Enregistrement24& y) {
        return x.cle < y.cle ? -1 : (x.cle > y.cle ? 1 : 0);
      });
    else
      std::stable_sort(v.begin(), v.end(),
                       [](const Enregistrement24& x, const Enregistrement24& y) { return x.cle < y.cle; });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Tri_Enregistrements<true>)->Name("BM_Tri_TimSort_Enregistrements24")->Apply(Tailles);
BENCHMARK(BM_Tri_Enregistrements<false>)->Name("BM_Tri_StdStable_Enregistrements24")->Apply(Tailles);
BENCHMARK(BM_Tri_Lignes<true>)->Name("BM_Tri_TimSort_Lignes")->Apply(Tailles);
BENCHMARK(BM_Tri_Lignes<false>)->Name("BM_Tri_StdStable_Lignes")->Apply(Tailles);
BENCHMARK(BM_Tri_TimSort<false>)->Name("BM_Tri_TimSort_Aleatoire")->Apply(Tailles);
BENCHMARK(BM_Tri_StdStable<false>)->Name("BM_Tri_StdStable_Aleatoire")->Apply(Tailles);
BENCHMARK(BM_Tri_TimSort<true>)->Name("BM_Tri_TimSort_Runs")->Apply(Tailles);
BENCHMARK(BM_Tri_StdStable<true>)->Name("BM_Tri_StdStable_Runs")->Apply(Tailles);

// ---------------------------------------------------------------------------
// Binary search of sorted containers.

void BM_Recherche_ListeTriee(benchmark::State& state) {
  std::vector<uint32_t> v = ClesAleatoires(static_cast<size_t>(state.range(0))).presentes;
  std::vector<uint32_t> cherchees = v;
  std::sort(v.begin(), v.end());
  TypeListe<uint32_t> l;
  l.Append(std::span<const uint32_t>(v));  // ascending: the list is known sorted
  if (l.Unsorted()) state.SkipWithError("list not known sorted");
  for (auto _ : state) {
    int64_t somme = 0;
    for (uint32_t k : cherchees) somme += l.IndexOf(k);
    benchmark::DoNotOptimize(somme);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_Recherche_Ensemble(benchmark::State& state) {
  const std::vector<uint32_t>& cherchees = ClesAleatoires(static_cast<size_t>(state.range(0))).presentes;
  TypeEnsemble<uint32_t> s(cherchees);
  for (auto _ : state) {
    int64_t somme = 0;
    for (uint32_t k : cherchees) somme += s.Contains(k);
    benchmark::DoNotOptimize(somme);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_Recherche_StdLowerBound(benchmark::State& state) {
  std::vector<uint32_t> v = ClesAleatoires(static_cast<size_t>(state.range(0))).presentes;
  std::vector<uint32_t> cherchees = v;
  std::sort(v.begin(), v.end());
  for (auto _ : state) {
    int64_t somme = 0;
    for (uint32_t k : cherchees) somme += std::lower_bound(v.begin(), v.end(), k) - v.begin();
    benchmark::DoNotOptimize(somme);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_Recherche_ListeTriee)->Apply(Tailles);
BENCHMARK(BM_Recherche_Ensemble)->Apply(Tailles);
BENCHMARK(BM_Recherche_StdLowerBound)->Apply(Tailles);

}  // namespace

int main(int argc, char** argv) {
  nvbench::InitialiserEntrelace(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  nvbench::TRapportRatios rapport;
  // Every size each benchmark measures, every key type and record kind.
  for (const char* n : {"1000", "10000", "100000", "1000000"}) {
    for (const char* genre : {"HashMap", "HashMapTexte", "HashSet"}) {
      const std::string g = genre;
      rapport.Comparer(g + " absente n=" + n + " / absl", "BM_" + g + "_Propre_Absente/" + n,
                       "BM_" + g + "_Absl_Absente/" + n);
      rapport.Comparer(g + " trouvée n=" + n + " / absl", "BM_" + g + "_Propre_Trouvee/" + n,
                       "BM_" + g + "_Absl_Trouvee/" + n);
      rapport.Comparer(g + " insertion n=" + n + " / absl", "BM_" + g + "_Propre_Insertion/" + n,
                       "BM_" + g + "_Absl_Insertion/" + n);
      rapport.Comparer(g + " absente n=" + n + " / std", "BM_" + g + "_Propre_Absente/" + n,
                       "BM_" + g + "_Std_Absente/" + n);
    }
  }
  for (const char* n : {"1000", "10000", "100000", "1000000"}) {
    const std::string s = n;
    rapport.Comparer("TimSort 24 o n=" + s + " / stable_sort", "BM_Tri_TimSort_Enregistrements24/" + s,
                     "BM_Tri_StdStable_Enregistrements24/" + s);
    rapport.Comparer("TimSort uint32 n=" + s + " / stable_sort", "BM_Tri_TimSort_Aleatoire/" + s,
                     "BM_Tri_StdStable_Aleatoire/" + s);
    rapport.Comparer("TimSort runs n=" + s + " / stable_sort", "BM_Tri_TimSort_Runs/" + s,
                     "BM_Tri_StdStable_Runs/" + s);
    rapport.Comparer("TimSort lignes n=" + s + " / stable_sort", "BM_Tri_TimSort_Lignes/" + s,
                     "BM_Tri_StdStable_Lignes/" + s);
  }
  benchmark::RunSpecifiedBenchmarks(&rapport);
  benchmark::Shutdown();
  return 0;
}
