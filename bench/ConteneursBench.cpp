// The program's own containers and sort against the standard library's, in one
// run: hash map (insertion, hits, misses), TimSort against std::stable_sort,
// and the binary search of the sorted list and set against std::lower_bound.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/containers/GenericsEnsemble.h"
#include "foundation/containers/GenericsHashMap.h"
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
// Hash maps.

void BM_HashMap_Propre_Insertion(benchmark::State& state) {
  const auto& cles = ClesAleatoires(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    THashMap<uint32_t, uint32_t> m;
    for (uint32_t k : cles.presentes) m.Add(k, k);
    benchmark::DoNotOptimize(m.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_HashMap_Std_Insertion(benchmark::State& state) {
  const auto& cles = ClesAleatoires(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    std::unordered_map<uint32_t, uint32_t> m;
    for (uint32_t k : cles.presentes) m.emplace(k, k);
    benchmark::DoNotOptimize(m.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <bool Present>
void BM_HashMap_Propre_Recherche(benchmark::State& state) {
  const auto& cles = ClesAleatoires(static_cast<size_t>(state.range(0)));
  THashMap<uint32_t, uint32_t> m;
  for (uint32_t k : cles.presentes) m.Add(k, k);
  const auto& cherchees = Present ? cles.presentes : cles.absentes;
  for (auto _ : state) {
    uint32_t somme = 0;
    for (uint32_t k : cherchees) {
      uint32_t v;
      if (m.TryGetValue(k, v)) somme += v;
    }
    benchmark::DoNotOptimize(somme);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
template <bool Present>
void BM_HashMap_Std_Recherche(benchmark::State& state) {
  const auto& cles = ClesAleatoires(static_cast<size_t>(state.range(0)));
  std::unordered_map<uint32_t, uint32_t> m;
  for (uint32_t k : cles.presentes) m.emplace(k, k);
  const auto& cherchees = Present ? cles.presentes : cles.absentes;
  for (auto _ : state) {
    uint32_t somme = 0;
    for (uint32_t k : cherchees) {
      auto it = m.find(k);
      if (it != m.end()) somme += it->second;
    }
    benchmark::DoNotOptimize(somme);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_HashMap_Propre_Insertion)->Apply(Tailles);
BENCHMARK(BM_HashMap_Std_Insertion)->Apply(Tailles);
BENCHMARK(BM_HashMap_Propre_Recherche<true>)->Name("BM_HashMap_Propre_Trouvee")->Apply(Tailles);
BENCHMARK(BM_HashMap_Std_Recherche<true>)->Name("BM_HashMap_Std_Trouvee")->Apply(Tailles);
BENCHMARK(BM_HashMap_Propre_Recherche<false>)->Name("BM_HashMap_Propre_Absente")->Apply(Tailles);
BENCHMARK(BM_HashMap_Std_Recherche<false>)->Name("BM_HashMap_Std_Absente")->Apply(Tailles);

// ---------------------------------------------------------------------------
// Stable sorts, of random keys and of keys already in long runs.

int32_t ComparerCles(const uint32_t& a, const uint32_t& b) { return a < b ? -1 : (a > b ? 1 : 0); }

std::vector<uint32_t> DonneesTri(size_t n, bool enRuns) {
  std::vector<uint32_t> v = ClesAleatoires(n).presentes;
  if (enRuns)  // sixteen ascending runs of random keys
    for (size_t i = 0; i < 16; ++i) std::sort(v.begin() + i * n / 16, v.begin() + (i + 1) * n / 16);
  return v;
}

template <bool EnRuns>
void BM_Tri_TimSort(benchmark::State& state) {
  const std::vector<uint32_t> source = DonneesTri(static_cast<size_t>(state.range(0)), EnRuns);
  std::vector<uint32_t> v;
  for (auto _ : state) {
    v = source;
    TMergeSort<uint32_t>::Sort(v, [](uint32_t a, uint32_t b) { return ComparerCles(a, b); });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
template <bool EnRuns>
void BM_Tri_StdStable(benchmark::State& state) {
  const std::vector<uint32_t> source = DonneesTri(static_cast<size_t>(state.range(0)), EnRuns);
  std::vector<uint32_t> v;
  for (auto _ : state) {
    v = source;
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
  std::vector<LigneArticle>& lignes = Lignes(static_cast<size_t>(state.range(0)));
  std::vector<LigneArticle*> source;
  for (auto& l : lignes) source.push_back(&l);
  ComparateurLignes comparateur;
  TMergeSort<LigneArticle*>::TCmp cmp(&comparateur, &ComparateurLignes::Comparer);
  std::vector<LigneArticle*> v;
  for (auto _ : state) {
    v = source;
    if constexpr (Tim) TMergeSort<LigneArticle*>::Sort(v, cmp);
    else std::stable_sort(v.begin(), v.end(), [&](LigneArticle* a, LigneArticle* b) { return cmp(a, b) < 0; });
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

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

BENCHMARK_MAIN();
