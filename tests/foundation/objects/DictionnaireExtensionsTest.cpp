/*
 * Tests a dictionary that publishes interface references under GUIDs, first as local instances and
 * then as the process-wide one. The small interfaces return distinct numbers, so a call's result
 * tells which object answered, while reference counts and the shared counter gDetruits show who
 * holds a published object and when it dies. The process-wide dictionary outlives a single test
 * and belongs to the thread that first touches it, so its tests either empty it again or finalise
 * it before they rely on its content.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/objects/DictionnaireExtensions.h"
#include "tests/support/TestSupport.h"

namespace {

struct IServiceA : IInterface {
  NV_IID("{0D5E7A61-3C2B-4B8E-A1F0-AAAAAAAAAAAA}", IInterface);
  virtual int A() = 0;
};
struct IServiceB : IInterface {
  NV_IID("{0D5E7A61-3C2B-4B8E-A1F0-BBBBBBBBBBBB}", IInterface);
  virtual int B() = 0;
};
struct IServiceC : IInterface {
  NV_IID("{0D5E7A61-3C2B-4B8E-A1F0-CCCCCCCCCCCC}", IInterface);
  virtual int C() = 0;
};
// No class in these tests implements it. The GUID is written in lower case on purpose of the
// message check further down, which expects upper case: the text comes from the parsed value, not
// from this literal.
struct IServiceAbsent : IInterface {
  NV_IID("{0d5e7a61-3c2b-4b8e-a1f0-dddddddddddd}", IInterface);
};

// Shared by the tests, so a test that checks it must set it back to 0 first.
int gDetruits = 0;

class TService : public TAvecInterfaces<TObjetInterfacable, IServiceA, IServiceB> {
 public:
  // With true the object frees itself at its last release; the destruction counts below depend on
  // it.
  TService() : TAvecInterfaces(true) {}
  ~TService() override { ++gDetruits; }
  int A() override { return 1; }
  int B() override { return 2; }
};

class TExtensionC : public TAvecInterfaces<TObjetInterfacable, IServiceC> {
 public:
  TExtensionC() : TAvecInterfaces(true) {}
  int C() override { return 3; }
};

TEST(DictionnaireExtensions, PublishLookUpAndRefuseDuplicates) {
  TDictionnaireExtensions dictionnaire;
  RefPtr<TService> service = New<TService>();
  EXPECT_TRUE(dictionnaire.EstVide());

  dictionnaire.AjouterExtension(IServiceA::IID, nullptr);  // ignored
  EXPECT_TRUE(dictionnaire.EstVide());

  dictionnaire.AjouterExtension(IServiceA::IID, service->InterfaceDeBase());
  EXPECT_TRUE(dictionnaire.Connait(IServiceA::IID));
  EXPECT_FALSE(dictionnaire.Connait(IServiceB::IID));
  // One reference is held by the variable, the other by the dictionary.
  EXPECT_EQ(service->CompteReferences(), 2);

  // A second instance of the same class, so that the identity check below can tell a kept entry
  // from a replaced one.
  RefPtr<TService> autre = New<TService>();
  try {
    dictionnaire.AjouterExtension(IServiceA::IID, autre->InterfaceDeBase());
    // FAIL returns from the test without throwing, so the catch cannot mistake it for the expected
    // refusal.
    FAIL() << "duplicate GUID accepted";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"Doublons non autorisés");
  }
  // The refused call kept no reference.
  EXPECT_EQ(autre->CompteReferences(), 1);
  RefPtr<IServiceA> a = dictionnaire.Get<IServiceA>();
  ASSERT_TRUE(a);
  // The cast selects the IServiceA part of the object, whose address is what the lookup hands
  // back.
  EXPECT_EQ(static_cast<IServiceA*>(service.get()), a.get());  // the first stays

  RefPtr<IServiceA> essai;
  EXPECT_TRUE(dictionnaire.TryGet(essai));
  EXPECT_EQ(essai->A(), 1);

  dictionnaire.Vider();
  EXPECT_TRUE(dictionnaire.EstVide());
  // essai still holds the service from the lookup above; a failed TryGet must empty it, not leave
  // the old reference in place.
  EXPECT_FALSE(dictionnaire.TryGet(essai));
  EXPECT_FALSE(essai);
}

TEST(DictionnaireExtensions, AbsentOrUnsupportedExtension) {
  TDictionnaireExtensions dictionnaire;
  RefPtr<TService> service = New<TService>();
  // Published under a GUID whose interface the object lacks.
  dictionnaire.AjouterExtension(IServiceC::IID, service->InterfaceDeBase());

  // Two ways to fail, one answer: the first GUID is published but its object does not implement
  // the interface, the second was never published.
  for (GUID guid : {IServiceC::IID, IServiceAbsent::IID}) {
    // A non-null start value proves that a failed lookup writes null to the output.
    void* sortie = reinterpret_cast<void*>(1);
    EXPECT_FALSE(dictionnaire.TryGetNonType(guid, &sortie));
    EXPECT_EQ(sortie, nullptr);
    try {
      dictionnaire.GetNonType(guid, &sortie);
      FAIL() << "absent extension found";
    } catch (const EExtensionNonSupportee_GraveNePasIgnorer& e) {
      EXPECT_EQ(e.Message(), u"Extension non recensée " + GUIDToString(guid));
      EXPECT_EQ(e.ClassName(), u"EExtensionNonSupportee_GraveNePasIgnorer");
    }
  }
  try {
    dictionnaire.Get<IServiceAbsent>();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Extension non recensée {0D5E7A61-3C2B-4B8E-A1F0-DDDDDDDDDDDD}");
  }
  // The variable and the one entry: failed lookups leave no reference behind.
  EXPECT_EQ(service->CompteReferences(), 2);
}

TEST(DictionnaireExtensions, RemovalGoesByReferenceIdentity) {
  gDetruits = 0;
  TDictionnaireExtensions dictionnaire;
  {
    RefPtr<TService> service = New<TService>();
    // One reference under three GUIDs: removing any of them removes all three.
    dictionnaire.AjouterExtensions({IServiceA::IID, IServiceB::IID, IServiceC::IID}, service->InterfaceDeBase());
    // The variable plus one reference for each of the three entries.
    EXPECT_EQ(service->CompteReferences(), 4);
    dictionnaire.SupprimerExtension(IServiceB::IID);
    EXPECT_TRUE(dictionnaire.EstVide());
    EXPECT_EQ(service->CompteReferences(), 1);

    // The same object through two different interface references: two entries.
    RefPtr<IServiceA> a = QueryRef<IServiceA>(service->InterfaceDeBase());
    // a and b point to different interface parts of one object, so their addresses differ, and the
    // dictionary compares those addresses when it removes.
    RefPtr<IServiceB> b = QueryRef<IServiceB>(service->InterfaceDeBase());
    dictionnaire.AjouterExtension(IServiceA::IID, a.get());
    dictionnaire.AjouterExtension(IServiceB::IID, b.get());
    dictionnaire.SupprimerExtension(IServiceA::IID);
    EXPECT_FALSE(dictionnaire.Connait(IServiceA::IID));
    EXPECT_TRUE(dictionnaire.Connait(IServiceB::IID));
    // The object is still published through b. A removal that compared objects, not references,
    // would wrongly take that entry away too.
    dictionnaire.SupprimerObjetExtension(a.get());  // not stored any more: nothing happens
    EXPECT_TRUE(dictionnaire.Connait(IServiceB::IID));
    dictionnaire.SupprimerExtension(IServiceAbsent::IID);  // unknown: ignored
    EXPECT_TRUE(dictionnaire.Connait(IServiceB::IID));
  }
  // service, a and b have left their scope, so the entry under IServiceB is the last holder.
  EXPECT_EQ(gDetruits, 0);  // the dictionary still holds it
  dictionnaire.SupprimerExtension(IServiceB::IID);
  EXPECT_EQ(gDetruits, 1);
}

TEST(DictionnaireExtensions, ExtensionsOfAPublishedHostAnswerThroughIt) {
  TDictionnaireExtensions dictionnaire;
  RefPtr<TObjetInterfacableExtensible> hote = New<TObjetInterfacableExtensible>(true);
  // The temporary reference ends with this statement; from then on the host keeps the extension
  // alive.
  ASSERT_TRUE(hote->AjouterExtension(IServiceC::IID, New<TExtensionC>()));
  dictionnaire.AjouterExtension(IServiceC::IID, hote->InterfaceDeBase());
  RefPtr<IServiceC> c = dictionnaire.Get<IServiceC>();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->C(), 3);
  // The extension does the work, but the identity seen through it is the host's.
  EXPECT_EQ(QueryRef<IInterface>(c).get(), hote->InterfaceDeBase());
}

// The process-wide dictionary: first touched by this test program's main thread.
TEST(SingletonDictionnaireExtensions, ConfinedToItsFirstThreadOnEveryCall) {
  gDetruits = 0;
  RefPtr<TService> service = New<TService>();
  TSingletonDictionnaireExtensions::AjouterExtensions({IServiceA::IID}, service->InterfaceDeBase());
  EXPECT_EQ(TSingletonDictionnaireExtensions::Get<IServiceA>()->A(), 1);

  // Filled by the other thread alone and read after join, so it needs no lock.
  std::vector<String> messages;
  std::thread autre([&] {
    // Turns each outcome into text. The catch must be inside the thread, since an exception
    // leaving a thread's function ends the program.
    auto essayer = [&](auto appel) {
      try {
        appel();
        messages.push_back(u"accepté");
      } catch (const Exception& e) {
        messages.push_back(e.Message());
      }
    };
    essayer([] { TSingletonDictionnaireExtensions::GetDictionnaireExtensions(); });
    essayer([] { TSingletonDictionnaireExtensions::Get<IServiceA>(); });
    essayer([] {
      RefPtr<IServiceA> a;
      TSingletonDictionnaireExtensions::TryGet(a);
    });
    essayer([&] { TSingletonDictionnaireExtensions::AjouterExtensions({IServiceB::IID}, service->InterfaceDeBase()); });
    essayer([] { TSingletonDictionnaireExtensions::SupprimerExtension(IServiceA::IID); });
  });
  autre.join();
  // Reads, additions and removals are refused alike, with one message for each of the five calls.
  EXPECT_EQ(messages, std::vector<String>(5, u"On ne doit pas accéder aux extensions plusieurs threads."));

  // Nothing was changed by the refused calls.
  TDictionnaireExtensions* dictionnaire = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  EXPECT_TRUE(dictionnaire->Connait(IServiceA::IID));
  EXPECT_FALSE(dictionnaire->Connait(IServiceB::IID));
  // Leaves the shared dictionary empty, without a hold on this test's service.
  TSingletonDictionnaireExtensions::SupprimerExtension(IServiceA::IID);
  EXPECT_TRUE(dictionnaire->EstVide());
}

TEST(SingletonDictionnaireExtensions, EarlyFinalisationFreesItAndALaterUseStartsAfresh) {
  gDetruits = 0;
  // Clears what earlier tests registered, so that the counts below are exact.
  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  // The temporary reference dies with the statement, which leaves the two entries as the only
  // holders.
  TSingletonDictionnaireExtensions::AjouterExtensions({IServiceA::IID, IServiceB::IID}, New<TService>()->InterfaceDeBase());
  // One registration for two extensions: it stands for the dictionary, not for its entries.
  EXPECT_EQ(TClasseFinalisable::NombreRecenses(cfFinalisationPrecoce), 1u);
  RefPtr<IServiceB> b;
  EXPECT_TRUE(TSingletonDictionnaireExtensions::TryGet(b));
  // A reference kept here would let the service survive the finalisation, and gDetruits would stay
  // at 0.
  b = nullptr;

  TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  EXPECT_EQ(gDetruits, 1);
  EXPECT_EQ(TClasseFinalisable::NombreRecenses(cfFinalisationPrecoce), 0u);

  EXPECT_FALSE(TSingletonDictionnaireExtensions::TryGet(b));
  EXPECT_TRUE(TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->EstVide());
  // The lookup above built a new dictionary, which registered itself for finalisation again.
  EXPECT_EQ(TClasseFinalisable::NombreRecenses(cfFinalisationPrecoce), 1u);
  EXPECT_THROW(TSingletonDictionnaireExtensions::Get<IServiceA>(), EExtensionNonSupportee_GraveNePasIgnorer);
}

}  // namespace
