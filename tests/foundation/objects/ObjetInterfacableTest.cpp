/*
 * Tests the lifetime rules of reference-counted objects and the ordered clean-up of registered
 * classes. Objects write their destruction into gJournal, so the tests can check both whether an
 * object died and in what order. They start with one object alone, go on to members that count on
 * a container, then to hosts whose extensions answer for them. The last part registers finalisers,
 * which write into gFinalises, and checks the order of the lists, the separation of threads and
 * the cut of an endless chain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "foundation/objects/ObjetInterfacable.h"
#include "tests/support/TestSupport.h"

namespace {

// The order of entries matters: several tests tell a correct teardown from a wrong one by it
// alone.
std::vector<std::string> gJournal;

struct IPremier : IInterface {
  NV_IID("{6F1C2B10-0A31-4C55-9E2B-111111111111}", IInterface);
  virtual int Un() = 0;
};
// IPremier is given as the parent, so an object that lists ISecond also answers a query for
// IPremier.
struct ISecond : IPremier {
  NV_IID("{6F1C2B10-0A31-4C55-9E2B-222222222222}", IPremier);
  virtual int Deux() = 0;
};
struct ITroisieme : IInterface {
  NV_IID("{6F1C2B10-0A31-4C55-9E2B-333333333333}", IInterface);
  virtual int Trois() = 0;
};
// Implemented by no class here, for queries that must fail.
struct IAbsent : IInterface {
  NV_IID("{6F1C2B10-0A31-4C55-9E2B-444444444444}", IInterface);
};

// Records its destruction under its name.
class TTrace : public TObjetInterfacable {
 public:
  // libererAZero decides the owner: true lets the last release destroy the object, false leaves
  // that to an explicit Free.
  TTrace(bool libererAZero, std::string nom) : TObjetInterfacable(libererAZero), FNom(std::move(nom)) {}
  // Runs after the destructor of the derived class, while FNom still exists.
  ~TTrace() override { gJournal.push_back("~" + FNom); }

 private:
  std::string FNom;
};

class TDeuxInterfaces : public TAvecInterfaces<TTrace, ISecond, ITroisieme> {
 public:
  explicit TDeuxInterfaces(bool libererAZero, std::string nom = "deux") : TAvecInterfaces(libererAZero, std::move(nom)) {}
  int Un() override { return 1; }
  int Deux() override { return 2; }
  int Trois() override { return 3; }
};

// Answers 30 where TDeuxInterfaces answers 3, so that results tell the objects apart.
class TMembre : public TAvecInterfaces<TTrace, ITroisieme> {
 public:
  TMembre(bool libererAZero, std::string nom) : TAvecInterfaces(libererAZero, std::move(nom)) {}
  int Trois() override { return 30; }
};

class THote : public TAvecInterfaces<TTrace, IPremier> {
 public:
  THote(bool libererAZero, std::string nom) : TAvecInterfaces(libererAZero, std::move(nom)) {}
  int Un() override { return 10; }
};

class TTest : public ::testing::Test {
 protected:
  void SetUp() override { gJournal.clear(); }
};

using ObjetInterfacable = TTest;

TEST_F(ObjetInterfacable, InterfaceTableAnswersListedInterfacesParentsAndOneIdentity) {
  RefPtr<TDeuxInterfaces> objet = New<TDeuxInterfaces>(true);
  EXPECT_EQ(objet->CompteReferences(), 1);

  RefPtr<ISecond> second = QueryRef<ISecond>(objet->InterfaceDeBase());
  RefPtr<IPremier> premier = QueryRef<IPremier>(second);
  RefPtr<ITroisieme> troisieme = QueryRef<ITroisieme>(premier);
  RefPtr<IAvecConteneur> avecConteneur = QueryRef<IAvecConteneur>(troisieme);
  ASSERT_TRUE(second && premier && troisieme && avecConteneur);
  EXPECT_EQ(second->Deux() + premier->Un() + troisieme->Trois(), 6);
  // objet plus the four interface references: they all count on the one object.
  EXPECT_EQ(objet->CompteReferences(), 5);

  // Asked through any of its interfaces, the object answers one basic interface.
  for (IInterface* via : std::vector<IInterface*>{second.get(), troisieme.get(), avecConteneur.get()}) {
    RefPtr<IInterface> base = QueryRef<IInterface>(via);
    EXPECT_EQ(base.get(), objet->InterfaceDeBase());
  }

  // Starts non-null, to show that a refused query sets the output to null.
  void* absent = reinterpret_cast<void*>(1);
  EXPECT_EQ(objet->QueryInterface(IAbsent::IID, &absent), E_NOINTERFACE);
  EXPECT_EQ(absent, nullptr);
  // The refused query took no reference, and those taken inside the loop are gone.
  EXPECT_EQ(objet->CompteReferences(), 5);

  second = nullptr; premier = nullptr; troisieme = nullptr; avecConteneur = nullptr;
  EXPECT_TRUE(gJournal.empty());
  objet = nullptr;
  EXPECT_EQ(gJournal, std::vector<std::string>{"~deux"});
}

// Takes and drops a reference on itself while being built.
class TPrudent : public TTrace {
 public:
  // The passing reference takes the count from 0 to 1 and back while the constructor runs. Without
  // a guard, that release would destroy a half-built object.
  TPrudent() : TTrace(true, "prudent") {
    { RefPtr<IInterface> passage(InterfaceDeBase()); }
    EXPECT_EQ(CompteReferences(), 0);
  }
};

TEST_F(ObjetInterfacable, ReleaseToZeroDuringConstructionDoesNotDestroy) {
  RefPtr<TPrudent> objet = New<TPrudent>();
  EXPECT_TRUE(gJournal.empty());
  EXPECT_TRUE(objet->EstConstruit());
  // The factory marks the object as constructed and then hands out the first counted reference.
  EXPECT_EQ(objet->CompteReferences(), 1);
  objet = nullptr;
  EXPECT_EQ(gJournal, std::vector<std::string>{"~prudent"});

  // Without the factory the object is never marked constructed: releases leave it.
  auto* brut = new TTrace(true, "brut");
  { RefPtr<IInterface> r(brut->InterfaceDeBase()); }
  // Still just the entry of the previous object: brut went back to 0 and stayed alive.
  EXPECT_TRUE(gJournal.size() == 1);
  brut->Free();
  EXPECT_EQ(gJournal.back(), "~brut");
}

TEST_F(ObjetInterfacable, ExplicitlyOwnedObjectRefusesDestructionWhileReferenced) {
  // NewObject gives a plain pointer and no counted reference, so the test must call Free itself.
  TDeuxInterfaces* objet = NewObject<TDeuxInterfaces>(false);
  RefPtr<ITroisieme> ref = QueryRef<ITroisieme>(objet->InterfaceDeBase());
  ref = nullptr;  // back to 0: an owned object does not free itself
  EXPECT_TRUE(gJournal.empty());

  ref = QueryRef<ITroisieme>(objet->InterfaceDeBase());
  try {
    objet->Free();
    FAIL() << "destruction of a referenced object accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.ClassName(), u"Exception");
    EXPECT_EQ(e.Message(),
              u"Erreur interne : tentative de destruction d'un objet de classe TDeuxInterfaces référencé comme interface.");
  }
  // Refused before anything was torn down: the holder's reference still works.
  EXPECT_FALSE(objet->EstEnDestruction());
  EXPECT_EQ(ref->Trois(), 3);
  // Free is accepted only once this reference is gone.
  ref = nullptr;
  EXPECT_TRUE(gJournal.empty());
  objet->Free();
  EXPECT_EQ(gJournal, std::vector<std::string>{"~deux"});
}

// Frees itself again from its destructor, and takes and drops a reference there.
class TRecidiviste : public TTrace {
 public:
  // The message goes to a string outside the object, because it is read after the object has died.
  explicit TRecidiviste(String* message) : TTrace(true, "recidiviste"), FMessage(message) {}
  // The passing reference drops the count to 0 a second time, which must not start another
  // destruction. The refusal of Free is caught here since an exception leaving a destructor ends
  // the program.
  ~TRecidiviste() override {
    { RefPtr<IInterface> passage(InterfaceDeBase()); }
    try {
      Free();
    } catch (const Exception& e) {
      *FMessage = e.Message();
    }
  }

 private:
  String* FMessage;
};

TEST_F(ObjetInterfacable, SecondDestructionIsRefused) {
  String message;
  RefPtr<TRecidiviste> objet = New<TRecidiviste>(&message);
  objet = nullptr;
  EXPECT_EQ(message, u"Erreur interne : double destruction d'un objet de classe TRecidiviste.");
  // A single entry: the object was destroyed once.
  EXPECT_EQ(gJournal, std::vector<std::string>{"~recidiviste"});
}

TEST_F(ObjetInterfacable, LibererDesQuePossible) {
  TTrace* libre = NewObject<TTrace>(false, "libre");
  // Nobody holds it, so it dies during the call and libre must not be used afterwards.
  libre->LibererDesQuePossible();
  EXPECT_EQ(gJournal, std::vector<std::string>{"~libre"});

  TTrace* tenu = NewObject<TTrace>(false, "tenu");
  RefPtr<IInterface> ref(tenu->InterfaceDeBase());
  // A reference is out, so destruction is put off. The object was made with false, and this call
  // makes it free itself at its last release.
  tenu->LibererDesQuePossible();
  EXPECT_EQ(gJournal.size(), 1u);
  ref = nullptr;  // the last release now frees it
  EXPECT_EQ(gJournal.back(), "~tenu");

  // Made with a plain new, never marked constructed: freed all the same, now
  // or at its last release, never left behind.
  auto* brutLibre = new TTrace(false, "brut-libre");
  brutLibre->LibererDesQuePossible();
  EXPECT_EQ(gJournal.back(), "~brut-libre");
  auto* brutTenu = new TTrace(false, "brut-tenu");
  RefPtr<IInterface> refBrut(brutTenu->InterfaceDeBase());
  brutTenu->LibererDesQuePossible();
  // Still held by refBrut, so the newest entry is the previous object's.
  EXPECT_EQ(gJournal.back(), "~brut-libre");
  refBrut = nullptr;
  EXPECT_EQ(gJournal.back(), "~brut-tenu");
  EXPECT_EQ(gJournal.size(), 4u);
}

TEST_F(ObjetInterfacable, AttachedMemberCountsOnItsContainerForGood) {
  RefPtr<THote> hote = New<THote>(true, "hote");
  RefPtr<THote> autre = New<THote>(true, "autre");
  TMembre* membre = NewObject<TMembre>(false, "membre");
  RefPtr<ITroisieme> avant = QueryRef<ITroisieme>(membre->InterfaceDeBase());
  RefPtr<ITroisieme> avant2 = avant;
  EXPECT_EQ(membre->CompteReferences(), 2);

  // The false means no delegation: the member keeps answering queries from its own table, while
  // its counting goes to the host.
  EXPECT_TRUE(membre->AffecterConteneur(hote->InterfaceDeBase(), false));
  // The references already taken moved to the host.
  EXPECT_EQ(membre->CompteReferences(), 0);
  // The variable hote plus the two references that moved over from the member.
  EXPECT_EQ(hote->CompteReferences(), 3);
  RefPtr<ITroisieme> apres = QueryRef<ITroisieme>(avant);  // not delegated: the member's own table
  ASSERT_TRUE(apres);
  EXPECT_EQ(apres->Trois(), 30);
  EXPECT_EQ(hote->CompteReferences(), 4);
  EXPECT_FALSE(QueryRef<IPremier>(avant));  // the host's interface is not reached without delegation

  // An object gets one container for life. The refused call must change nothing, neither the
  // container nor the delegation flag it asked for.
  EXPECT_FALSE(membre->AffecterConteneur(autre->InterfaceDeBase(), true));
  EXPECT_EQ(membre->GetConteneur().get(), hote->InterfaceDeBase());
  EXPECT_FALSE(membre->DelegueRequetes());
  EXPECT_EQ(autre->CompteReferences(), 1);

  // Taken before or after the attachment, the three references are released on the host: 4 goes
  // down to 1.
  avant = nullptr; avant2 = nullptr; apres = nullptr;
  EXPECT_EQ(hote->CompteReferences(), 1);
  // The member was made with false, so its container does not free it; hote and autre die later,
  // at the end of the test.
  membre->Free();  // its own count is 0
  EXPECT_EQ(gJournal, std::vector<std::string>{"~membre"});
}

TEST_F(ObjetInterfacable, LastReleaseThroughMemberFreesMemberThenContainer) {
  // Neither object has a counted reference yet: the first one taken through the member will be the
  // sole thing keeping both alive.
  THote* hote = NewObject<THote>(true, "hote");
  TMembre* membre = NewObject<TMembre>(true, "membre");
  ASSERT_TRUE(membre->AffecterConteneur(hote->InterfaceDeBase(), true));

  RefPtr<ITroisieme> ref = QueryRef<ITroisieme>(membre->InterfaceDeBase());
  EXPECT_FALSE(ref);  // delegated: the host alone answers, and it lacks ITroisieme
  RefPtr<IPremier> premier = QueryRef<IPremier>(membre->InterfaceDeBase());
  ASSERT_TRUE(premier);
  EXPECT_EQ(premier->Un(), 10);
  // premier was asked of the member but counts on the host.
  EXPECT_EQ(hote->CompteReferences(), 1);

  // Hold the aggregate only through the member, then let go.
  RefPtr<IAvecConteneur> parMembre(membre);
  // The host goes from 2 to 1; the reference taken through the member is now the last.
  premier = nullptr;
  EXPECT_TRUE(gJournal.empty());
  parMembre = nullptr;
  // The member goes first because it still needs its container while it is torn down.
  EXPECT_EQ(gJournal, (std::vector<std::string>{"~membre", "~hote"}));
}

// ---------------------------------------------------------------------------

class TExtension : public TAvecInterfaces<TTrace, ITroisieme> {
 public:
  TExtension(bool libererAZero, std::string nom) : TAvecInterfaces(libererAZero, std::move(nom)) {}
  int Trois() override { return 300; }
};
// Implements IPremier through ISecond, but is registered under ISecond alone, which the tests use
// to show that parents are not published along with it.
class TAutreExtension : public TAvecInterfaces<TTrace, ISecond> {
 public:
  TAutreExtension(bool libererAZero, std::string nom) : TAvecInterfaces(libererAZero, std::move(nom)) {}
  int Un() override { return 100; }
  int Deux() override { return 200; }
};
class THoteExtensible : public TObjetInterfacableExtensible {
 public:
  THoteExtensible() : TObjetInterfacableExtensible(true) {}
  // Runs before the base destructor, which deals with the extensions, so ~hote comes ahead of
  // theirs when the host is destroyed first.
  ~THoteExtensible() override { gJournal.push_back("~hote"); }
};

TEST_F(ObjetInterfacable, ExtensionsAnswerForTheirHost) {
  RefPtr<THoteExtensible> hote = New<THoteExtensible>();
  RefPtr<TExtension> extension = New<TExtension>(true, "extension");
  RefPtr<TAutreExtension> autre = New<TAutreExtension>(true, "autre");

  EXPECT_TRUE(hote->AjouterExtension(ITroisieme::IID, extension));
  EXPECT_TRUE(hote->AjouterExtension(ISecond::IID, autre));
  // The variable still holds the extension, but its reference has moved to the host.
  EXPECT_EQ(extension->CompteReferences(), 0);
  // One for hote, one for extension and one for autre.
  EXPECT_EQ(hote->CompteReferences(), 3);

  // From the host: each extension's interface.
  RefPtr<ITroisieme> troisieme = QueryRef<ITroisieme>(hote->InterfaceDeBase());
  ASSERT_TRUE(troisieme);
  EXPECT_EQ(troisieme->Trois(), 300);
  // From one extension: the host's interfaces and the other extension's.
  RefPtr<IInterfaceExtensible> parExtension = QueryRef<IInterfaceExtensible>(troisieme);
  RefPtr<ISecond> second = QueryRef<ISecond>(troisieme);
  ASSERT_TRUE(parExtension && second);
  EXPECT_EQ(second->Deux(), 200);
  EXPECT_EQ(QueryRef<IInterface>(troisieme).get(), hote->InterfaceDeBase());
  // ISecond's parent was not registered as an extension.
  EXPECT_FALSE(QueryRef<IPremier>(hote->InterfaceDeBase()));
  // The three earlier references plus troisieme, parExtension and second.
  EXPECT_EQ(hote->CompteReferences(), 6);

  troisieme = nullptr; parExtension = nullptr; second = nullptr; extension = nullptr; autre = nullptr;
  EXPECT_EQ(hote->CompteReferences(), 1);
  EXPECT_TRUE(gJournal.empty());
  hote = nullptr;
  ASSERT_EQ(gJournal.size(), 3u);
  EXPECT_EQ(gJournal[0], "~hote");  // the host's own destructor runs first
  // The order in which a host frees its extensions is not part of the check, so that part is
  // sorted before comparing.
  std::sort(gJournal.begin() + 1, gJournal.end());
  EXPECT_EQ(gJournal, (std::vector<std::string>{"~hote", "~autre", "~extension"}));
}

TEST_F(ObjetInterfacable, RefusedExtensionsStayUnattached) {
  RefPtr<THoteExtensible> hote = New<THoteExtensible>();
  RefPtr<TExtension> premiere = New<TExtension>(true, "premiere");
  RefPtr<TExtension> doublon = New<TExtension>(true, "doublon");
  ASSERT_TRUE(hote->AjouterExtension(ITroisieme::IID, premiere));

  struct Cas { const char* nom; GUID guid; RefPtr<TExtension> extension; };
  // Each case isolates one reason: ITroisieme is taken by premiere, IPremier is free but
  // TExtension does not implement it, and the last has no extension at all.
  for (const Cas& cas : {Cas{"GUID déjà présent", ITroisieme::IID, doublon},
                         Cas{"GUID non implémenté", IPremier::IID, doublon},
                         Cas{"extension vide", IAbsent::IID, nullptr}}) {
    SCOPED_TRACE(cas.nom);
    EXPECT_FALSE(hote->AjouterExtension(cas.guid, cas.extension));
  }
  EXPECT_FALSE(doublon->GetConteneur());
  // The copies held by the table of cases went with the loop, so this is the variable's own
  // reference.
  EXPECT_EQ(doublon->CompteReferences(), 1);
  EXPECT_EQ(QueryRef<ITroisieme>(hote->InterfaceDeBase())->Trois(), 300);

  // An extension already attached elsewhere is refused too.
  RefPtr<THoteExtensible> autreHote = New<THoteExtensible>();
  // The new host has nothing under this GUID; the refusal comes from premiere, which already has a
  // container.
  EXPECT_FALSE(autreHote->AjouterExtension(ITroisieme::IID, premiere));
  EXPECT_FALSE(QueryRef<ITroisieme>(autreHote->InterfaceDeBase()));
}

TEST_F(ObjetInterfacable, HostDestructionFreesSelfFreeingExtensionsAndDetachesOwnedOnes) {
  RefPtr<THoteExtensible> hote = New<THoteExtensible>();
  // Owned by the test: it is kept as a plain pointer because it must remain usable after the host
  // has gone.
  TAutreExtension* possedee = NewObject<TAutreExtension>(false, "possedee");
  ASSERT_TRUE(hote->AjouterExtension(ITroisieme::IID, New<TExtension>(true, "libre")));
  ASSERT_TRUE(hote->AjouterExtension(ISecond::IID, RefPtr<IAvecConteneur>(possedee)));
  // The attached extensions hold no reference on their host. If they did, host and extensions
  // would keep each other alive.
  EXPECT_EQ(hote->CompteReferences(), 1);

  hote = nullptr;
  // Only the extension made with true is freed along with the host.
  EXPECT_EQ(gJournal, (std::vector<std::string>{"~hote", "~libre"}));

  // The owned extension outlives its host, detached: it counts on itself again.
  EXPECT_FALSE(possedee->GetConteneur());
  RefPtr<ISecond> second = QueryRef<ISecond>(possedee->InterfaceDeBase());
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Deux(), 200);
  // The count is back on the extension itself, so a later Free checks its own references again.
  EXPECT_EQ(possedee->CompteReferences(), 1);
  second = nullptr;
  possedee->Free();
  EXPECT_EQ(gJournal.back(), "~possedee");
}

TEST_F(ObjetInterfacable, LastReleaseThroughAnExtensionFreesExtensionThenHost) {
  RefPtr<THoteExtensible> hote = New<THoteExtensible>();
  ASSERT_TRUE(hote->AjouterExtension(ITroisieme::IID, New<TExtension>(true, "libre")));
  RefPtr<ITroisieme> troisieme = QueryRef<ITroisieme>(hote->InterfaceDeBase());
  // The host drops from 2 to 1, since troisieme, though an extension's interface, counts on it.
  hote = nullptr;
  EXPECT_TRUE(gJournal.empty());
  // The extension goes first and leaves its host's table, so the host's
  // destruction does not reach it again.
  troisieme = nullptr;
  EXPECT_EQ(gJournal, (std::vector<std::string>{"~libre", "~hote"}));
}

// An extensible host that is itself the member of another container.
TEST_F(ObjetInterfacable, NestedHostStillFreesItsExtensions) {
  RefPtr<THote> exterieur = New<THote>(true, "exterieur");
  // Kept as a plain pointer without a counted reference, so the test ends its life with Free.
  THoteExtensible* interieur = NewObject<THoteExtensible>();
  ASSERT_TRUE(interieur->AffecterConteneur(exterieur->InterfaceDeBase(), false));
  ASSERT_TRUE(interieur->AjouterExtension(ITroisieme::IID, New<TExtension>(true, "libre")));
  // The temporary reference to the extension has been released, leaving just the variable
  // exterieur.
  EXPECT_EQ(exterieur->CompteReferences(), 1);
  interieur->Free();
  // Having a container of its own does not stop the inner host from freeing its extensions, and
  // the outer one is untouched.
  EXPECT_EQ(gJournal, (std::vector<std::string>{"~hote", "~libre"}));
  EXPECT_EQ(exterieur->CompteReferences(), 1);
}

// ---------------------------------------------------------------------------
// Finalisable classes

std::vector<std::string> gFinalises;

// Each number makes a distinct class, hence a distinct registration, and shows up in the journal
// as S1, S2 and so on.
template <int N>
struct TSingletonTest : TClasseFinalisable {
  static void Finaliser() { gFinalises.push_back("S" + std::to_string(N)); }
};

struct TFinaliseurEnErreur : TClasseFinalisable {
  static void Finaliser() {
    // Recorded before the throw, so the journal proves that the finaliser ran.
    gFinalises.push_back("erreur");
    throw Exception(u"échec");
  }
};

// Registers a follower while being finalised.
struct TFinaliseurQuiRecense : TClasseFinalisable {
  // The addition is made while the list is being run, and must be run in the same pass.
  static void Finaliser() {
    gFinalises.push_back("recense");
    Recenser<TSingletonTest<9>>(cfFinalisationPrecoce);
  }
};

// gChaine counts the calls of the endless finaliser below; setting gChaineArretee is the one way
// to make it stop registering.
int gChaine = 0;
bool gChaineArretee = false;
struct TChaineSansFin : TClasseFinalisable {
  static void Finaliser() {
    ++gChaine;
    if (!gChaineArretee) Recenser<TChaineSansFin>(cfFinalisationPrecoce);
  }
};

class ClasseFinalisable : public ::testing::Test {
 protected:
  // Late finalisation also runs the early and thread lists, so this empties what earlier tests
  // left. The journal is cleared afterwards because those finalisers may write into it.
  void SetUp() override {
    TClasseFinalisable::FinaliserTout(cfFinalisationTardive);
    gFinalises.clear();
  }
};

TEST_F(ClasseFinalisable, KindsRunTheirListsLastRegisteredFirst) {
  using F = TClasseFinalisable;
  F::Recenser<TSingletonTest<1>>(cfFinalisationPrecoce);
  F::Recenser<TSingletonTest<2>>(cfFinalisationTardive);
  F::Recenser<TSingletonTest<3>>(cfFinalisationThread);
  F::Recenser<TSingletonTest<4>>(cfFinalisationPrecoce);
  F::Recenser<TFinaliseurEnErreur>(cfFinalisationPrecoce);
  F::Recenser<TSingletonTest<5>>(cfFinalisationThread);

  F::FinaliserTout(cfFinalisationThread);
  // Only the thread list ran, in reverse order of registration.
  EXPECT_EQ(gFinalises, (std::vector<std::string>{"S5", "S3"}));

  gFinalises.clear();
  F::Recenser<TSingletonTest<6>>(cfFinalisationThread);
  F::FinaliserTout(cfFinalisationPrecoce);  // a failing finaliser does not stop the others
  // The early list runs backwards, past the failure, and then this thread's list; the late list is
  // left alone, as the next line shows.
  EXPECT_EQ(gFinalises, (std::vector<std::string>{"erreur", "S4", "S1", "S6"}));
  EXPECT_EQ(F::NombreRecenses(cfFinalisationTardive), 1u);

  gFinalises.clear();
  F::Recenser<TSingletonTest<7>>(cfFinalisationPrecoce);
  F::Recenser<TSingletonTest<8>>(cfFinalisationThread);
  F::FinaliserTout(cfFinalisationTardive);
  // Late finalisation goes through the early list, then the thread list, and its own last.
  EXPECT_EQ(gFinalises, (std::vector<std::string>{"S7", "S8", "S2"}));
  for (auto genre : {cfFinalisationPrecoce, cfFinalisationTardive, cfFinalisationThread})
    EXPECT_EQ(F::NombreRecenses(genre), 0u);
}

TEST_F(ClasseFinalisable, ThreadKindTouchesOnlyTheCallingThread) {
  using F = TClasseFinalisable;
  F::Recenser<TSingletonTest<1>>(cfFinalisationThread);
  F::Recenser<TSingletonTest<2>>(cfFinalisationPrecoce);
  std::vector<std::string> vusParLeThread;
  // A start value that cannot be mistaken for the expected 0.
  size_t resteDansLeThread = 99;
  // Shares gFinalises without a lock: the main thread only waits in join while this runs.
  std::thread autre([&] {
    F::Recenser<TSingletonTest<3>>(cfFinalisationThread);
    F::Recenser<TSingletonTest<4>>(cfFinalisationThread);
    F::FinaliserTout(cfFinalisationThread);
    vusParLeThread = gFinalises;
    resteDansLeThread = F::NombreRecenses(cfFinalisationThread);
  });
  autre.join();
  EXPECT_EQ(vusParLeThread, (std::vector<std::string>{"S4", "S3"}));
  EXPECT_EQ(resteDansLeThread, 0u);
  // Asked from the main thread, this counts the main thread's own list, where S1 is still waiting.
  EXPECT_EQ(F::NombreRecenses(cfFinalisationThread), 1u);
  EXPECT_EQ(F::NombreRecenses(cfFinalisationPrecoce), 1u);
  F::FinaliserTout(cfFinalisationThread);
  // Only the newest entry is checked, because S4 and S3 from the other thread are still in the
  // journal.
  EXPECT_EQ(gFinalises.back(), "S1");
  EXPECT_EQ(F::NombreRecenses(cfFinalisationPrecoce), 1u);
}

TEST_F(ClasseFinalisable, RegistrationDuringFinalisationRunsNextUntilTooManyGrowths) {
  using F = TClasseFinalisable;
  F::Recenser<TSingletonTest<1>>(cfFinalisationPrecoce);
  F::Recenser<TFinaliseurQuiRecense>(cfFinalisationPrecoce);
  F::FinaliserTout(cfFinalisationPrecoce);
  // S9 was registered last, so it runs before S1, which had been waiting longer.
  EXPECT_EQ(gFinalises, (std::vector<std::string>{"recense", "S9", "S1"}));

  // A finaliser that always registers again: the run stops after 100 growths
  // and leaves the last registration in the list.
  gChaine = 0;
  F::Recenser<TSingletonTest<2>>(cfFinalisationPrecoce);
  F::Recenser<TChaineSansFin>(cfFinalisationPrecoce);
  gFinalises.clear();
  F::FinaliserTout(cfFinalisationPrecoce);
  // The first call plus one for each of the 100 growths allowed.
  EXPECT_EQ(gChaine, 101);
  // S2 and the registration made by the last call of the chain.
  EXPECT_EQ(F::NombreRecenses(cfFinalisationPrecoce), 2u);
  EXPECT_TRUE(gFinalises.empty());  // S2 was not reached

  // The next run calls the leftover registration once, 101 to 102, and then gets through to S2.
  gChaineArretee = true;
  F::FinaliserTout(cfFinalisationPrecoce);
  EXPECT_EQ(gChaine, 102);
  EXPECT_EQ(gFinalises, std::vector<std::string>{"S2"});
}

TEST_F(ClasseFinalisable, EndOfProgramRunsLateFinalisationThenDiscardsWhatIsLeft) {
  using F = TClasseFinalisable;
  // The previous test leaves both chain variables changed, so they are set again here; with the
  // chain still stopped, nothing would be cut.
  gChaine = 0;
  gChaineArretee = false;
  F::Recenser<TSingletonTest<1>>(cfFinalisationTardive);
  F::Recenser<TSingletonTest<2>>(cfFinalisationThread);
  F::Recenser<TChaineSansFin>(cfFinalisationPrecoce);
  F::FinaliserFinProgramme();
  EXPECT_EQ(gChaine, 101);  // the chain was cut, its last registration discarded
  // The cut early list does not hold back the others: the thread finaliser runs, then the late
  // one.
  EXPECT_EQ(gFinalises, (std::vector<std::string>{"S2", "S1"}));
  for (auto genre : {cfFinalisationPrecoce, cfFinalisationTardive, cfFinalisationThread})
    EXPECT_EQ(F::NombreRecenses(genre), 0u);
}

}  // namespace
