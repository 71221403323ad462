#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_map>

#include "foundation/containers/GenericsHashMap.h"
#include "foundation/containers/GenericsHashSet.h"
#include "platform/core/Exception.h"
#include "platform/core/Guid.h"
#include "tests/support/TestSupport.h"

namespace {

// A key whose hash the test chooses, to place keys on given slots.
struct CleHachee {
  int id;
  int32_t hash;
};

}  // namespace

template <>
struct TEgaliteParDefaut<CleHachee> {
  static bool Egaux(const CleHachee& a, const CleHachee& b) { return a.id == b.id; }
  static int32_t Hacher(const CleHachee& k) { return k.hash; }
};

TEST(THashMap, NewMapAnswersWithoutATable) {
  THashMap<uint32_t, String> m;
  EXPECT_FALSE(m.ContainsKey(7));
  EXPECT_EQ(m[7], u"");
  String v = u"x";
  EXPECT_FALSE(m.TryGetValue(7, v));
  EXPECT_EQ(v, u"");
  EXPECT_EQ(m.Capacity(), 0);
  EXPECT_EQ(m.Count(), 0);
  EXPECT_FALSE(m.begin() != m.end());
}

TEST(THashMap, TableDoublesAtThreeQuarters) {
  THashMap<int32_t, int32_t> m;
  std::vector<std::pair<int, int>> tailles;  // (keys, slots) after each insertion
  for (int k = 1; k <= 13; ++k) {
    m.Add(k * 1000, k);
    tailles.emplace_back(m.Count(), m.Capacity());
  }
  EXPECT_EQ(tailles[0].second, 4);
  EXPECT_EQ(tailles[2].second, 4);
  EXPECT_EQ(tailles[3].second, 8);  // the fourth key
  EXPECT_EQ(tailles[5].second, 8);
  EXPECT_EQ(tailles[6].second, 16);  // the seventh
  EXPECT_EQ(tailles[12].second, 32);  // the thirteenth
  for (int k = 1; k <= 13; ++k) EXPECT_EQ(m[k * 1000], k);
  EXPECT_FALSE(m.ContainsKey(0));
}

TEST(THashMap, AddTryAddAndAddOrSetValue) {
  THashMap<String, int> m;
  m.Add(u"un", 1);
  EXPECT_TRUE(m.TryAdd(u"deux", 2));
  EXPECT_FALSE(m.TryAdd(u"deux", 22));
  nvtest::AttendreErreur<EListError>([&] { m.Add(u"un", 11); }, u"Doublons non autorisés");
  EXPECT_EQ(m.Count(), 2);
  EXPECT_EQ(m[u"un"], 1);
  EXPECT_EQ(m[u"deux"], 2);

  m.AddOrSetValue(u"un", 100);
  EXPECT_EQ(m.Count(), 2);
  EXPECT_EQ(m[u"un"], 100);
  m.AddOrSetValue(u"trois", 3);
  EXPECT_EQ(m.Count(), 3);
  int v = -1;
  EXPECT_TRUE(m.TryGetValue(u"trois", v));
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(m.TryGetValue(u"quatre", v));
  EXPECT_EQ(v, 0);
  ASSERT_NE(m.Find(u"un"), nullptr);
  EXPECT_EQ(*m.Find(u"un"), 100);
  EXPECT_EQ(m.Find(u"zéro"), nullptr);

  THashMap<int, int*> pointeurs;
  int* p = &v;
  EXPECT_FALSE(pointeurs.TryGetValue(1, p));
  EXPECT_EQ(p, nullptr);
}

