#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "foundation/containers/MergeSort.h"
#include "platform/core/Exception.h"
#include "tests/support/TestSupport.h"

namespace {

struct Ligne {
  int cle;
  int rang;  // input position, to check stability
};

int ParCle(const Ligne& a, const Ligne& b) { return a.cle < b.cle ? -1 : (a.cle > b.cle ? 1 : 0); }

std::vector<Ligne> Aleatoire(std::mt19937& alea, int n, int cles) {
  std::vector<Ligne> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = {static_cast<int>(alea() % static_cast<unsigned>(cles)), i};
  return v;
}

void AttendreStableCommeStd(std::vector<Ligne> v, int lo, int hi) {
  std::vector<Ligne> attendu = v;
  std::stable_sort(attendu.begin() + lo, attendu.begin() + hi,
                   [](const Ligne& a, const Ligne& b) { return a.cle < b.cle; });
  // The same through a comparison method behind a delegate (the sort then
  // inserts by binary search) and through a function (linear insertion).
  struct Trieur {
    int32_t Comparer(const Ligne& a, const Ligne& b) { return ParCle(a, b); }
  } trieur;
  std::vector<Ligne> parDelegue = v;
  TMergeSort<Ligne>::SortRange(parDelegue, lo, hi, TMergeSort<Ligne>::TCmp(&trieur, &Trieur::Comparer));
  TMergeSort<Ligne>::SortRange(v, lo, hi, ParCle);
  for (size_t i = 0; i < v.size(); ++i) {
    ASSERT_EQ(v[i].cle, attendu[i].cle) << "at " << i << " of " << v.size();
    ASSERT_EQ(v[i].rang, attendu[i].rang) << "at " << i << " of " << v.size();
    ASSERT_EQ(parDelegue[i].rang, attendu[i].rang) << "delegate, at " << i << " of " << v.size();
  }
}

// Input shapes that drive the merges down their different paths: random keys
// (few or many distinct), ascending runs of random keys, runs whose keys
// cluster at both ends (long wins at the front and at the back), and a
// descending input with equal neighbours.
std::vector<uint32_t> ClesDeForme(std::mt19937& alea, int forme, int n) {
  std::vector<uint32_t> k(static_cast<size_t>(n));
  const uint32_t un = static_cast<uint32_t>(n) + 1;
  for (auto& c : k) c = static_cast<uint32_t>(alea());
  switch (forme) {
    case 0: break;
    case 1:
      for (auto& c : k) c %= 7;
      break;
    case 2:
      for (int i = 0; i < 16; ++i) std::sort(k.begin() + i * n / 16, k.begin() + (i + 1) * n / 16);
      break;
    case 3:
      // First half: low and high keys; second half: the middle ones; each sorted.
      for (int i = 0; i < n; ++i) {
        uint32_t r = k[static_cast<size_t>(i)] % un;
        k[static_cast<size_t>(i)] = i < n / 2 ? (r % 2 ? r / 4 : 3 * un / 4 + r / 4) : un / 4 + r / 2;
      }
      std::sort(k.begin(), k.begin() + n / 2);
      std::sort(k.begin() + n / 2, k.end());
      break;
    default:
      for (int i = 0; i < n; ++i) k[static_cast<size_t>(i)] = static_cast<uint32_t>((n - i) / 3);
      break;
  }
  return k;
}

struct Enregistrement24Essai {
  uint64_t cle, rang, autre;
};
struct LigneTexte {
  String cle;
  int rang;
};

// Sorts records made from the keys (each with its input position) by `cle`,
// through a lambda, and checks the result against std::stable_sort.
template <class R, class Fabriquer, class Cle>
void AttendreCommeStableSort(const std::vector<uint32_t>& cles, Fabriquer fabriquer, Cle cle, const char* genre) {
  std::vector<R> v;
  for (size_t i = 0; i < cles.size(); ++i) v.push_back(fabriquer(cles[i], i));
  std::vector<R> attendu = v;
  std::stable_sort(attendu.begin(), attendu.end(), [&](const R& a, const R& b) { return cle(a) < cle(b); });
  TMergeSort<R>::Sort(v, [&](const R& a, const R& b) { return cle(a) < cle(b) ? -1 : (cle(b) < cle(a) ? 1 : 0); });
  ASSERT_TRUE(v == attendu) << genre << ", n = " << cles.size();
}

bool operator==(const Enregistrement24Essai& a, const Enregistrement24Essai& b) {
  return a.cle == b.cle && a.rang == b.rang && a.autre == b.autre;
}
bool operator==(const LigneTexte& a, const LigneTexte& b) { return a.cle == b.cle && a.rang == b.rang; }
bool operator==(const Ligne& a, const Ligne& b) { return a.cle == b.cle && a.rang == b.rang; }

}  // namespace

