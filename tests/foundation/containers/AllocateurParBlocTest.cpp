#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "foundation/containers/AllocateurParBloc.h"
#include "platform/core/Exception.h"
#include "platform/core/Strings.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(AllocateurParBloc, ElementSizesAreRoundedUpToEight) {
  struct Cas {
    int32_t demande, attendu;
  };
  for (Cas c : {Cas{0, 8}, Cas{1, 8}, Cas{8, 8}, Cas{9, 16}, Cas{13, 16}, Cas{16, 16}, Cas{17, 24}}) {
    TAllocateurParBloc a(c.demande, 4);
    EXPECT_EQ(a.TailleElement(), c.attendu) << c.demande;
  }
  EXPECT_THROW(TAllocateurParBloc(-1, 4), EArgumentOutOfRangeException);
}

TEST(AllocateurParBloc, BlocksGrowByHalfPlusOne) {
  TAllocateurParBloc a(13, 10);
  EXPECT_EQ(a.NombreBlocs(), 0);  // nothing taken before the first allocation
  std::vector<unsigned char*> elements;
  const int32_t attendus[] = {10, 16, 25, 38};
  int32_t total = 0;
  for (int32_t b = 0; b < 4; ++b) {
    for (int32_t i = 0; i < attendus[b]; ++i)
      elements.push_back(static_cast<unsigned char*>(a.AllouerElement()));
    total += attendus[b];
    ASSERT_EQ(a.NombreBlocs(), b + 1);
    EXPECT_EQ(a.NbElementsBloc(0), attendus[b]);
  }
  EXPECT_EQ(a.NbElementsProchaineAlloc(), 58);
  EXPECT_EQ(a.NbElementsAlloues(), total);
  // Elements of a block follow one another by the element size, 8-byte aligned.
  for (size_t i = 1; i < 10; ++i) EXPECT_EQ(elements[i] - elements[i - 1], 16);
  for (unsigned char* e : elements) EXPECT_EQ(reinterpret_cast<uintptr_t>(e) % 8, 0u);
  EXPECT_EQ(std::set<unsigned char*>(elements.begin(), elements.end()).size(), elements.size());
  // Elements are usable memory of the full size.
  for (unsigned char* e : elements) std::memset(e, 0xAB, 16);

  a.Clear();
  EXPECT_EQ(a.NombreBlocs(), 0);
  EXPECT_EQ(a.NbElementsAlloues(), 0);
  EXPECT_EQ(a.NbElementsProchaineAlloc(), 10);  // back to the first block's size
  a.AllouerElement();
  EXPECT_EQ(a.NbElementsBloc(0), 10);
}

TEST(AllocateurParBloc, FreedElementsAreReusedLastFreedFirst) {
  TAllocateurParBloc a(24, 4);
  void* x = a.AllouerElement();
  a.LibererElement(x);
  EXPECT_EQ(a.AllouerElement(), x);

  void* y = a.AllouerElement();
  a.LibererElement(x);
  a.LibererElement(y);
  EXPECT_EQ(a.NbElementsAlloues(), 0);
  EXPECT_EQ(a.AllouerElement(), y);
  EXPECT_EQ(a.AllouerElement(), x);

  // All freed: the blocks stay until Clear.
  std::vector<void*> v;
  for (int i = 0; i < 20; ++i) v.push_back(a.AllouerElement());
  for (void* e : v) a.LibererElement(e);
  a.LibererElement(x);
  a.LibererElement(y);
  EXPECT_EQ(a.NbElementsAlloues(), 0);
  EXPECT_EQ(a.NombreBlocs(), 3);
  a.LibererElement(nullptr);
  EXPECT_EQ(a.NbElementsAlloues(), 0);
}

TEST(AllocateurParBloc, ReservedBytesOnlyBeforeTheFirstAllocation) {
  TAllocateurParBloc a(12, 4);
  EXPECT_EQ(a.ReserverOctets(3), 16);
  EXPECT_EQ(a.TailleElement(), 24);
  EXPECT_EQ(a.ReserverOctets(0), 24);
  a.AllouerElement();
  EXPECT_THROW(a.ReserverOctets(8), EInvalidOperation);
  EXPECT_EQ(a.TailleElement(), 24);
  a.Clear();
  EXPECT_EQ(a.ReserverOctets(8), 24);
  EXPECT_EQ(a.TailleElement(), 32);
}

// ---------------------------------------------------------------------------
// Raw objects

int gFinalisations = 0;

// Fields that need finalisation, no destructor of its own to run.
struct TAvecTextes {
  String Nom;
  String Commentaire;
  int32_t Numero = 0;
  ~TAvecTextes() { ++gFinalisations; }
};

struct TSimple {
  int32_t a, b, c;
};

// A class that takes its instances from an allocator and gives them back itself.
class TAutonome {
 public:
  static TAllocateurRawObjects* Allocateur;
  static int Detruits;
  explicit TAutonome(int32_t v) : Valeur(v) {}
  virtual ~TAutonome() { ++Detruits; }
  static void* operator new(size_t) { return Allocateur->AllouerObjet(); }
  static void operator delete(void* p) {
    TAllocateurParBloc::Proprietaire(p, Allocateur->OffsetOwner())->LibererElement(p);
  }
  int32_t Valeur;
};
TAllocateurRawObjects* TAutonome::Allocateur = nullptr;
int TAutonome::Detruits = 0;