TEST(THashMap, CopiesAreIndependentAndClearKeepsCopies) {
  THashMap<int, String> a;
  a.Add(1, u"un");
  a.Add(2, u"deux");
  THashMap<int, String> b = a;
  b.Add(3, u"trois");
  b.AddOrSetValue(1, u"UN");
  EXPECT_EQ(a.Count(), 2);
  EXPECT_FALSE(a.ContainsKey(3));
  EXPECT_EQ(a[1], u"un");
  EXPECT_EQ(b[1], u"UN");

  auto cles = a.Keys();
  THashMap<int, String> c = a;
  a.Clear();
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Capacity(), 0);
  EXPECT_FALSE(a.ContainsKey(1));
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(c[2], u"deux");
  std::vector<int> vues;
  for (int k : cles) vues.push_back(k);
  std::sort(vues.begin(), vues.end());
  EXPECT_EQ(vues, (std::vector<int>{1, 2}));
  EXPECT_EQ(cles.Count(), 2);
  a.Add(5, u"cinq");
  EXPECT_EQ(a.Capacity(), 4);

  // A moved-from map is empty, with no table, and usable.
  THashMap<int, String> f = std::move(b);
  EXPECT_EQ(f.Count(), 3);
  EXPECT_EQ(b.Count(), 0);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(b.Capacity(), 0);
  b.Add(7, u"sept");
  EXPECT_EQ(b[7], u"sept");

  // An enumeration works on the table it was given.
  THashMap<int, int> d;
  d.Add(1, 10);
  auto e = d.GetEnumerator();
  d.Add(2, 20);
  int n = 0;
  while (e.MoveNext()) {
    EXPECT_EQ(e.Current().Key, 1);
    ++n;
  }
  EXPECT_EQ(n, 1);
}

TEST(THashMap, CollidingKeysProbeAndWrap) {
  // Stored hash = (hash + 1) masked to 31 bits; with 4 slots, hash 2 starts at slot 3.
  THashMap<CleHachee, int> m;
  m.Add({1, 2}, 10);
  m.Add({2, 2}, 20);
  m.Add({3, 6}, 30);  // slot 3 as well, then 0, then 1
  ASSERT_EQ(m.Capacity(), 4);
  std::vector<int> ordre;
  for (const auto& item : m) ordre.push_back(item.Key.id);
  EXPECT_EQ(ordre, (std::vector<int>{2, 3, 1}));  // slots 0, 1, 3
  EXPECT_EQ((m[CleHachee{1, 2}]), 10);
  EXPECT_EQ((m[CleHachee{2, 2}]), 20);
  EXPECT_EQ((m[CleHachee{3, 6}]), 30);
  EXPECT_FALSE(m.ContainsKey({4, 2}));
  // A hash of −1 or INT32_MAX is kept to 31 bits, never the empty mark.
  m.Add({5, -1}, 50);
  m.Add({6, INT32_MAX}, 60);
  EXPECT_EQ((m[CleHachee{5, -1}]), 50);
  EXPECT_EQ((m[CleHachee{6, INT32_MAX}]), 60);
}

TEST(THashMap, ClusterAcrossTheEndOfALargeTable) {
  // Twenty keys whose stored hash picks slot 30 of 32: they fill 30, 31 and
  // 0 to 17, so searches run over the end of the tags and back to the start.
  // Half share the seven high bits of the hash (the same tag) with another key.
  THashMap<CleHachee, int> m;
  std::vector<CleHachee> cles;
  for (int k = 0; k < 20; ++k) {
    const int32_t hash = k % 2 == 0 ? 29 + (k << 24) : 29 + 32 * k;
    cles.push_back({k, hash});
    m.Add(cles.back(), 100 + k);
  }
  ASSERT_EQ(m.Capacity(), 32);
  THashMap<CleHachee, int> copie = m;  // shares the slots and tags
  for (const CleHachee& c : cles) EXPECT_EQ(m[c], 100 + c.id) << c.id;
  // Absent: the same hash as a present key (same tag, same start), or another
  // start inside the cluster; each search ends at slot 18, the first empty one.
  for (const CleHachee& c : cles) EXPECT_FALSE(m.ContainsKey({1000 + c.id, c.hash})) << c.id;
  for (int32_t debut = 0; debut < 32; ++debut) EXPECT_FALSE(m.ContainsKey({2000, debut - 1})) << debut;
  std::vector<int> ordre;
  for (const auto& item : m) ordre.push_back(item.Key.id);
  EXPECT_EQ(ordre.size(), 20u);
  // New keys go to the first empty slot after the cluster, and the copy
  // (tags included) does not see them.
  m.Add({50, 29}, 150);
  m.Add({51, 17 - 1}, 151);  // slot 17 is taken: goes further
  EXPECT_EQ((m[CleHachee{50, 29}]), 150);
  EXPECT_EQ((m[CleHachee{51, 16}]), 151);
  EXPECT_FALSE(copie.ContainsKey({50, 29}));
  EXPECT_FALSE(copie.ContainsKey({51, 16}));
  for (const CleHachee& c : cles) EXPECT_EQ(copie[c], 100 + c.id) << c.id;
  EXPECT_EQ(copie.Count(), 20);
  // Growing again keeps every key reachable.
  for (int k = 0; k < 40; ++k) m.Add({3000 + k, k * 7919}, k);
  EXPECT_EQ(m.Capacity(), 128);
  for (const CleHachee& c : cles) EXPECT_EQ(m[c], 100 + c.id) << c.id;
  for (int k = 0; k < 40; ++k) EXPECT_EQ((m[CleHachee{3000 + k, k * 7919}]), k);
}

