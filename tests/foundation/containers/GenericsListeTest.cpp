#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "foundation/containers/GenericsListe.h"
#include "platform/core/Exception.h"
#include "tests/support/TestSupport.h"

namespace {

template <class T>
std::vector<T> Contenu(const TypeListe<T>& l) {
  return l.Items();
}

// A type whose comparisons are counted, to tell a scan from a binary search.
struct Compte {
  int v;
};
int gComparaisons = 0;

// A type whose class comparer the tests replace.
struct CleInversee {
  int v;
};

}  // namespace

template <>
struct TOrdreParDefaut<Compte> {
  static int32_t Comparer(const Compte& a, const Compte& b) {
    ++gComparaisons;
    return a.v < b.v ? -1 : (a.v > b.v ? 1 : 0);
  }
};

TEST(TypeListe, AppendTracksWhetherTheItemsAreKnownSorted) {
  TypeListe<int> l;
  l.Append({1, 2, 2, 5});
  EXPECT_FALSE(l.Unsorted());
  l.Append(3);
  EXPECT_TRUE(l.Unsorted());
  l.SortInPlace();
  EXPECT_FALSE(l.Unsorted());
  EXPECT_EQ(Contenu(l), (std::vector<int>{1, 2, 2, 3, 5}));

  // SetValue and Insert keep the flag true to the items.
  l.SetValue(2, 2);
  EXPECT_FALSE(l.Unsorted());
  l.Insert(0, 0);
  EXPECT_FALSE(l.Unsorted());
  l.Insert(1, 9);
  EXPECT_TRUE(l.Unsorted());
  // Clear keeps the storage and forgets the flag.
  int capacite = l.Capacity();
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
  EXPECT_EQ(l.Capacity(), capacite);
  EXPECT_FALSE(l.Unsorted());
}

TEST(TypeListe, AssignFromOpenOrDynamicArray) {
  TypeListe<int> l{3, 1, 2};
  EXPECT_TRUE(l.Unsorted());
  l.Assign({1, 2, 3});
  EXPECT_FALSE(l.Unsorted());
  // A dynamic array is taken as it is: not known sorted even when in order.
  l.Assign(std::vector<int>{1, 2, 3});
  EXPECT_TRUE(l.Unsorted());
  EXPECT_TRUE(l.IsEqual({1, 2, 3}));
  EXPECT_FALSE(l.IsEqual({1, 2}));
  EXPECT_FALSE(l.IsEqual({1, 2, 4}));
}

TEST(TypeListe, GrowthRuleAndCapacity) {
  TypeListe<int> l;
  std::vector<int> capacites;
  for (int i = 0; i < 41; ++i) {
    l.Append(i);
    if (capacites.empty() || capacites.back() != l.Capacity()) capacites.push_back(l.Capacity());
  }
  EXPECT_EQ(capacites, (std::vector<int>{8, 12, 18, 27, 40, 60}));
  l.Shrink();
  EXPECT_EQ(l.Capacity(), 41);
  l.Grow(100);
  EXPECT_EQ(l.Capacity(), 100);
  l.Grow(10);
  EXPECT_EQ(l.Capacity(), 100);
  nvtest::AttendreErreur<EArgumentException>([&] { l.Grow(-1); }, u"Argument non valide");
  EXPECT_EQ(l.Count(), 41);
  // A bulk append grows once, to the growth rule applied to the sum.
  TypeListe<int> m{1, 2, 3, 4, 5, 6, 7, 8};
  m.Append({9, 10, 11, 12, 13});
  EXPECT_EQ(m.Capacity(), 19);
}