TEST(TMergeSort, SameAsStableSortForEveryRecordKindAndShape) {
  std::mt19937 alea(46);
  for (int n : {0, 1, 2, 31, 32, 33, 64, 65, 257, 1000, 4097, 50000}) {
    for (int forme = 0; forme < 5; ++forme) {
      SCOPED_TRACE(testing::Message() << "shape " << forme << ", n = " << n);
      const std::vector<uint32_t> cles = ClesDeForme(alea, forme, n);
      AttendreCommeStableSort<uint32_t>(
          cles, [](uint32_t c, size_t) { return c; }, [](uint32_t c) { return c; }, "uint32");
      AttendreCommeStableSort<Ligne>(
          cles, [](uint32_t c, size_t i) { return Ligne{static_cast<int>(c >> 1), static_cast<int>(i)}; },
          [](const Ligne& l) { return l.cle; }, "8 bytes");
      AttendreCommeStableSort<Enregistrement24Essai>(
          cles, [](uint32_t c, size_t i) { return Enregistrement24Essai{c, i, ~uint64_t{i}}; },
          [](const Enregistrement24Essai& e) { return e.cle; }, "24 bytes");
      if (n <= 4097)
        AttendreCommeStableSort<LigneTexte>(
            cles, [](uint32_t c, size_t i) { return LigneTexte{IntToStr(c % 1000), static_cast<int>(i)}; },
            [](const LigneTexte& l) { return l.cle; }, "text");
    }
  }
}

TEST(TMergeSort, InconsistentComparisonKeepsPlainRecords) {
  // Plain records merge from both ends at once: whatever the comparison
  // answers, each element is taken once and the range keeps its elements.
  std::mt19937 alea(17);
  for (int essai = 0; essai < 50; ++essai) {
    std::vector<Enregistrement24Essai> v(3000);
    for (size_t i = 0; i < v.size(); ++i) v[i] = {alea() % 100, i, ~uint64_t{i}};
    std::vector<Enregistrement24Essai> attendu = v;
    try {
      TMergeSort<Enregistrement24Essai>::Sort(v, [&](const Enregistrement24Essai&, const Enregistrement24Essai&) {
        return static_cast<int>(alea() % 3) - 1;
      });
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Comparison method violates its general contract!");
    }
    auto parRang = [](const Enregistrement24Essai& a, const Enregistrement24Essai& b) { return a.rang < b.rang; };
    std::sort(v.begin(), v.end(), parRang);
    ASSERT_TRUE(v == attendu) << "try " << essai;
  }
}

TEST(TMergeSort, MinimumRunLength) {
  struct Cas {
    int n, minRun;
  };
  for (Cas c : {Cas{32, 16}, Cas{33, 17}, Cas{63, 32}, Cas{64, 16}, Cas{65, 17}, Cas{1000, 32}, Cas{1024, 16},
                Cas{INT32_MAX, 32}})
    EXPECT_EQ(LongueurMinimaleRun(c.n), c.minRun) << c.n;
}

