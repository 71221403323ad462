// The string array: sorted upkeep, searches, removal, moves, growth, parameters
// and the written form read back (corrupt counts included).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "serialisation/calls/ArrayOfString.h"
#include "serialisation/calls/Parametres.h"
#include "tests/serialisation/OutilsSerialisation.h"

using nvtest::AttendreErreur;
using nvtest::Ecrit;
using nvtest::Hex;
using nvtest::Lu;

namespace {

// Google Test owns the registered environment and runs its SetUp once before the tests, so the
// parameter and array types are known to all of them.
class EnvironnementArrays : public ::testing::Environment {
 public:
  void SetUp() override {
    RecenserParametres();
    RecenserArrays();
  }
};
::testing::Environment* const gEnvironnement = ::testing::AddGlobalTestEnvironment(new EnvironnementArrays);

// Arrays are their creator's: freed with Free().
struct TLibererArray {
  // The array must end through its own Free, so the smart pointer needs this deleter in place of a
  // plain delete.
  void operator()(TCustomArray* a) const { a->Free(); }
};
using TPtrArray = std::unique_ptr<TArrayOfString, TLibererArray>;

// The first number is the capacity, not a count of elements: the array starts empty. The second is
// how much the capacity grows when it is full.
TPtrArray NouveauTableau(int32_t taille = 0, int32_t increment = 100) {
  return TPtrArray(NewObject<TArrayOfString>(taille, increment));
}

// Copies only the elements in use; spare capacity does not show in the comparisons.
std::vector<String> Contenu(const TArrayOfString& a) { return std::vector<String>(a.begin(), a.end()); }

TEST(ArrayOfString, AlwaysSortedAddsInPlaceAndControlsDuplicates) {
  TPtrArray a = NouveauTableau();
  a->SetToujoursTrie(true);
  // Ajouter answers the position taken at that moment: "b" gets 0, then "a" also gets 0 and pushes
  // "b" to 1, and "c" lands at 2.
  EXPECT_EQ(a->Ajouter(u"b"), 0);
  EXPECT_EQ(a->Ajouter(u"a"), 0);
  EXPECT_EQ(a->Ajouter(u"c"), 2);
  EXPECT_EQ(Contenu(*a), (std::vector<String>{u"a", u"b", u"c"}));
  EXPECT_TRUE(a->Trie());

  // Equality ignores case, so "B" is a duplicate of "b".
  a->SetDoublonsAutorises(false);
  EXPECT_EQ(a->Ajouter(u"B"), 1);  // refused: the position of b
  // A refusal and an insertion both answer 1 here, so only the count and the content tell them
  // apart.
  EXPECT_EQ(a->GetNombreElements(), 3);
  a->SetDoublonsAutorises(true);
  EXPECT_EQ(a->Ajouter(u"B"), 1);  // inserted just before b
  EXPECT_EQ(Contenu(*a), (std::vector<String>{u"a", u"B", u"b", u"c"}));

  // Order-breaking operations refuse to act; a move keeps its element.
  a->SetElement(0, u"z");
  // In an always sorted array these calls are ignored without an error; a caller must not take
  // silence for success.
  a->Inserer(u"z", 0);
  a->Deplacer(0, 3);
  EXPECT_EQ(Contenu(*a), (std::vector<String>{u"a", u"B", u"b", u"c"}));
}

TEST(ArrayOfString, UnsortedAppendsAndSearchesLinearly) {
  TPtrArray a = NouveauTableau();
  a->Ajouter(u"b");
  // Without sorted upkeep, even a single element does not make the array count as sorted.
  EXPECT_FALSE(a->Trie());
  a->Ajouter(u"a");
  a->Ajouter(u"b");
  // No search answers -9, so a position left unwritten would be noticed.
  int32_t p = -9;
  // Starting at 1 skips the "b" at 0 and finds the one at 2; the last argument asks for a forward
  // search.
  EXPECT_TRUE(a->ChercherSelonTableau(u"B", p, 1, true));
  EXPECT_EQ(p, 2);
  // A miss still sets the position: the count, 3, when going forward, and -1 when going backward.
  EXPECT_FALSE(a->ChercherSelonTableau(u"x", p, 0, true));
  EXPECT_EQ(p, 3);
  EXPECT_FALSE(a->ChercherSelonTableau(u"x", p, 2, false));
  EXPECT_EQ(p, -1);
  // "a" does exist, at 1, but a start equal to the count finds nothing and gives the same answer
  // as a forward miss.
  EXPECT_FALSE(a->ChercherSelonTableau(u"a", p, 3, true));  // start out of range
  EXPECT_EQ(p, 3);
}

TEST(ArrayOfString, BinarySearchPositions) {
  TPtrArray a = NouveauTableau();
  a->SetToujoursTrie(true);
  // The content is b, d, d, f: the pair at 1 and 2 shows which of two equal elements a search
  // picks.
  for (const char16_t* s : {u"b", u"d", u"d", u"f"}) a->Ajouter(s);
  struct Cas {
    const char16_t* valeur;
    int32_t debut;
    bool avant;
    bool trouve;
    int32_t position;
  };
  // Forward, a hit is the first equal element from the start on, and a miss is where the value
  // would go: "c" gives 1, "z" gives 4. Backward, a hit is the last equal element, 2 for "d", and
  // a miss is the nearest smaller one: "e" gives 2, "a" gives -1.
  const Cas cas[] = {
      {u"d", 0, true, true, 1},  {u"D", 0, true, true, 1},  {u"c", 0, true, false, 1},
      {u"z", 0, true, false, 4}, {u"a", 0, true, false, 0}, {u"d", 3, false, true, 2},
      {u"e", 3, false, false, 2}, {u"a", 3, false, false, -1}, {u"d", 2, true, true, 2},
  };
  for (const Cas& c : cas) {
    int32_t p = -9;
    SCOPED_TRACE(ToUtf8(c.valeur));
    EXPECT_EQ(a->Chercher(c.valeur, 0, nullptr, p, c.debut, c.avant), c.trouve);
    EXPECT_EQ(p, c.position);
  }
  // Another mode: linear, and mode 1 only reverses orders, not equality.
  int32_t p = -9;
  // The array is sorted for mode 0, so a binary search in another mode would follow the wrong
  // order; every element from the start must be looked at, and "F" still equals "f".
  EXPECT_TRUE(a->Chercher(u"F", 1, nullptr, p, 0, true));
  EXPECT_EQ(p, 3);
}

TEST(ArrayOfString, ReverseModeKeepsDescendingOrder) {
  TPtrArray a = NouveauTableau();
  // The mode is set while the array is empty, so each insertion already follows the reversed
  // order.
  a->SetModeComparaison(1);
  a->SetToujoursTrie(true);
  for (const char16_t* s : {u"a", u"c", u"b"}) a->Ajouter(s);
  EXPECT_EQ(Contenu(*a), (std::vector<String>{u"c", u"b", u"a"}));
}

TEST(ArrayOfString, RemovalAndMoves) {
  TPtrArray a = NouveauTableau();
  for (const char16_t* s : {u"x", u"y", u"X", u"z", u"x"}) a->Ajouter(s);
  EXPECT_EQ(a->Retirer(u"x", 0), 0);
  EXPECT_EQ(a->Retirer(u"x", 1), 1);
  EXPECT_EQ(Contenu(*a), (std::vector<String>{u"y", u"X", u"z", u"x"}));
  // Both "X" and "x" go, since equality ignores case; the second call answers false because none
  // is left.
  EXPECT_TRUE(a->RetirerTout(u"X"));
  EXPECT_FALSE(a->RetirerTout(u"X"));
  EXPECT_EQ(Contenu(*a), (std::vector<String>{u"y", u"z"}));

  a->Deplacer(0, 0);
  a->Deplacer(0, 1);
  EXPECT_EQ(Contenu(*a), (std::vector<String>{u"z", u"y"}));
  a->Deplacer(0, 2);  // beyond the last position: nothing moves, nothing is lost
  a->Deplacer(-1, 0);
  EXPECT_EQ(Contenu(*a), (std::vector<String>{u"z", u"y"}));
  // With two elements, these three positions are out of range and the calls do nothing; 3 is too
  // far even for an insertion.
  a->SupprimerIndice(5);
  a->SetElement(7, u"q");
  a->Inserer(u"q", 3);
  // Reading beyond the end gives an empty string instead of an error, and such a position counts
  // as empty.
  EXPECT_EQ(a->GetElement(9), u"");
  EXPECT_TRUE(a->EstElementVide(9));
  // A position equal to the count is valid for an insertion and appends; the count of 3 shows that
  // this empty element is real, unlike the one at 9.
  a->Inserer(u"", 2);
  EXPECT_TRUE(a->EstElementVide(2));
  EXPECT_EQ(a->GetNombreElements(), 3);
}

TEST(ArrayOfString, SwapForgetsTheOrder) {
  // A swap breaks the order: searches must no longer be binary.
  TPtrArray a = NouveauTableau();
  a->SetToujoursTrie(true);
  for (const char16_t* s : {u"a", u"b", u"c", u"d"}) a->Ajouter(s);
  // Unlike SetElement, Inserer and Deplacer, the swap does act on an always sorted array; the
  // content becomes d, b, c, a.
  a->Echanger(0, 3);
  EXPECT_FALSE(a->Trie());
  int32_t p;
  // A binary search would compare "a" with a middle element, go left and miss it; only a linear
  // one reaches position 3.
  EXPECT_TRUE(a->ChercherSelonTableau(u"a", p));
  EXPECT_EQ(p, 3);
}

TEST(ArrayOfString, StorageGrowsByTheIncrementAndAtLeastOne) {
  // With an increment of 0 the array must still grow by one slot for each addition, or nothing
  // could be stored.
  TPtrArray a = NouveauTableau(0, 0);
  a->Ajouter(u"a");
  a->Ajouter(u"b");
  EXPECT_EQ(a->GetNombreElements(), 2);
  EXPECT_EQ(a->GetTaille(), 2);

  TPtrArray b = NouveauTableau(2, 10);
  EXPECT_EQ(b->GetTaille(), 2);
  // The first two additions fill the capacity of 2; the third adds one increment, 2 + 10 = 12.
  for (int i = 0; i < 3; ++i) b->Ajouter(u"v");
  EXPECT_EQ(b->GetTaille(), 12);
  b->SetTaille(1);  // not above the count: nothing
  EXPECT_EQ(b->GetTaille(), 12);
}

TEST(ArrayOfString, AssignerClonerAndArraysOfArrays) {
  TPtrArray a = NouveauTableau(50, 7);
  a->SetToujoursTrie(true);
  a->SetDoublonsAutorises(false);
  // Changed while the array is still empty, so "m" and "n" are kept in reverse order.
  a->SetModeComparaison(1);
  for (const char16_t* s : {u"m", u"n"}) a->Ajouter(s);

  // The clone belongs to the caller, hence its own smart pointer, and comes back under a base
  // type, hence the cast.
  TPtrArray c(static_cast<TArrayOfString*>(a->Cloner()));
  EXPECT_EQ(Contenu(*c), Contenu(*a));
  // The settings are copied but not the capacity: it is cut from 50 to the two elements in use.
  EXPECT_EQ(c->GetTaille(), 2);
  EXPECT_EQ(c->IncrementTaille(), 7);
  EXPECT_TRUE(c->ToujoursTrie());
  EXPECT_FALSE(c->DoublonsAutorises());
  EXPECT_EQ(c->ModeComparaison(), 1);

  // Source and target are the same object, so clearing the target before copying would lose the
  // elements.
  a->Assigner(a.get());  // from itself: only trims the capacity
  EXPECT_EQ(a->GetTaille(), 2);
  EXPECT_EQ(a->GetNombreElements(), 2);

  TPtrArray d = NouveauTableau();
  d->Ajouter(u"x");
  // The array grows while it is also the source, so the number to copy must be fixed beforehand:
  // one "x" becomes two, not an endless run.
  d->AjouterTableau(d.get());
  EXPECT_EQ(Contenu(*d), (std::vector<String>{u"x", u"x"}));
  // This gives x, x, n, m; the next call removes what equals an element of the clone, n and m, and
  // leaves the two "x".
  d->AjouterTableau(a.get());
  d->RetirerTableau(c.get());
  EXPECT_EQ(Contenu(*d), (std::vector<String>{u"x", u"x"}));
}

TEST(ArrayOfString, ElementsThroughParameters) {
  TPtrArray a = NouveauTableau();
  RefPtr<IParametreString> p = New<TParametreString>().get();
  p->SetValeur(u"un");
  EXPECT_EQ(a->AjouterDepuisParametre(p.get()), 0);
  p->SetValeur(u"zéro");
  // Inserting at 0 moves "un" to 1, the position read further on.
  a->InsererDepuisParametre(p.get(), 0);
  int32_t pos;
  EXPECT_TRUE(a->ChercherDepuisParametre(p.get(), 0, nullptr, pos, 0, true));
  EXPECT_EQ(pos, 0);
  a->LireElementDansParametre(1, p.get());
  EXPECT_EQ(p->GetValeur(), u"un");
  // An out of range read overwrites the parameter with an empty string, so the earlier "un" does
  // not linger.
  a->LireElementDansParametre(5, p.get());
  EXPECT_EQ(p->GetValeur(), u"");
  p->SetValeur(u"deux");
  // "deux" replaces "un" at 1, and the removal that follows finds it there, leaving only the first
  // element.
  a->EcrireElementDepuisParametre(1, p.get());
  EXPECT_EQ(a->RetirerDepuisParametre(p.get(), -1), 1);
  EXPECT_EQ(Contenu(*a), (std::vector<String>{u"zéro"}));

  // The parameter must offer the string interface: an integer is refused with a cast error, not
  // converted to text.
  RefPtr<IParametreInteger> entier = CreerParametreInteger(1, u"n");
  AttendreErreur<EIntfCastError>([&] { a->AjouterDepuisParametre(entier.get()); }, u"Interface non supportée");
}

TEST(ArrayOfString, WrittenFormAndReadingBack) {
  TPtrArray a = NouveauTableau(10, 5);
  a->SetToujoursTrie(true);
  a->SetLibererElements(true);
  for (const char16_t* s : {u"b", u"a"}) a->Ajouter(s);
  TBytes octets = Ecrit([&](TBinaryFormatter& f) { f.CommeIFormatter()->EcrireObjetInterface(a->InterfaceDeBase(), nullptr); });
  // The content after the class name: settings, count and elements.
  TBytes corps = Ecrit([&](TBinaryFormatter& f) { ClasseFormat<TFSTout>()->SerialiserInterface(a->InterfaceDeBase(), f.CommeIFormatter()); });
  // The form has no field names, so writer and reader must keep this exact order: settings first,
  // a nested object that is null here, then the count and the elements in sorted order.
  TBytes corpsAttendu = Ecrit([](TBinaryFormatter& f) {
    f.EcrireInteger(10);
    f.EcrireInteger(5);
    f.EcrireBoolean(true);
    f.EcrireBoolean(true);
    f.EcrireInteger(0);
    f.CommeIFormatter()->EcrireObjetInterface(nullptr, nullptr);
    f.EcrireBoolean(true);
    f.EcrireBoolean(true);
    f.EcrireInteger(2);
    f.EcrireString(u"a");
    f.EcrireString(u"b");
  });
  EXPECT_EQ(Hex(corps), Hex(corpsAttendu));

  // This reference keeps the object alive; relu is a plain pointer to it and is valid only as long
  // as lu holds it.
  RefPtr<IInterface> lu;
  Lu(octets, [&](TBinaryFormatter& f) { lu = f.CommeIFormatter()->LireObjetInterface(nullptr); });
  auto* relu = dynamic_cast<TArrayOfString*>(lu.get());
  ASSERT_NE(relu, nullptr);
  EXPECT_EQ(Contenu(*relu), Contenu(*a));
  // Reading back restores the written capacity of 10, whereas a clone is trimmed to its count.
  EXPECT_EQ(relu->GetTaille(), 10);
  EXPECT_EQ(relu->IncrementTaille(), 5);
  EXPECT_TRUE(relu->ToujoursTrie());
  EXPECT_TRUE(relu->LibererElements());
}

TEST(ArrayOfString, StoredCountBeyondCapacityOrStreamIsHandled) {
  // Writes the body by hand, with the announced count separate from the number of strings that
  // really follow, so the two can disagree.
  auto corps = [](int32_t taille, int32_t nombre, int elements) {
    return Ecrit([&](TBinaryFormatter& f) {
      f.EcrireInteger(taille);
      f.EcrireInteger(100);
      f.EcrireBoolean(false);
      f.EcrireBoolean(false);
      f.EcrireInteger(0);
      f.CommeIFormatter()->EcrireObjetInterface(nullptr, nullptr);
      f.EcrireBoolean(false);
      f.EcrireBoolean(true);
      f.EcrireInteger(nombre);
      for (int i = 0; i < elements; ++i) f.EcrireString(u"e" + IntToStr(i));
    });
  };
  // Reads straight into an existing array through the TFSTout format, so the bytes start at the
  // settings, without a class name.
  auto lire = [](TArrayOfString& a, const TBytes& octets) {
    Lu(octets, [&](TBinaryFormatter& f) { ClasseFormat<TFSTout>()->DeserialiserInterface(a.InterfaceDeBase(), f.CommeIFormatter()); });
  };
  // A count above the capacity: the capacity follows.
  TPtrArray a = NouveauTableau();
  // Capacity 1 with three elements: the stored capacity is not a limit, and all three must be
  // kept.
  lire(*a, corps(1, 3, 3));
  EXPECT_EQ(a->GetNombreElements(), 3);
  EXPECT_GE(a->GetTaille(), 3);
  EXPECT_EQ(a->GetElement(2), u"e2");

  // A count the stream cannot back fails on the missing element, keeping the ones read.
  TPtrArray b = NouveauTableau();
  // Two strings back an announced 2147483647, so reading throws at the third; each element counts
  // as soon as it is read, which leaves "e0" and "e1" in the array.
  EXPECT_THROW(lire(*b, corps(0x7FFFFFFF, 0x7FFFFFFF, 2)), Exception);
  EXPECT_EQ(b->GetNombreElements(), 2);
  EXPECT_EQ(b->GetElement(1), u"e1");

  TPtrArray c = NouveauTableau();
  // A negative count is a read error with its own message, not an empty array.
  AttendreErreur<Exception>([&] { lire(*c, corps(0, -1, 0)); }, u"Erreur de lecture du flux");
}

TEST(ArrayOfString, ClassAndElementTypeAreLinked) {
  RefPtr<IMetaInfoClasse> classe = TArrayOfString::GetMetaInfo<TArrayOfString>();
  EXPECT_TRUE(QueryRef<IInstanciateurArray>(classe));
  RefPtr<IAvecMetaInfoTypeElements> versType = QueryRef<IAvecMetaInfoTypeElements>(classe);
  // Fatal, because the next line goes through this pointer.
  ASSERT_TRUE(versType);
  EXPECT_EQ(versType->GetMetaInfoTypeElements()->GetNom(), u"STRING");
  RefPtr<IAvecClasseArray> versClasse = QueryRef<IAvecClasseArray>(TMethodesString::DeclarerMetaInfo());
  ASSERT_TRUE(versClasse);
  // The link back must lead to the very same meta-information object, not to an equal copy.
  EXPECT_EQ(versClasse->GetMetaInfoClasseArray(), classe.get());

  // The new array does not free itself when its references reach zero, as checked below, so the
  // caller must call Free.
  TCustomArray* cree = QueryRef<IInstanciateurArray>(classe)->InstancierArray(3, 4);
  EXPECT_EQ(cree->GetTaille(), 3);
  EXPECT_EQ(cree->IncrementTaille(), 4);
  EXPECT_FALSE(cree->LibereAZero());
  cree->Free();
}

TEST(ArrayOfString, IteratorWalksInPositionOrder) {
  TPtrArray a = NouveauTableau();
  for (const char16_t* s : {u"p", u"q"}) a->Ajouter(s);
  // The iterator starts before the first element, so MoveNext must come before each GetCurrent.
  TIterateurArrayOfString it = a->GetEnumerator();
  std::vector<String> vus;
  while (it.MoveNext()) vus.push_back(it.GetCurrent());
  EXPECT_EQ(vus, (std::vector<String>{u"p", u"q"}));
}

}  // namespace