TEST(THashMap, ManyKeysOfSeveralTypes) {
  std::mt19937 alea(5);
  THashMap<uint32_t, uint32_t> nombres;
  std::unordered_map<uint32_t, uint32_t> reference;
  for (int i = 0; i < 50000; ++i) {
    uint32_t k = alea() % 100000;
    nombres.AddOrSetValue(k, static_cast<uint32_t>(i));
    reference[k] = static_cast<uint32_t>(i);
  }
  EXPECT_EQ(nombres.Count(), static_cast<int32_t>(reference.size()));
  for (uint32_t k = 0; k < 100000; ++k) {
    auto it = reference.find(k);
    if (it == reference.end()) {
      EXPECT_FALSE(nombres.ContainsKey(k));
    } else {
      EXPECT_EQ(nombres[k], it->second);
    }
  }
  EXPECT_LE(nombres.Count(), nombres.Capacity() * 3 / 4);

  // Keys that differ only in high bits still spread over the slots.
  THashMap<uint64_t, int> hauts;
  for (int i = 0; i < 1000; ++i) hauts.Add(static_cast<uint64_t>(i) << 40, i);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(hauts[static_cast<uint64_t>(i) << 40], i);

  THashMap<GUID, String> guids;
  GUID g1 = "{11111111-2222-3333-4444-555555555555}"_guid, g2 = NewGUID();
  guids.Add(g1, u"un");
  guids.Add(g2, u"deux");
  EXPECT_EQ(guids[g1], u"un");
  EXPECT_EQ(guids[g2], u"deux");
  EXPECT_FALSE(guids.ContainsKey(GUID_NULL));

  THashMap<const void*, int> classes;
  int x = 0, y = 0;
  classes.Add(&x, 1);
  classes.Add(&y, 2);
  EXPECT_EQ(classes[&y], 2);
}

TEST(THashMap, FromThirtyTwoSlotsTheTableDoublesAtSevenEighths) {
  THashMap<uint64_t, uint64_t> m;
  THashSet<int32_t> s;
  std::vector<std::pair<int, int>> tailles;  // (keys, slots) after each insertion, for both
  for (int k = 0; k < 120; ++k) {
    m.Add(static_cast<uint64_t>(k) * 0x9E3779B9ull, static_cast<uint64_t>(k));
    s.Add(k * 7);
    tailles.emplace_back(m.Capacity(), s.Capacity());
  }
  for (int k : {12, 27}) EXPECT_EQ(tailles[static_cast<size_t>(k)], std::make_pair(32, 32)) << k + 1;
  for (int k : {28, 55}) EXPECT_EQ(tailles[static_cast<size_t>(k)], std::make_pair(64, 64)) << k + 1;
  for (int k : {56, 111}) EXPECT_EQ(tailles[static_cast<size_t>(k)], std::make_pair(128, 128)) << k + 1;
  EXPECT_EQ(tailles[112], std::make_pair(256, 256));
  for (int k = 0; k < 120; ++k) {
    EXPECT_EQ(m[static_cast<uint64_t>(k) * 0x9E3779B9ull], static_cast<uint64_t>(k));
    EXPECT_TRUE(s.Contains(k * 7));
    EXPECT_FALSE(s.Contains(k * 7 + 1));
  }
}

