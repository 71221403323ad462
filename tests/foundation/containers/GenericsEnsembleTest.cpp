/*
 * Checks TypeEnsemble, a set kept as a sorted array without duplicates, from single additions to
 * union, difference and bulk assignment. Order and equality both come from the comparer of the
 * item type, which is TOrdreParDefaut unless it is replaced, once per type. Large results are
 * compared with the standard algorithms. Other tests cover independent copies, index errors,
 * string collation and damaged storage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "foundation/containers/GenericsEnsemble.h"
#include "platform/core/Exception.h"
#include "platform/core/Guid.h"
#include "tests/support/TestSupport.h"

namespace {

// Ordered by key only, so that two equal items can still be told apart.
struct Etiquete {
  int cle;
  char etiquette;
};

// Has a type of its own because replacing a comparer affects all sets of that item type and cannot
// be repeated.
struct Unique {
  int v;
};

}  // namespace

template <>
struct TOrdreParDefaut<Etiquete> {
  // The etiquette is left out of the order, so items with the same key count as duplicates.
  static int32_t Comparer(const Etiquete& a, const Etiquete& b) { return a.cle < b.cle ? -1 : (a.cle > b.cle ? 1 : 0); }
};

TEST(TypeEnsemble, AddKeepsOrderAndRefusesDuplicates) {
  TypeEnsemble<int> s;
  EXPECT_TRUE(s.Add(5));
  EXPECT_TRUE(s.Add(3));
  EXPECT_TRUE(s.Add(9));
  EXPECT_FALSE(s.Add(3));
  EXPECT_EQ(s.Items(), (std::vector<int>{3, 5, 9}));
  EXPECT_TRUE(s.IsEqual({3, 5, 9}));
  EXPECT_TRUE(s.Contains(5));
  EXPECT_FALSE(s.Contains(4));

  int pos = -1;
  EXPECT_TRUE(s.FindPos(9, pos));
  EXPECT_EQ(pos, 2);
  // On a miss, pos receives the insertion index: 4 belongs at 1 in {3, 5, 9}, and 10 belongs at 3,
  // one past the end.
  EXPECT_FALSE(s.FindPos(4, pos));
  EXPECT_EQ(pos, 1);
  EXPECT_FALSE(s.FindPos(10, pos));
  EXPECT_EQ(pos, 3);

  EXPECT_TRUE(s.Remove(5));
  EXPECT_FALSE(s.Remove(5));
  // Negative indexes count from the end, so -1 removes the last item and returns it.
  EXPECT_EQ(s.Delete(-1), 9);
  EXPECT_EQ(s.Items(), (std::vector<int>{3}));
  s.Clear();
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_FALSE(s.Contains(3));
}

TEST(TypeEnsemble, UnionAndDifference) {
  TypeEnsemble<int> a{1, 3}, b{2, 3};
  EXPECT_EQ((a + b).Items(), (std::vector<int>{1, 2, 3}));
  TypeEnsemble<int> c{1, 2, 3}, d{2, 4};
  EXPECT_EQ((c - d).Items(), (std::vector<int>{1, 3}));
  EXPECT_EQ((d - c).Items(), (std::vector<int>{4}));
  EXPECT_TRUE((c - c).IsEmpty());
  EXPECT_EQ((TypeEnsemble<int>() + c), c);

  TypeEnsemble<int> e{1, 5};
  // The result is the number of items really added: 1 is already there, so only 2 and 3 count.
  EXPECT_EQ(e.Add(TypeEnsemble<int>{1, 2, 3}), 2);
  EXPECT_EQ(e.Items(), (std::vector<int>{1, 2, 3, 5}));
  // Likewise for removal: 2 and 5 go, while 7 is absent and does not count.
  EXPECT_EQ(e.Remove(TypeEnsemble<int>{2, 5, 7}), 2);
  EXPECT_EQ(e.Items(), (std::vector<int>{1, 3}));
  // The list is neither sorted nor free of repeats, and the set has to cope with both.
  e.Add({7, 0, 7});
  EXPECT_EQ(e.Items(), (std::vector<int>{0, 1, 3, 7}));
  e.Remove({0, 7, 8});
  EXPECT_EQ(e.Items(), (std::vector<int>{1, 3}));
  EXPECT_TRUE(e != c);

  // Of two equal items the union keeps the left operand's.
  TypeEnsemble<Etiquete> g{{1, 'g'}, {2, 'g'}}, h{{2, 'd'}, {3, 'd'}};
  TypeEnsemble<Etiquete> u = g + h;
  ASSERT_EQ(u.Count(), 3);
  // Key 2 is in both operands, and the letter shows which copy survived.
  EXPECT_EQ(u[1].etiquette, 'g');
  EXPECT_EQ(u[2].etiquette, 'd');

  // Large random sets against the standard algorithms.
  std::mt19937 alea(3);
  std::vector<int> x(5000), y(3000);
  // 5000 draws from 8000 values produce repeats, so the constructor has to remove duplicates as
  // well.
  for (int& v : x) v = static_cast<int>(alea() % 8000);
  for (int& v : y) v = static_cast<int>(alea() % 8000);
  TypeEnsemble<int> sx(x), sy(y);
  std::sort(x.begin(), x.end());
  x.erase(std::unique(x.begin(), x.end()), x.end());
  std::sort(y.begin(), y.end());
  y.erase(std::unique(y.begin(), y.end()), y.end());
  std::vector<int> attendu;
  std::set_union(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(attendu));
  EXPECT_EQ((sx + sy).Items(), attendu);
  attendu.clear();
  std::set_difference(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(attendu));
  EXPECT_EQ((sx - sy).Items(), attendu);
}

TEST(TypeEnsemble, BothAssignmentsGiveTheSameSet) {
  EXPECT_EQ(TypeEnsemble<int>::SeuilAffectation, 60);
  EXPECT_EQ(TypeEnsemble<String>::SeuilAffectation, 3000);
  std::mt19937 alea(11);
  // Sizes 59 and 60 lie on either side of the threshold for int, and 0 and 1 are the smallest
  // inputs.
  for (size_t n : {0u, 1u, 59u, 60u, 500u}) {
    std::vector<int> v(n);
    // With only 40 possible values, the longer inputs consist mostly of duplicates.
    for (int& x : v) x = static_cast<int>(alea() % 40);
    TypeEnsemble<int> a, b, c;
    a.AssignByInsertion(v);
    b.AssignBySortAndDedup(v);
    c.Assign(v);
    std::vector<int> attendu = v;
    std::sort(attendu.begin(), attendu.end());
    attendu.erase(std::unique(attendu.begin(), attendu.end()), attendu.end());
    EXPECT_EQ(a.Items(), attendu) << n;
    EXPECT_EQ(b.Items(), attendu) << n;
    EXPECT_EQ(c.Items(), attendu) << n;
  }
  // Insertion keeps the first of equal values (the sort of the other way is unstable).
  std::vector<Etiquete> e(50);
  // Key 3, for example, comes at positions 3, 13, 23, 33 and 43, and only the first carries 'p'.
  // An 'x' in the result would mean a later duplicate had won.
  for (int i = 0; i < 50; ++i) e[static_cast<size_t>(i)] = {i % 10, static_cast<char>(i < 10 ? 'p' : 'x')};
  TypeEnsemble<Etiquete> s(e);
  ASSERT_EQ(s.Count(), 10);
  for (const Etiquete& x : s) EXPECT_EQ(x.etiquette, 'p');
}

TEST(TypeEnsemble, GrowthAndIndexes) {
  TypeEnsemble<int> s;
  for (int i = 0; i < 9; ++i) s.Add(i);
  // Capacity grows in steps ahead of the count: nine items sit in room for twelve.
  EXPECT_EQ(s.Capacity(), 12);
  EXPECT_EQ(s.GetValue(-1), 8);
  EXPECT_EQ(s[0], 0);
  // Valid indexes run from -9 to 8, so these are the first invalid ones at each end.
  for (int mauvais : {9, -10}) {
    nvtest::AttendreErreur<ERangeError>([&] { (void)s.GetValue(mauvais); }, u"Erreur de vérification d'étendue");
    nvtest::AttendreErreur<ERangeError>([&] { s.Delete(mauvais); }, u"Erreur de vérification d'étendue");
  }
  // The refused deletions have removed nothing.
  EXPECT_EQ(s.Count(), 9);
}

TEST(TypeEnsemble, CopiesAreIndependent) {
  TypeEnsemble<String> a{u"b", u"a"};
  TypeEnsemble<String> b = a;
  b.Add(u"c");
  b.Remove(u"a");
  EXPECT_EQ(a.Items(), (std::vector<String>{u"a", u"b"}));
  EXPECT_EQ(b.Items(), (std::vector<String>{u"b", u"c"}));

  auto it = a.GetEnumerator();
  // The new item sorts first, yet the enumerator taken before it still walks the old two items.
  a.Add(u"0");
  std::vector<String> vus;
  while (it.MoveNext()) vus.push_back(it.GetCurrent());
  EXPECT_EQ(vus, (std::vector<String>{u"a", u"b"}));

  TypeEnsemble<String> deplace = std::move(b);
  EXPECT_TRUE(b.IsEmpty());  // NOLINT(bugprone-use-after-move)
  // A set that was moved from is empty but must remain usable.
  EXPECT_TRUE(b.Add(u"x"));
  EXPECT_EQ(deplace.Count(), 2);

  // Assigning from its own items.
  TTableauPartage<String> propres = a._ItemsByRef();
  // The source is the array the set itself holds, so it must not be emptied before it has been
  // read. The three items are "0", "a" and "b".
  a.Assign(propres.Vue());
  EXPECT_EQ(a.Count(), 3);
}

TEST(TypeEnsemble, StringsFollowTheLocaleCollation) {
  InitialiserGenericsEnsemble();
  TypeEnsemble<String> s{u"f", u"été", u"e", u"Été", u"é\u0301x", u"e"};
  EXPECT_EQ(s.Items(), (std::vector<String>{u"e", u"été", u"Été", u"é\u0301x", u"f"}));
  EXPECT_TRUE(s.Contains(u"Été"));
  EXPECT_FALSE(s.Contains(u"ETE"));
  // Canonically equivalent but different strings stay distinct items.
  EXPECT_TRUE(s.Add(u"e\u0301te\u0301"));
  // The precomposed and the combining spelling look the same, and each must still be found by its
  // own code units.
  EXPECT_TRUE(s.Contains(u"été"));
  EXPECT_TRUE(s.Contains(u"e\u0301te\u0301"));
}

TEST(TypeEnsemble, ComparerReplacedOnceOnly) {
  class Inverse : public IComparer<Unique> {
   public:
    // Swapping the operands gives descending order. The subtraction suits only small values that
    // cannot overflow.
    int32_t Compare(const Unique& a, const Unique& b) const override { return b.v - a.v; }
  };
  TypeEnsemble<Unique>::ReassignComparator(std::make_shared<Inverse>());
  // The second replacement is refused even though it brings the same kind of comparer, and the
  // first one stays in force.
  nvtest::AttendreErreur<ENotSupportedException>([] { TypeEnsemble<Unique>::ReassignComparator(std::make_shared<Inverse>()); },
                                         u"Réaffectation double non autorisée");
  TypeEnsemble<Unique> s{{1}, {3}, {2}};
  EXPECT_EQ(s[0].v, 3);
  EXPECT_EQ(s[2].v, 1);
}

TEST(TypeEnsemble, UninitialisedStorageIsReported) {
  // The write that follows puts 2 over the first four bytes of the set, imitating storage where no
  // constructor has run. Searching, adding and union must each report this.
  TypeEnsemble<int> s;
  *reinterpret_cast<int32_t*>(&s) = 2;
  nvtest::AttendreErreur<EListError>([&] { (void)s.Contains(1); }, u"Initialisation manquante");
  nvtest::AttendreErreur<EListError>([&] { s.Add(1); }, u"Initialisation manquante");
  nvtest::AttendreErreur<EListError>([&] { (void)(s + s); }, u"Initialisation manquante");
}

TEST(TypeEnsemble, DefaultOrdersOfOtherTypes) {
  // GUIDs by their bytes, dates by value.
  GUID a = "{00000002-0000-0000-0000-000000000000}"_guid;
  // The first field is stored low byte first, so b begins 00 01 and a begins 02 00. By bytes b
  // comes first, although 0x100 is the larger number.
  GUID b = "{00000100-0000-0000-0000-000000000000}"_guid;  // byte 0 is 0x00: first by bytes
  TypeEnsemble<GUID> g{a, b, a};
  ASSERT_EQ(g.Count(), 2);
  EXPECT_EQ(g[0], b);
  TypeEnsemble<double> dates{45000.5, 45000.25, 45000.5};
  EXPECT_EQ(dates.Items(), (std::vector<double>{45000.25, 45000.5}));
  TypeEnsemble<uint32_t> c{4000000000u, 1u};
  // Signed comparison would make 4000000000 negative and put it first.
  EXPECT_EQ(c[0], 1u);
}