TEST(AllocateurRawObjects, ClearFinalisesTheFieldsOfLiveObjects) {
  gFinalisations = 0;
  const String longTexte(200, u'x');  // on the heap, not in the string itself
  {
    TAllocateurRawObjects a(ClasseRaw<TAvecTextes>(), 4, false);
    EXPECT_TRUE(a.CleanupNecessaire());
    EXPECT_FALSE(a.DestructeurNecessaire());
    EXPECT_EQ(a.OffsetOwner(), static_cast<int32_t>((sizeof(TAvecTextes) + 7) / 8 * 8));
    EXPECT_EQ(a.TailleElement(), a.OffsetOwner() + 8);

    std::vector<TAvecTextes*> objets;
    for (int32_t i = 0; i < 25; ++i) {  // across several blocks, the newest one partly used
      TAvecTextes* o = a.Creer<TAvecTextes>();
      o->Nom = longTexte + IntToStr(i);
      o->Numero = i;
      objets.push_back(o);
    }
    for (int32_t i = 0; i < 25; i += 5) a.DetruireObjet(objets[static_cast<size_t>(i)]);
    EXPECT_EQ(gFinalisations, 5);
    EXPECT_EQ(a.NbElementsAlloues(), 20);
    EXPECT_EQ(objets[1]->Nom, longTexte + u"1");

    a.Clear();
    EXPECT_EQ(gFinalisations, 25);  // each live object once, the destroyed ones not again
    EXPECT_EQ(a.NbElementsAlloues(), 0);
    EXPECT_EQ(a.NombreBlocs(), 0);

    // The destructor does the same for what is live then.
    for (int i = 0; i < 3; ++i) a.Creer<TAvecTextes>()->Nom = longTexte;
  }
  EXPECT_EQ(gFinalisations, 28);
}

TEST(AllocateurRawObjects, BlankInstancesAndWrongUse) {
  TAllocateurRawObjects a(ClasseRaw<TSimple>(), 2, false);
  EXPECT_EQ(a.OffsetOwner(), 0);  // nothing to destroy: no owner slot
  EXPECT_EQ(a.TailleElement(), 16);
  auto* s = static_cast<TSimple*>(a.AllouerObjet());
  std::memset(s, 0xFF, sizeof *s);
  a.DetruireObjet(s);
  auto* t = static_cast<TSimple*>(a.AllouerObjet());
  ASSERT_EQ(t, s);
  EXPECT_EQ(t->a, 0);
  EXPECT_EQ(t->b, 0);
  EXPECT_EQ(t->c, 0);
  EXPECT_THROW(a.Creer<TAvecTextes>(), EInvalidCast);

  // With an owner slot, destroying an object twice is refused before its
  // destructor runs again.
  gFinalisations = 0;
  TAllocateurRawObjects b(ClasseRaw<TAvecTextes>(), 2, true);
  TAvecTextes* o = b.Creer<TAvecTextes>();
  b.DetruireObjet(o);
  EXPECT_THROW(b.DetruireObjet(o), EInvalidPointer);
  EXPECT_THROW(b.LibererElement(o), EInvalidPointer);
  EXPECT_EQ(gFinalisations, 1);
  EXPECT_EQ(b.NbElementsAlloues(), 0);
  // An element of another allocator is refused too.
  TAllocateurRawObjects c(ClasseRaw<TAvecTextes>(), 2, true);
  TAvecTextes* e = c.Creer<TAvecTextes>();
  EXPECT_THROW(b.LibererElement(e), EInvalidPointer);
  EXPECT_THROW(b.DetruireObjet(e), EInvalidPointer);
  EXPECT_EQ(gFinalisations, 1);
  c.DetruireObjet(e);
  EXPECT_EQ(gFinalisations, 2);
}

TEST(AllocateurRawObjects, ObjectsThatGiveTheirMemoryBackThemselves) {
  TAllocateurRawObjects a(ClasseRaw<TAutonome>(), 3, true);
  TAutonome::Allocateur = &a;
  TAutonome::Detruits = 0;

  TAutonome* x = new TAutonome(1);
  TAutonome* y = new TAutonome(2);
  EXPECT_EQ(a.NbElementsAlloues(), 2);
  a.DetruireObjet(x);  // its own delete gives the element back: not given twice
  EXPECT_EQ(TAutonome::Detruits, 1);
  EXPECT_EQ(a.NbElementsAlloues(), 1);
  delete y;
  EXPECT_EQ(a.NbElementsAlloues(), 0);

  for (int32_t i = 0; i < 10; ++i) new TAutonome(i);  // left alive
  a.Clear();
  EXPECT_EQ(TAutonome::Detruits, 12);
  EXPECT_EQ(a.NbElementsAlloues(), 0);
  TAutonome::Allocateur = nullptr;
}

}  // namespace
