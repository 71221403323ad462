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

}  // namespace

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