TEST(THashMap, KeysOfOneHashFillGroupAfterGroupAndStayFound) {
  // Every key starts at the same slot with the same tag: the search runs
  // through full groups, by triangular steps, to the key or the first empty
  // slot; in a table of 64 slots, 56 such keys leave 8 empty slots.
  THashMap<CleHachee, int> m;
  for (int k = 0; k < 56; ++k) m.Add({k, 40}, k);
  ASSERT_EQ(m.Capacity(), 64);
  THashMap<CleHachee, int> copie = m;
  for (int k = 0; k < 56; ++k) EXPECT_EQ((m[CleHachee{k, 40}]), k) << k;
  EXPECT_FALSE(m.ContainsKey({100, 40}));  // through every full group to an empty slot
  EXPECT_FALSE(m.ContainsKey({101, 40 + (1 << 24)}));  // another tag
  for (int32_t debut = 0; debut < 64; ++debut) EXPECT_FALSE(m.ContainsKey({200, debut})) << debut;
  std::vector<int> vus;
  for (const auto& item : m) vus.push_back(item.Key.id);
  std::sort(vus.begin(), vus.end());
  ASSERT_EQ(vus.size(), 56u);
  for (int k = 0; k < 56; ++k) EXPECT_EQ(vus[static_cast<size_t>(k)], k);
  // The 57th doubles the table; every key is placed again, the copy keeps the old one.
  m.Add({56, 40}, 56);
  EXPECT_EQ(m.Capacity(), 128);
  for (int k = 0; k <= 56; ++k) EXPECT_EQ((m[CleHachee{k, 40}]), k) << k;
  EXPECT_FALSE(copie.ContainsKey({56, 40}));
  EXPECT_EQ(copie.Count(), 56);
}

TEST(THashMap, SimpleKeysAndValuesOfZeroAreEntriesLikeAnyOther) {
  // Slots of simple keys keep no hash: only the tags tell an empty slot
  // from the key 0 with the value 0.
  THashMap<uint64_t, uint64_t> m;
  m.Add(0, 0);
  EXPECT_TRUE(m.ContainsKey(0));
  EXPECT_FALSE(m.ContainsKey(1));
  for (uint64_t k = 1; k < 40; ++k) m.Add(k << 32, 0);
  std::vector<uint64_t> cles;
  for (const auto& item : m) cles.push_back(item.Key);
  std::sort(cles.begin(), cles.end());
  ASSERT_EQ(cles.size(), 40u);
  EXPECT_EQ(cles[0], 0u);
  EXPECT_EQ(cles[39], 39ull << 32);
  EXPECT_EQ(m.Keys().ToArray().size(), 40u);
  THashSet<const void*> pointeurs{nullptr};
  EXPECT_TRUE(pointeurs.Contains(nullptr));
  EXPECT_EQ(pointeurs.ToArray(), std::vector<const void*>{nullptr});
}

TEST(THashSet, CreateAddContainsClear) {
  THashSet<uint32_t> s{3, 1, 3};
  EXPECT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Capacity(), 4);
  EXPECT_TRUE(s.Contains(3));
  EXPECT_TRUE(s.Contains(1));
  EXPECT_FALSE(s.Contains(2));
  EXPECT_FALSE(s.Add(1));
  EXPECT_TRUE(s.Add(2));
  EXPECT_TRUE(s.Add(4));  // the fourth key: doubles
  EXPECT_EQ(s.Capacity(), 8);
  std::vector<uint32_t> cles = s.ToArray();
  std::sort(cles.begin(), cles.end());
  EXPECT_EQ(cles, (std::vector<uint32_t>{1, 2, 3, 4}));

  THashSet<uint32_t> copie = s;
  s.Clear();
  EXPECT_EQ(s.Count(), 0);
  EXPECT_FALSE(s.Contains(1));
  EXPECT_EQ(copie.Count(), 4);
  EXPECT_TRUE(copie.Add(9));
  EXPECT_FALSE(s.Contains(9));

  // Built from n values, sized once for 1.5·n.
  std::vector<uint32_t> v(1000);
  for (uint32_t i = 0; i < 1000; ++i) v[i] = i * 7;
  THashSet<uint32_t> grand(v);
  EXPECT_EQ(grand.Capacity(), 2048);
  for (uint32_t i = 0; i < 7000; ++i) EXPECT_EQ(grand.Contains(i), i % 7 == 0);

  THashSet<String> vide{};
  EXPECT_FALSE(vide.Contains(u""));
  EXPECT_EQ(vide.Capacity(), 0);
}
