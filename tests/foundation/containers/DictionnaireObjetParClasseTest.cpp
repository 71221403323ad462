/*
 * Checks a dictionary that keeps one object per class, under the class named at registration, and
 * optionally owns it. The test classes write their name to a shared list when destroyed, so the
 * tests can see which objects were freed and in what order. That list is global, so a test that
 * reads it clears it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/containers/DictionnaireObjetParClasse.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Exception.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<std::string> gLiberesDictionnaire;

class TPerso {
 public:
  explicit TPerso(std::string nom) : Nom(std::move(nom)) {}
  virtual ~TPerso() { gLiberesDictionnaire.push_back(Nom); }
  std::string Nom;
};
// The three subclasses add nothing; they exist to provide distinct class keys.
class TPersoEcran : public TPerso {
 public:
  using TPerso::TPerso;
};
class TPersoListe : public TPerso {
 public:
  using TPerso::TPerso;
};
class TPersoImpression : public TPerso {
 public:
  using TPerso::TPerso;
};

class TPersoInterfacee : public TObjetInterfacable {
 public:
  TPersoInterfacee() : TObjetInterfacable(false) {}
  ~TPersoInterfacee() override { gLiberesDictionnaire.push_back("interfacee"); }
};

TEST(DictionnaireObjetParClasse, LookupIsByExactClass) {
  TDictionnaireObjetParClasse d(false);
  TPersoEcran ecran("ecran");
  // The key is the template argument, not the dynamic type, so this object is found under TPerso
  // only.
  d.EnregistrerObjet<TPerso>(&ecran, false);  // an object registered under its parent class
  EXPECT_EQ(d.Get_<TPerso>(), &ecran);
  EXPECT_EQ(d.Get_(typeid(TPerso)), static_cast<TPerso*>(&ecran));
  EXPECT_EQ(d.Count(), 1);

  try {
    d.Get_<TPersoEcran>();
    FAIL() << "a derived class must not find its parent's object";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Classe non recensée TPersoEcran");
    EXPECT_EQ(e.ClassName(), u"Exception");
  }
  // The argument true turns the error for an unknown class into a null result for this one call.
  EXPECT_EQ(d.Get_<TPersoEcran>(true), nullptr);  // permissive call

  TDictionnaireObjetParClasseEx permissif(true);
  EXPECT_EQ(permissif.Get_<TPerso>(), nullptr);
  // The dictionary was built permissive, and passing false to the call does not make it strict
  // again.
  EXPECT_EQ(permissif.Get_<TPerso>(false), nullptr);
}

TEST(DictionnaireObjetParClasse, ASecondObjectForAClassIsRefused) {
  gLiberesDictionnaire.clear();
  TDictionnaireObjetParClasse d(false);
  auto* premier = new TPersoEcran("premier");
  d.EnregistrerObjet<TPersoEcran>(premier, true);
  // Lives on the stack, so a dictionary that took ownership in spite of the refusal would delete
  // memory it must not.
  TPersoEcran second("second");
  try {
    d.EnregistrerObjet<TPersoEcran>(&second, true);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"Doublons non autorisés");
  }
  EXPECT_EQ(d.Get_<TPersoEcran>(), premier);
  d.Vider();
  // The second object is still alive here, so its name could only appear if the dictionary had
  // destroyed it.
  EXPECT_EQ(gLiberesDictionnaire, std::vector<std::string>{"premier"});  // the refused one is not owned
  EXPECT_EQ(d.Count(), 0);
}

TEST(DictionnaireObjetParClasse, OwnedObjectsAreFreedLastRegisteredFirst) {
  gLiberesDictionnaire.clear();
  // Declared outside the block so that it outlives the dictionary, which holds it without owning
  // it.
  TPersoListe nonTenu("non tenu");
  {
    TDictionnaireObjetParClasse d(false);
    d.EnregistrerObjet<TPersoEcran>(new TPersoEcran("ecran"), true);
    d.EnregistrerObjet<TPersoListe>(&nonTenu, false);
    d.EnregistrerObjet<TPersoImpression>(new TPersoImpression("impression"), true);
    d.EnregistrerObjet<TPersoInterfacee>(NewObject<TPersoInterfacee>(), true);  // freed with Free
    d.Vider();
    // The order is the reverse of registration, with the unowned object passed over.
    EXPECT_EQ(gLiberesDictionnaire, (std::vector<std::string>{"interfacee", "impression", "ecran"}));
    EXPECT_EQ(d.Count(), 0);
    // Unowned entries leave the dictionary too, even though their objects live on.
    EXPECT_EQ(d.Get_<TPersoListe>(true), nullptr);

    gLiberesDictionnaire.clear();
    // After Vider the dictionary can be filled again, with the same classes.
    d.EnregistrerObjet<TPersoEcran>(new TPersoEcran("a"), true);
    d.EnregistrerObjet<TPersoListe>(new TPersoListe("b"), true);
  }
  EXPECT_EQ(gLiberesDictionnaire, (std::vector<std::string>{"b", "a"}));  // by the destructor
}

TEST(DictionnaireObjetParClasse, Unregistering) {
  gLiberesDictionnaire.clear();
  // The test keeps this pointer because ownership returns to it halfway through.
  auto* garde = new TPersoEcran("garde");
  {
    TDictionnaireObjetParClasse d(false);
    d.EnregistrerObjet<TPersoEcran>(garde, true);
    d.EnregistrerObjet<TPersoListe>(new TPersoListe("libere"), true);
    // False removes the entry and leaves the object alone; true, used below, destroys it as well.
    d.DeEnregistrerObjet<TPersoEcran>(false);  // alive, no longer owned
    EXPECT_TRUE(gLiberesDictionnaire.empty());
    EXPECT_FALSE(d.Contient(typeid(TPersoEcran)));
    d.DeEnregistrerObjet<TPersoListe>(true);
    EXPECT_EQ(gLiberesDictionnaire, std::vector<std::string>{"libere"});
    d.DeEnregistrerObjet<TPersoImpression>(true);  // absent: nothing
    // Registered again, not owned this time.
    d.EnregistrerObjet<TPersoEcran>(garde, false);
  }
  // Unchanged since the last check, so the end of the block did not free the object now held
  // without ownership.
  EXPECT_EQ(gLiberesDictionnaire, std::vector<std::string>{"libere"});
  EXPECT_EQ(garde->Nom, "garde");
  // Nothing else owns it at this point, so the test has to delete it.
  delete garde;
}

}  // namespace
