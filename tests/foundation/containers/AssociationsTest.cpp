/*
 * Checks two associations that keep their keys in order, one from integer to integer and one from
 * text to object. In both, storing the default value, or a null object, removes the key, and keys
 * are walked with PremiereClef and then ClefSuivante until it returns false. The object tests
 * follow ownership through gLiberes, a shared log that each destroyed TNomme adds its name to, so
 * it has to be cleared before each scenario. Several tests run with the index option off and on,
 * expecting the same results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/containers/AssociationCardinalCardinal.h"
#include "foundation/containers/AssociationStringObject.h"
#include "tests/support/TestSupport.h"

namespace {

// Collects the keys in the order the association gives them. An empty association yields an empty
// vector, because PremiereClef already returns false.
std::vector<uint32_t> ClesDe(TAssociationCardinalCardinal& a) {
  std::vector<uint32_t> v;
  uint32_t k = 0;
  for (bool ok = a.PremiereClef(k); ok; ok = a.ClefSuivante(k)) v.push_back(k);
  return v;
}

TEST(AssociationCardinalCardinal, TheDefaultValueRemovesTheKey) {
  RefPtr<TAssociationCardinalCardinal> a = New<TAssociationCardinalCardinal>(0u, false);
  a->SetValeur(5, 0);  // default value for an absent key: nothing
  EXPECT_EQ(a->NombreClefs(), 0);
  EXPECT_EQ(a->NombreSlotsUtilises(), 0);
  a->SetValeur(5, 7);
  a->SetValeur(9, 1);
  a->SetValeur(2, 4);
  EXPECT_EQ(a->GetValeur(5), 7u);
  EXPECT_EQ(a->GetValeur(6), 0u);  // absent: the default value
  EXPECT_TRUE(a->Contient(9));
  EXPECT_FALSE(a->Contient(6));
  EXPECT_EQ(a->NombreSlotsUtilises(), 3);

  a->SetValeur(5, 0);  // present: removed
  EXPECT_FALSE(a->Contient(5));
  EXPECT_EQ(a->NombreClefs(), 2);
  a->SetValeur(100, 3);  // reuses the freed slot
  EXPECT_EQ(a->NombreSlotsUtilises(), 3);
  EXPECT_EQ(a->NombreClefs(), 3);
  // The order comes from the keys and not from the slots: 100 took the slot that 5 left, yet it is
  // listed last.
  EXPECT_EQ(ClesDe(*a), (std::vector<uint32_t>{2, 9, 100}));

  // Another default value: 0 is then an ordinary value.
  RefPtr<TAssociationCardinalCardinal> b = New<TAssociationCardinalCardinal>(0xFFFFFFFFu, true);
  b->SetValeur(1, 0);
  EXPECT_TRUE(b->Contient(1));
  EXPECT_EQ(b->GetValeur(1), 0u);
  EXPECT_EQ(b->GetValeur(2), 0xFFFFFFFFu);
  // Here 0xFFFFFFFF is the default value, so storing it removes key 1 just as 0 did in the first
  // association.
  b->SetValeur(1, 0xFFFFFFFFu);
  EXPECT_EQ(b->NombreClefs(), 0);
}

TEST(AssociationCardinalCardinal, KeyIteration) {
  RefPtr<TAssociationCardinalCardinal> a = New<TAssociationCardinalCardinal>(0u, false);
  uint32_t k = 123;
  EXPECT_FALSE(a->PremiereClef(k));
  EXPECT_FALSE(a->ClefSuivante(k));
  // Inserted out of order on purpose. 0xFFFFFFF0 has its top bit set, so a signed comparison would
  // put it first; the walk must give it last.
  for (uint32_t c : {40u, 0xFFFFFFF0u, 10u, 30u, 20u}) a->SetValeur(c, c + 1);
  EXPECT_TRUE(a->PremiereClef(k));
  EXPECT_EQ(k, 10u);
  std::vector<uint32_t> vus{k};
  while (a->ClefSuivante(k)) vus.push_back(k);
  EXPECT_EQ(vus, (std::vector<uint32_t>{10, 20, 30, 40, 0xFFFFFFF0u}));
  EXPECT_FALSE(a->ClefSuivante(k));  // the cursor was reset: no wrap-around
  EXPECT_TRUE(a->PremiereClef(k));
  EXPECT_EQ(k, 10u);
  a->Vider();
  EXPECT_EQ(a->NombreClefs(), 0);
  EXPECT_FALSE(a->ClefSuivante(k));
  EXPECT_FALSE(a->PremiereClef(k));
}

TEST(AssociationCardinalCardinal, RandomChangesMatchAnOrderedMap) {
  for (bool index : {false, true}) {
    RefPtr<TAssociationCardinalCardinal> a = New<TAssociationCardinalCardinal>(0u, index);
    std::map<uint32_t, uint32_t> reference;
    // Fixed seeds give the same sequence at each run, so a failure can be reproduced.
    std::mt19937 alea(index ? 5 : 6);
    size_t pic = 0;
    for (int i = 0; i < 4000; ++i) {
      // 4000 changes over only 200 keys make replacements, removals and reinsertions frequent, and
      // about one change in four removes or targets an absent key.
      const uint32_t k = alea() % 200;
      const uint32_t v = alea() % 4;  // 0, the default value, removes
      a->SetValeur(k, v);
      if (v == 0) reference.erase(k);
      else reference[k] = v;
      pic = std::max(pic, reference.size());
    }
    ASSERT_EQ(a->NombreClefs(), static_cast<int32_t>(reference.size()));
    // pic is the largest number of keys held at once. Needing more slots than that would mean an
    // insertion took a new slot while a freed one was available.
    EXPECT_LE(a->NombreSlotsUtilises(), static_cast<int32_t>(pic));  // holes are reused
    std::vector<uint32_t> attendu;
    for (const auto& [k, v] : reference) attendu.push_back(k);
    EXPECT_EQ(ClesDe(*a), attendu);
    for (uint32_t k = 0; k < 200; ++k) {
      auto it = reference.find(k);
      ASSERT_EQ(a->GetValeur(k), it == reference.end() ? 0u : it->second);
    }
  }
}

// ---------------------------------------------------------------------------
// String → object

std::vector<std::string> gLiberes;

// Its destructor logs a copy of the name, so a test can tell which objects were freed, and how
// many times, without touching freed memory.
class TNomme : public TObjetInterfacable {
 public:
  explicit TNomme(std::string nom) : TObjetInterfacable(false), Nom(std::move(nom)) {}
  ~TNomme() override { gLiberes.push_back(Nom); }
  std::string Nom;
};

// Returns a raw pointer: either an owning association takes charge of the object, or the test must
// call Free itself.
TNomme* NouveauNomme(const char* nom) { return NewObject<TNomme>(nom); }

TEST(AssociationStringObject, OwningAssociationFreesWhatItHolds) {
  for (bool index : {false, true}) {
    SCOPED_TRACE(index);
    gLiberes.clear();
    RefPtr<TAssociationStringObject> a = New<TAssociationStringObject>(true, index);
    TNomme* un = NouveauNomme("un");
    TNomme* deux = NouveauNomme("deux");
    TNomme* trois = NouveauNomme("trois");
    a->SetValeur(u"un", un);
    a->SetValeur(u"deux", deux);
    a->SetValeur(u"trois", trois);
    EXPECT_EQ(a->GetValeur(u"deux"), deux);
    EXPECT_EQ(a->GetValeur(u"quatre"), nullptr);

    a->SetValeur(u"un", nullptr);  // removed: freed
    EXPECT_EQ(gLiberes, std::vector<std::string>{"un"});
    EXPECT_FALSE(a->Contient(u"un"));

    TNomme* remplacant = NouveauNomme("remplaçant");
    a->SetValeur(u"deux", remplacant);  // replaced: the old object is the caller's again
    EXPECT_EQ(gLiberes, std::vector<std::string>{"un"});
    a->SetValeur(u"deux", remplacant);  // same object: nothing
    EXPECT_EQ(a->GetValeur(u"deux"), remplacant);

    a->Vider();
    // "un" was logged earlier; Vider adds "trois" and "remplaçant", but not "deux", which the
    // association no longer holds.
    EXPECT_EQ(gLiberes.size(), 3u);
    EXPECT_EQ(std::count(gLiberes.begin(), gLiberes.end(), "trois"), 1);
    EXPECT_EQ(std::count(gLiberes.begin(), gLiberes.end(), "remplaçant"), 1);
    EXPECT_EQ(a->NombreClefs(), 0);
    // Replacing the object handed it back to the test, so without this call it would leak.
    deux->Free();

    // The last release frees what is still held.
    gLiberes.clear();
    a->SetValeur(u"x", NouveauNomme("x"));
    a->SetValeur(u"y", NouveauNomme("y"));
    a = nullptr;
    EXPECT_EQ(gLiberes.size(), 2u);
  }
}

// An object stored under two keys is freed once, index of values or not.
TEST(AssociationStringObject, AnObjectUnderTwoKeysIsFreedOnce) {
  for (bool index : {false, true}) {
    SCOPED_TRACE(index);
    gLiberes.clear();
    RefPtr<TAssociationStringObject> a = New<TAssociationStringObject>(true, index);
    TNomme* partage = NouveauNomme("partagé");
    a->SetValeur(u"premier", partage);
    a->SetValeur(u"second", partage);
    a->SetValeur(u"seul", NouveauNomme("seul"));
    a->Vider();
    EXPECT_EQ(std::count(gLiberes.begin(), gLiberes.end(), "partagé"), 1);
    // One entry for the shared object and one for "seul"; freeing once per key would give three.
    EXPECT_EQ(gLiberes.size(), 2u);

    // Removing one of its keys leaves it alive; removing the last frees it.
    gLiberes.clear();
    partage = NouveauNomme("partagé");
    a->SetValeur(u"premier", partage);
    a->SetValeur(u"second", partage);
    // Before freeing, the association has to find out whether another key still holds the object,
    // with or without the index.
    a->SetValeur(u"premier", nullptr);
    EXPECT_TRUE(gLiberes.empty());
    EXPECT_EQ(a->GetValeur(u"second"), partage);
    EXPECT_EQ(partage->Nom, "partagé");
    a->SetValeur(u"second", nullptr);
    EXPECT_EQ(gLiberes, std::vector<std::string>{"partagé"});

    // And by destruction.
    gLiberes.clear();
    partage = NouveauNomme("partagé");
    a->SetValeur(u"a", partage);
    a->SetValeur(u"b", partage);
    a = nullptr;
    EXPECT_EQ(gLiberes, std::vector<std::string>{"partagé"});
  }
}

TEST(AssociationStringObject, NonOwningAssociationAndKeyOrder) {
  gLiberes.clear();
  TNomme* objet = NouveauNomme("objet");
  {
    RefPtr<TAssociationStringObject> a = New<TAssociationStringObject>(false, false);
    // One object under five keys is harmless here since nothing is owned. "é" tells the orderings
    // apart: by code unit it follows "z", while a French collation would put it before.
    for (const char16_t* cle : {u"é", u"a", u"B", u"z", u""}) a->SetValeur(cle, objet);
    a->SetValeur(u"a", nullptr);
    String k;
    std::vector<String> cles;
    for (bool ok = a->PremiereClef(k); ok; ok = a->ClefSuivante(k)) cles.push_back(k);
    // UTF-16 code units, no locale: "" < "B" < "z" < "é".
    EXPECT_EQ(cles, (std::vector<String>{u"", u"B", u"z", u"é"}));
    a->Vider();
  }
  // Neither the removal of "a", nor Vider, nor the end of the association freed the object.
  EXPECT_TRUE(gLiberes.empty());
  objet->Free();

  // An association freed by its owner empties itself too.
  auto* tenue = NewObject<TAssociationStringObject>(true, true, false);
  tenue->SetValeur(u"k", NouveauNomme("tenu"));
  tenue->Free();
  // "objet" comes first because the test freed it itself, before this association was created.
  EXPECT_EQ(gLiberes, (std::vector<std::string>{"objet", "tenu"}));
}

}  // namespace
