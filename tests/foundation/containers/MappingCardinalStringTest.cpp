/*
 * Checks a map from unsigned 32-bit keys to strings that lists its keys in key order or, when
 * created with a value index, in value order, forwards or backwards. Most checks fill a map
 * through SetValue, flatten an enumeration into a vector with one shared helper and compare it
 * with the expected sequence. Copies and iterators are taken before later writes to show that they
 * keep the earlier state. A last test compares many random writes with a std::map.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "foundation/containers/MappingCardinalString.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<uint32_t> Cles(const TMappingCardinalString& m, bool parValeur = false, bool inverse = false) {
  std::vector<uint32_t> v;
  for (uint32_t k : m.Keys(parValeur, inverse)) v.push_back(k);
  return v;
}

TEST(MappingCardinalString, LockDelaysListInKeyOrder) {
  const std::vector<uint32_t> delais{180, 300, 600, 1200, 1800, 3600};
  std::vector<uint32_t> ordre = delais;
  // The fixed seed gives the same five insertion orders on every run, so a failure can be
  // reproduced.
  std::mt19937 alea(3);
  for (int essai = 0; essai < 5; ++essai) {
    std::shuffle(ordre.begin(), ordre.end(), alea);
    TMappingCardinalString m = TMappingCardinalString::Create(false);
    for (uint32_t d : ordre) m.SetValue(d, IntToStr(d / 60) + u" minutes");
    EXPECT_EQ(m.Count(), 6);
    EXPECT_EQ(Cles(m), delais);
    EXPECT_EQ(Cles(m, false, true), std::vector<uint32_t>(delais.rbegin(), delais.rend()));
    // 900 was not inserted: an absent key reads as an empty string, not as an error.
    EXPECT_EQ(m.GetValue(900), u"");
    EXPECT_EQ(m.GetValue(600), u"10 minutes");
  }
}

TEST(MappingCardinalString, SetValueReplacesAndStoresAnyString) {
  TMappingCardinalString m;  // usable without Create: empty, no value index
  EXPECT_EQ(m.Count(), 0);
  EXPECT_TRUE(Cles(m).empty());
  EXPECT_TRUE(Cles(m, false, true).empty());
  m.SetValue(7, u"sept");
  m.SetValue(7, u"SEPT");
  EXPECT_EQ(m.Count(), 1);
  EXPECT_EQ(m.GetValue(7), u"SEPT");
  // Key 0 with an empty value still counts as an entry, although GetValue would return the same
  // for an absent key; only the count and the enumeration tell them apart.
  m.SetValue(0, u"");
  m.SetValue(0xFFFFFFFFu, u"max");
  EXPECT_EQ(m.Count(), 3);
  EXPECT_EQ(Cles(m), (std::vector<uint32_t>{0, 7, 0xFFFFFFFFu}));  // unsigned order

  // The iterator protocol as the screens use it.
  auto it = m.Keys(false, false);
  auto& e = it->GetEnumerator();
  std::vector<uint32_t> vus;
  while (e.MoveNext()) vus.push_back(e.GetCurrent());
  EXPECT_EQ(vus, Cles(m));
  // Once exhausted, the enumerator keeps answering false instead of starting again.
  EXPECT_FALSE(e.MoveNext());

  m.Clear();
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(m.GetValue(7), u"");
  m.SetValue(3, u"trois");
  EXPECT_EQ(Cles(m), std::vector<uint32_t>{3});
}

TEST(MappingCardinalString, ValueOrderWithTheValueIndex) {
  TMappingCardinalString m = TMappingCardinalString::Create(true);
  // Values by UTF-16 code units: "B" < "a" < "z" < "é"; equal values by key.
  m.SetValue(1, u"z");
  m.SetValue(2, u"a");
  m.SetValue(3, u"é");
  m.SetValue(4, u"B");
  m.SetValue(5, u"a");
  EXPECT_EQ(Cles(m, true), (std::vector<uint32_t>{4, 2, 5, 1, 3}));
  // The reverse order also flips ties: keys 2 and 5 both hold "a", so 5 now comes before 2.
  EXPECT_EQ(Cles(m, true, true), (std::vector<uint32_t>{3, 1, 5, 2, 4}));
  EXPECT_EQ(Cles(m), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  // A new value moves the key in value order.
  m.SetValue(3, u"A");
  // Values are now 3="A", 2="a", 5="a", 1="z", 4="zz". The former places of 3 and 4 must go, or
  // those keys would be listed twice.
  m.SetValue(4, u"zz");
  EXPECT_EQ(Cles(m, true), (std::vector<uint32_t>{3, 2, 5, 1, 4}));
  EXPECT_EQ(m.Count(), 5);

  // Without the value index, the value order falls back to the key order.
  TMappingCardinalString sans = TMappingCardinalString::Create(false);
  sans.SetValue(2, u"a");
  sans.SetValue(1, u"b");
  EXPECT_EQ(Cles(sans, true), (std::vector<uint32_t>{1, 2}));
  // Init empties a filled map as well as turning the value index on, so both entries are set again
  // below.
  sans.Init(true);
  EXPECT_EQ(sans.Count(), 0);
  sans.SetValue(2, u"a");
  sans.SetValue(1, u"b");
  EXPECT_EQ(Cles(sans, true), (std::vector<uint32_t>{2, 1}));
}

TEST(MappingCardinalString, CopiesAndIteratorsKeepTheirState) {
  TMappingCardinalString m = TMappingCardinalString::Create(true);
  for (uint32_t k = 1; k <= 5; ++k) m.SetValue(k * 10, IntToStr(k));
  TMappingCardinalString copie = m;
  auto it = m.Keys(false, false);
  auto itValeurs = m.Keys(true, true);

  m.SetValue(10, u"changé");
  m.SetValue(5, u"cinq");
  copie.SetValue(60, u"six");
  EXPECT_EQ(copie.GetValue(10), u"1");
  EXPECT_EQ(copie.GetValue(5), u"");
  EXPECT_EQ(m.GetValue(60), u"");
  EXPECT_EQ(Cles(copie), (std::vector<uint32_t>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(Cles(m), (std::vector<uint32_t>{5, 10, 20, 30, 40, 50}));

  m.Clear();
  m.SetValue(99, u"x");
  std::vector<uint32_t> vus;
  for (uint32_t k : *it) vus.push_back(k);
  // The iterator still yields the five keys present when it was made, despite the added key 5, the
  // Clear and the new key 99.
  EXPECT_EQ(vus, (std::vector<uint32_t>{10, 20, 30, 40, 50}));
  vus.clear();
  for (uint32_t k : *itValeurs) vus.push_back(k);
  EXPECT_EQ(vus, (std::vector<uint32_t>{50, 40, 30, 20, 10}));
  EXPECT_EQ(copie.Count(), 6);
}

TEST(MappingCardinalString, ManyKeysMatchAnOrderedMap) {
  for (bool inverse : {false, true}) {
    TMappingCardinalString m = TMappingCardinalString::Create(inverse);
    std::map<uint32_t, String> reference;
    std::mt19937 alea(inverse ? 11 : 12);
    // 600 draws over 300 possible keys force at least 300 replacements, and only 50 distinct
    // values make ties in value order likely.
    for (int i = 0; i < 600; ++i) {
      const uint32_t k = alea() % 300;
      const String v = IntToStr(alea() % 50);
      m.SetValue(k, v);
      reference[k] = v;
    }
    ASSERT_EQ(m.Count(), static_cast<int32_t>(reference.size()));
    std::vector<uint32_t> attendu;
    for (const auto& [k, v] : reference) {
      attendu.push_back(k);
      ASSERT_EQ(m.GetValue(k), v);
    }
    EXPECT_EQ(Cles(m), attendu);
    if (inverse) {
      std::vector<std::pair<String, uint32_t>> parValeur;
      for (const auto& [k, v] : reference) parValeur.emplace_back(v, k);
      // Pairs sort by string, then by key, which is the index's own tie rule; as text, "10" comes
      // before "2".
      std::sort(parValeur.begin(), parValeur.end());
      attendu.clear();
      for (const auto& p : parValeur) attendu.push_back(p.second);
      EXPECT_EQ(Cles(m, true), attendu);
    }
  }
}

}  // namespace
