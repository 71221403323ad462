// The intrusive first-in first-out queue of objects.
#include <gtest/gtest.h>

#include <string>

#include "foundation/objects/PileObjetsEmpilables.h"

namespace {

// Shared by the whole program and incremented by each Objet destructor, so a test that reads it
// has to reset it first.
int g_detruits = 0;

class Objet : public TObjetEmpilable {
 public:
  explicit Objet(char nom) : nom(nom) {}
  ~Objet() override { ++g_detruits; }
  char nom;
};

// Pops until TryDepiler fails and returns the names in the order of exit. It deletes what it pops,
// and the cast is unchecked, so the queue must hold only Objet instances created with new.
std::string Vider(TPileObjetsEmpilables& pile) {
  std::string ordre;
  TObjetEmpilable* o = nullptr;
  while (pile.TryDepiler(o)) {
    // A popped object must be cut from its old successor, which is still queued at this point.
    EXPECT_EQ(o->Suivant(), nullptr);
    ordre += static_cast<Objet*>(o)->nom;
    delete o;
  }
  return ordre;
}

}  // namespace

TEST(PileObjetsEmpilables, ObjectsLeaveInTheOrderTheyEntered) {
  TPileObjetsEmpilables pile;
  EXPECT_TRUE(pile.EstVide());
  pile.Empiler(new Objet('A'));
  pile.Empiler(nullptr);  // ignored
  pile.Empiler(new Objet('B'));
  pile.Empiler(new Objet('C'));
  EXPECT_EQ(Vider(pile), "ABC");
  EXPECT_TRUE(pile.EstVide());
  pile.Empiler(new Objet('D'));  // the tail was emptied with the head
  EXPECT_EQ(Vider(pile), "D");
}

TEST(PileObjetsEmpilables, HeadEqualToPasLuiStaysQueued) {
  TPileObjetsEmpilables pile;
  auto* a = new Objet('A');
  pile.Empiler(a);
  pile.Empiler(new Objet('B'));
  TObjetEmpilable* o = nullptr;
  // The second argument names an object that must not be popped: since it is the head, the call
  // fails, leaves o null and keeps both objects queued.
  EXPECT_FALSE(pile.TryDepiler(o, a));
  EXPECT_EQ(o, nullptr);
  EXPECT_EQ(pile.Premier(), a);
  EXPECT_EQ(Vider(pile), "AB");
}

TEST(PileObjetsEmpilables, TransferAppendsTheWholeChainAndEmptiesTheSource) {
  TPileObjetsEmpilables pile, autre, vide;
  pile.Empiler(new Objet('A'));
  autre.Empiler(new Objet('D'));
  autre.Empiler(new Objet('E'));
  pile.TransfererDepuis(autre);
  EXPECT_TRUE(autre.EstVide());
  pile.TransfererDepuis(vide);
  pile.TransfererDepuis(pile);  // onto itself: nothing changes
  pile.Empiler(new Objet('F'));  // the tail followed the transfer
  EXPECT_EQ(Vider(pile), "ADEF");

  // A queue that served as an empty source stays usable afterwards.
  vide.Empiler(new Objet('X'));
  autre.TransfererDepuis(vide);  // into an empty queue
  EXPECT_EQ(Vider(autre), "X");
}

TEST(PileObjetsEmpilables, EmptyingWithoutDestroyingLeavesObjectsToTheCaller) {
  g_detruits = 0;
  // These live on the stack, so the queue must never delete them. They die after the last check,
  // which is why the final count of 3 leaves them out.
  Objet a('A'), b('B');
  {
    TPileObjetsEmpilables pile;
    pile.Empiler(&a);
    pile.Empiler(&b);
    pile.Vider(false);
    EXPECT_TRUE(pile.EstVide());
  }
  EXPECT_EQ(g_detruits, 0);
  {
    TPileObjetsEmpilables pile;
    pile.Empiler(new Objet('C'));
    pile.Empiler(new Objet('D'));
    pile.Vider(true);
    EXPECT_EQ(g_detruits, 2);
    pile.Empiler(new Objet('E'));
  }  // the destructor destroys what is left
  EXPECT_EQ(g_detruits, 3);
}