TEST(TMergeSort, StableOnEqualKeysAcrossSizes) {
  std::mt19937 alea(42);
  // Below 32 (insertion only), around the run lengths, beyond the 256 internal slots.
  for (int n : {0, 1, 2, 31, 32, 33, 63, 64, 65, 255, 600, 5000, 100000}) {
    for (int cles : {1, 3, 50, 1 << 30}) AttendreStableCommeStd(Aleatoire(alea, n, cles), 0, n);
  }
  // Partly ordered inputs: long runs up, down, and runs interleaved.
  std::vector<Ligne> motifs;
  for (int i = 0; i < 20000; ++i) motifs.push_back({i < 10000 ? i : 30000 - i, i});
  AttendreStableCommeStd(motifs, 0, 20000);
  for (int i = 0; i < 20000; ++i) motifs[static_cast<size_t>(i)] = {(i % 1000) * (i / 1000 % 2 ? -1 : 1), i};
  AttendreStableCommeStd(motifs, 0, 20000);
  for (int i = 0; i < 20000; ++i) motifs[static_cast<size_t>(i)] = {i % 2 ? i : 20000 - i, i};
  AttendreStableCommeStd(motifs, 0, 20000);
}

TEST(TMergeSort, SortsOnlyTheRange) {
  std::mt19937 alea(1);
  std::vector<Ligne> v = Aleatoire(alea, 500, 100);
  AttendreStableCommeStd(v, 100, 400);
  AttendreStableCommeStd(v, 7, 7);
  AttendreStableCommeStd(v, 499, 500);
}

TEST(TMergeSort, RunsAreFoundAsTheyAre) {
  // A strictly descending input is one run, reversed: n − 1 comparisons and no merge.
  for (int n : {20, 100, 1000}) {
    std::vector<int> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = n - i;
    int comparaisons = 0;
    TMergeSort<int>::SortRange(v, 0, n, [&](int a, int b) {
      ++comparaisons;
      return a < b ? -1 : (a > b ? 1 : 0);
    });
    EXPECT_EQ(comparaisons, n - 1) << n;
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  }
  // Equal neighbours end a descending run, so equal elements are never reversed.
  std::vector<Ligne> v{{5, 0}, {4, 1}, {4, 2}, {3, 3}, {3, 4}, {1, 5}};
  TMergeSort<Ligne>::SortRange(v, 0, 6, ParCle);
  std::vector<int> rangs;
  for (const Ligne& l : v) rangs.push_back(l.rang);
  EXPECT_EQ(rangs, (std::vector<int>{5, 3, 4, 1, 2, 0}));
}

TEST(TMergeSort, BoundsAreChecked) {
  std::vector<int> v{3, 2, 1, 0, 5, 4};
  auto cmp = [](int a, int b) { return a - b; };
  struct Cas {
    int lo, hi;
    const char16_t* message;
  };
  for (Cas c : {Cas{5, 3, u"fromIndex > toIndex"}, Cas{-1, 3, u"fromIndex < 0"}, Cas{0, 7, u"toIndex > arrayLen"}}) {
    try {
      TMergeSort<int>::SortRange(v, c.lo, c.hi, cmp);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), String(c.message));
    }
  }
  EXPECT_EQ(v, (std::vector<int>{3, 2, 1, 0, 5, 4}));
}

TEST(TMergeSort, InconsistentComparisonKeepsTheElements) {
  std::mt19937 alea(9);
  int violations = 0;
  for (int essai = 0; essai < 50; ++essai) {
    std::vector<String> v(2000);
    for (size_t i = 0; i < v.size(); ++i) v[i] = IntToStr(static_cast<int64_t>(i));
    std::vector<String> attendu = v;
    try {
      TMergeSort<String>::SortRange(v, 0, 2000, [&](const String&, const String&) {
        return static_cast<int>(alea() % 3) - 1;
      });
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Comparison method violates its general contract!");
      ++violations;
    }
    std::sort(v.begin(), v.end());
    std::sort(attendu.begin(), attendu.end());
    ASSERT_EQ(v, attendu);
  }
  EXPECT_GT(violations, 0);
}

TEST(TMergeSort, ComparisonMethodDelegate) {
  struct Trieur {
    int Comparer(const Ligne& a, const Ligne& b) { return b.cle - a.cle; }  // descending
  } trieur;
  TMergeSort<Ligne>::TCmp cmp(&trieur, &Trieur::Comparer);
  std::vector<Ligne> v{{1, 0}, {3, 1}, {2, 2}, {3, 3}};
  TMergeSort<Ligne>::Sort(v, cmp);
  EXPECT_EQ(v[0].rang, 1);
  EXPECT_EQ(v[1].rang, 3);
  EXPECT_EQ(v[3].cle, 1);
}