TEST(TypeListe, IndexOfScansBelowEightItemsAndSearchesFromEight) {
  TypeListe<Compte> l;
  for (int v : {1, 2, 3, 4, 5, 6, 7}) l.Append(Compte{v});
  gComparaisons = 0;
  EXPECT_EQ(l.IndexOf(Compte{7}), 6);
  EXPECT_EQ(gComparaisons, 7);  // a scan

  l.Append(Compte{8});
  gComparaisons = 0;
  EXPECT_EQ(l.IndexOf(Compte{8}), 7);
  EXPECT_LE(gComparaisons, 5);  // a binary search, where a scan takes 8
  for (int v = 9; v <= 1000; ++v) l.Append(Compte{v});
  gComparaisons = 0;
  EXPECT_EQ(l.IndexOf(Compte{999}), 998);
  EXPECT_LE(gComparaisons, 12);

  TypeListe<int> doublons{1, 2, 2, 2, 3, 4, 5, 6};
  EXPECT_FALSE(doublons.Unsorted());
  EXPECT_EQ(doublons.IndexOf(2), 1);
  EXPECT_EQ(doublons.LastIndexOf(2), 3);
  EXPECT_EQ(doublons.IndexOf(7), -9);
  EXPECT_EQ(doublons.IndexOf(0), -9);

  // Unsorted lists are scanned whatever their size.
  TypeListe<int> desordre{9, 8, 7, 6, 5, 4, 3, 2, 1};
  EXPECT_EQ(desordre.IndexOf(1), 8);
  TypeListe<int> tableau(std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(tableau.IndexOf(9), 8);
}

TEST(TypeListe, AbsentValueGivesTheComplementOfTheCount) {
  TypeListe<int> l{5, 1, 4, 2, 3};
  EXPECT_EQ(l.IndexOf(42), -6);
  EXPECT_EQ(l.LastIndexOf(42), -6);
  EXPECT_FALSE(l.Contains(42));
  EXPECT_EQ(l.RemoveOnce(42), -6);
  EXPECT_EQ(Contenu(l), (std::vector<int>{5, 1, 4, 2, 3}));
}

TEST(TypeListe, IndexesCountFromTheEndAndAreChecked) {
  TypeListe<int> l{10, 20, 30};
  EXPECT_EQ(l.GetValue(-1), 30);
  EXPECT_EQ(l.GetValue(-3), 10);
  EXPECT_EQ(l[1], 20);
  for (int mauvais : {3, -4, 100, -100}) {
    nvtest::AttendreErreur<ERangeError>([&] { (void)l.GetValue(mauvais); }, u"Erreur de vérification d'étendue");
    nvtest::AttendreErreur<ERangeError>([&] { l.SetValue(mauvais, 0); }, u"Erreur de vérification d'étendue");
    nvtest::AttendreErreur<ERangeError>([&] { l.Delete(mauvais); }, u"Erreur de vérification d'étendue");
  }
  nvtest::AttendreErreur<ERangeError>([&] { l.Insert(4, 0); }, u"Erreur de vérification d'étendue");
  nvtest::AttendreErreur<ERangeError>([&] { l.MovePos(0, 3); }, u"Erreur de vérification d'étendue");
  EXPECT_EQ(Contenu(l), (std::vector<int>{10, 20, 30}));

  l.Insert(3, 40);  // at the count: appends
  l.Insert(-1, 35);
  EXPECT_EQ(Contenu(l), (std::vector<int>{10, 20, 30, 35, 40}));
  EXPECT_EQ(l.Delete(-1), 40);
  EXPECT_EQ(l.Delete(0), 10);
  EXPECT_EQ(Contenu(l), (std::vector<int>{20, 30, 35}));
}

TEST(TypeListe, MovePos) {
  TypeListe<String> l{u"A", u"B", u"C", u"D"};
  EXPECT_FALSE(l.Unsorted());
  l.MovePos(2, 2);
  EXPECT_FALSE(l.Unsorted());
  l.MovePos(0, 2);
  EXPECT_EQ(Contenu(l), (std::vector<String>{u"B", u"C", u"A", u"D"}));
  EXPECT_TRUE(l.Unsorted());
  l.MovePos(-1, 0);
  EXPECT_EQ(Contenu(l), (std::vector<String>{u"D", u"B", u"C", u"A"}));
}

TEST(TypeListe, Removals) {
  TypeListe<int> l{1, 2, 3, 2, 1, 2};
  EXPECT_EQ(l.RemoveOnce(2), 1);
  EXPECT_EQ(l.RemoveOnce(1, true), 3);
  EXPECT_EQ(Contenu(l), (std::vector<int>{1, 3, 2, 2}));
  EXPECT_EQ(l.RemoveAll(2), 2);
  EXPECT_EQ(Contenu(l), (std::vector<int>{1, 3}));
  EXPECT_FALSE(l.Unsorted());  // worked out afresh
  TypeListe<int> m{4, 5, 4, 6, 4};
  m.RemoveEvery({4, 6, 7});
  EXPECT_EQ(Contenu(m), (std::vector<int>{5, 4, 4}));
}

TEST(TypeListe, SortInPlace) {
  std::mt19937 alea(7);
  std::vector<int> valeurs(1000);
  for (int& v : valeurs) v = static_cast<int>(alea() % 100);
  TypeListe<int> l(valeurs);
  l.SortInPlace();
  std::sort(valeurs.begin(), valeurs.end());
  EXPECT_EQ(Contenu(l), valeurs);
  EXPECT_FALSE(l.Unsorted());

  // By a given comparison: always sorts, and the list is then not in the class order.
  TypeListe<int> m{1, 2, 3};
  m.SortInPlace([](int a, int b) { return b - a; });
  EXPECT_EQ(Contenu(m), (std::vector<int>{3, 2, 1}));
  EXPECT_TRUE(m.Unsorted());
  m.SortInPlace([](int a, int b) { return b - a; });
  EXPECT_TRUE(m.Unsorted());

  // An inconsistent comparison neither crashes nor loses items.
  TypeListe<int> n(valeurs);
  n.SortInPlace([&alea](int, int) { return static_cast<int>(alea() % 3) - 1; });
  std::vector<int> apres = n.Items();
  std::sort(apres.begin(), apres.end());
  EXPECT_EQ(apres, valeurs);

  // Adversarial inputs stay fast enough to finish (no quadratic blow-up).
  std::vector<int> orgue;
  for (int i = 0; i < 100000; ++i) orgue.push_back(i < 50000 ? i : 100000 - i);
  TypeListe<int> o(orgue);
  o.SortInPlace();
  std::sort(orgue.begin(), orgue.end());
  EXPECT_EQ(o.Items(), orgue);
}

TEST(TypeListe, CopiesAreIndependent) {
  TypeListe<String> a{u"un", u"deux"};
  TypeListe<String> b = a;
  b.Append(u"trois");
  b.SetValue(0, u"zéro");
  EXPECT_EQ(Contenu(a), (std::vector<String>{u"un", u"deux"}));
  EXPECT_EQ(Contenu(b), (std::vector<String>{u"zéro", u"deux", u"trois"}));

  // Iterators and arrays handed out keep what they saw.
  auto it = a.GetEnumerator();
  TTableauPartage<String> parRef = a._ItemsByRef();
  a.Append(u"quatre");
  a.Delete(0);
  std::vector<String> vus;
  while (it.MoveNext()) vus.push_back(it.GetCurrent());
  EXPECT_EQ(vus, (std::vector<String>{u"un", u"deux"}));
  EXPECT_EQ(std::vector<String>(parRef.begin(), parRef.end()), (std::vector<String>{u"un", u"deux"}));

  // A moved-from list is empty and usable.
  TypeListe<String> d = std::move(b);
  EXPECT_EQ(d.Count(), 3);
  EXPECT_EQ(b.Count(), 0);  // NOLINT(bugprone-use-after-move)
  b.Append(u"neuf");
  EXPECT_EQ(Contenu(b), (std::vector<String>{u"neuf"}));

  // _ItemsByRef hands out the storage itself, cut to the count.
  TypeListe<int> c{1, 2, 3};
  TTableauPartage<int> t1 = c._ItemsByRef();
  TTableauPartage<int> t2 = c._ItemsByRef();
  EXPECT_TRUE(t1.MemeStockage(t2));
  EXPECT_EQ(t1.Length(), 3);
}

TEST(TypeListe, AppendsOfItsOwnItems) {
  TypeListe<String> l{u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"};
  l.Append(l[0]);  // grows while reading its own item
  l.Insert(0, l[-1]);
  l.Append(l);
  EXPECT_EQ(l.Count(), 20);
  EXPECT_EQ(l[0], u"a");
  EXPECT_EQ(l[9], u"a");
  EXPECT_EQ(l[10], u"a");
  EXPECT_EQ(l[19], u"a");
}

TEST(TypeListe, EqualityAndIteration) {
  TypeListe<int> a{1, 2, 3};
  TypeListe<int> b(std::vector<int>{1, 2, 3});
  EXPECT_TRUE(a == b);
  b.Append(4);
  EXPECT_TRUE(a != b);
  int somme = 0;
  for (int v : b) somme += v;
  EXPECT_EQ(somme, 10);
  TypeListe<int> vide;
  for (int v : vide) ADD_FAILURE() << v;
}

TEST(TypeListe, ComparerReplacedOnceOnly) {
  class Inverse : public IComparer<CleInversee> {
   public:
    int32_t Compare(const CleInversee& a, const CleInversee& b) const override { return b.v - a.v; }
  };
  auto premier = std::make_shared<Inverse>();
  TypeListe<CleInversee>::ReassignComparator(premier);
  nvtest::AttendreErreur<ENotSupportedException>(
      [] { TypeListe<CleInversee>::ReassignComparator(TComparerObjetsParRefs<CleInversee>::Default()); },
      u"Réaffectation double non autorisée");
  EXPECT_EQ(TypeListe<CleInversee>::Comparator(), premier);
  TypeListe<CleInversee> l{{1}, {3}, {2}};
  l.SortInPlace();
  EXPECT_EQ(l[0].v, 3);
  EXPECT_EQ(l[2].v, 1);
}

TEST(TypeListe, StringsFollowTheLocaleCollation) {
  InitialiserGenericsListe();
  InitialiserGenericsListe();  // a second start-up call does nothing
  TypeListe<String> l{u"zèbre", u"Été", u"ete", u"abricot", u"été", u"Zèbre"};
  l.SortInPlace();
  EXPECT_EQ(Contenu(l), (std::vector<String>{u"abricot", u"ete", u"été", u"Été", u"zèbre", u"Zèbre"}));
  EXPECT_FALSE(l.Unsorted());
  EXPECT_EQ(l.IndexOf(u"Été"), 3);
  EXPECT_EQ(l.IndexOf(u"ETE"), -7);  // case-sensitive
}

TEST(TypeListe, UninitialisedStorageIsReported) {
  // A list whose count is set while it has no storage: the record of a list
  // that was never initialised.
  TypeListe<int> l;
  *reinterpret_cast<int32_t*>(&l) = 3;
  nvtest::AttendreErreur<EListError>([&] { (void)l.GetValue(0); }, u"Initialisation manquante");
  nvtest::AttendreErreur<EListError>([&] { l.Append(1); }, u"Initialisation manquante");
  nvtest::AttendreErreur<EListError>([&] { (void)l.IndexOf(1); }, u"Initialisation manquante");
  l.Clear();
  l.Append(1);
  EXPECT_EQ(l.Count(), 1);
}

TEST(TypeListe, DefaultOrders) {
  // Pointers by address, doubles in their total order, records by their bytes.
  int x[2];
  TypeListe<int*> p{&x[1], &x[0]};
  p.SortInPlace();
  EXPECT_EQ(p[0], &x[0]);
  TypeListe<double> d{1.0, -0.0, -1.0, 0.0};
  d.SortInPlace();
  EXPECT_EQ(d[0], -1.0);
  EXPECT_EQ(d.IndexOf(0.0), 1);  // −0 and +0 compare equal
  TypeListe<std::vector<uint32_t>> tableaux{{1, 2}, {1}, {0, 5}};
  tableaux.SortInPlace();
  EXPECT_EQ(tableaux[0], (std::vector<uint32_t>{0, 5}));
  EXPECT_EQ(tableaux[1], (std::vector<uint32_t>{1}));
}
