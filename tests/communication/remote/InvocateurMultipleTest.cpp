/*
 * Checks the fan-out invokers, which pass one call to a list of subscribers, either method
 * delegates or objects implementing an interface. A test creates an invoker with a policy for
 * failures, subscribes objects that write to a shared string, fires through the broadcaster and
 * compares the string. Under geiAbandonner the first exception stops the delivery and reaches the
 * caller; under geiPoursuivre it is logged and the next subscriber is called. Other tests cover
 * order, duplicates, suspension, removal during a call, a queue shared by two invokers, and the
 * managers that cache invokers.
 */
#include "communication/remote/InvocateurMultiple.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "foundation/diagnostics/Traces.h"
#include "foundation/system/NVPath.h"
#include "tests/communication/AbonneEssaiMultiple.h"
#include "tests/support/TestSupport.h"

namespace {

// Subscribers that trace their calls; one of them may raise.
struct TAbonneMethode {
  String Nom;
  // Borrowed: the string must outlive the subscriber.
  String* Trace;
  bool Leve = false;
  void SurValeur(int32_t v) {
    *Trace += Nom + IntToStr(v) + u";";
    // Thrown after the trace is written, so a failing subscriber still appears in it.
    if (Leve) throw Exception(u"échec " + Nom);
  }
  // Ignores the incoming value and writes the code of its first letter, so only the last writer
  // can be seen.
  void SurSortie(int32_t& v) { v = static_cast<int32_t>(Nom[0]); }
};

using TypeSurValeur = TDelegate<void(int32_t)>;

class TAbonneInterface : public TAvecInterfaces<TObjetInterfacable, IAbonneEssaiMultiple> {
 public:
  TAbonneInterface(String nom, String* trace, bool leve = false)
      : TAvecInterfaces(true), FNom(std::move(nom)), FTrace(trace), FLeve(leve) {}
  void SurValeur(int32_t v) override {
    *FTrace += FNom + IntToStr(v) + u";";
    if (FLeve) throw Exception(u"échec " + FNom);
  }
  // Unlike TAbonneMethode, builds on the incoming value, which makes the order of calls visible:
  // from 0, A gives 10 * 0 + 0 = 0 and C then gives 10 * 0 + 2 = 2.
  void SurSortie(int32_t& v) override { v = 10 * v + static_cast<int32_t>(FNom[0] - u'A'); }

 private:
  String FNom;
  String* FTrace;
  bool FLeve;
};

// Fills in the GUID, the name and the method count by hand and leaves the parameters undescribed.
// Each call returns a new object and registers the interface again.
RefPtr<IInfoServiceInvocable> DescriptionAbonneMultiple() {
  RecenserInterfaceDistante<IAbonneEssaiMultiple>();
  RefPtr<TInfoServiceInvocable> info = TInfoServiceInvocable::Create();
  info->GuidService = IAbonneEssaiMultiple::IID;
  info->NomService = u"IAbonneEssaiMultiple";
  info->Redimensionner(TInterfaceDistante<IAbonneEssaiMultiple>::NombreMethodes);
  return RefPtr<IInfoServiceInvocable>(info.get());
}

}  // namespace

TEST(InvocateurMultiple, UnderAbandonnerTheFirstFailureStopsTheCallAndReachesTheCaller) {
  String trace;
  TAbonneMethode a{u"A", &trace}, b{u"B", &trace, true}, c{u"C", &trace};
  auto inv = TInvocateurMultiple::CreerPourPtrMethode<void(int32_t)>(geiAbandonner);
  for (auto* x : {&a, &b, &c}) EXPECT_TRUE(inv->Abonner(TypeSurValeur(x, &TAbonneMethode::SurValeur), false));
  try {
    // A succeeds, B writes its line and throws, and C is never reached.
    inv->GetDiffuseur()(7);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"échec B");
  }
  EXPECT_EQ(trace, u"A7;B7;");

  trace.clear();
  // The same three subscribers, with B still throwing, now under the policy that goes on: the
  // trace gains C and nothing reaches the caller.
  auto continuer = TInvocateurMultiple::CreerPourPtrMethode<void(int32_t)>(geiPoursuivre);
  for (auto* x : {&a, &b, &c}) continuer->Abonner(TypeSurValeur(x, &TAbonneMethode::SurValeur), false);
  EXPECT_NO_THROW(continuer->GetDiffuseur()(1));
  EXPECT_EQ(trace, u"A1;B1;C1;");
}

TEST(InvocateurMultiple, SubscriptionOrderDuplicatesAndSuspension) {
  String trace;
  TAbonneMethode a{u"A", &trace}, b{u"B", &trace}, x{u"X", &trace};
  auto inv = TInvocateurMultiple::CreerPourPtrMethode<void(int32_t)>(geiAbandonner);
  inv->Abonner(TypeSurValeur(&a, &TAbonneMethode::SurValeur), false);
  inv->Abonner(TypeSurValeur(&b, &TAbonneMethode::SurValeur), false);
  // The second argument asks for the head of the list: X, subscribed last, is called first.
  EXPECT_TRUE(inv->Abonner(TypeSurValeur(&x, &TAbonneMethode::SurValeur), true));
  // A subscriber already present is refused, and asking for the head does not move it: the order
  // stays X, A, B.
  EXPECT_FALSE(inv->Abonner(TypeSurValeur(&a, &TAbonneMethode::SurValeur), true));
  EXPECT_EQ(inv->GetNombreAbonnes(), 3);
  inv->GetDiffuseur()(0);
  EXPECT_EQ(trace, u"X0;A0;B0;");

  trace.clear();
  inv->Suspendre();
  // Suspensions are counted: after two Suspendre and one Reprendre the invoker is still silent.
  inv->Suspendre();
  inv->Reprendre();
  // A call made while suspended is lost, not postponed: no line with 1 appears after the second
  // Reprendre.
  inv->GetDiffuseur()(1);
  EXPECT_EQ(trace, u"");
  inv->Reprendre();
  // The delegate is built anew, so a subscription is recognised by its object and method, not by
  // the delegate instance.
  EXPECT_TRUE(inv->Desabonner(TypeSurValeur(&a, &TAbonneMethode::SurValeur)));
  EXPECT_FALSE(inv->Desabonner(TypeSurValeur(&a, &TAbonneMethode::SurValeur)));
  inv->GetDiffuseur()(2);
  EXPECT_EQ(trace, u"X2;B2;");
}

TEST(InvocateurMultiple, ASubscriberThatLeavesDuringACallIsNotCalledByIt) {
  String trace;
  auto inv = TInvocateurMultiple::CreerPourPtrMethode<void(int32_t)>(geiAbandonner);
  // Held by pointer so that it can really be destroyed in the middle of the delivery.
  auto parti = std::make_unique<TAbonneMethode>(TAbonneMethode{u"P", &trace});
  TAbonneMethode reste{u"R", &trace};
  // The first subscriber removes the third and frees it, as a hop that
  // detaches while an order is delivered frees its subscriber.
  struct TRetireur {
    TObjInvocateurMultiplePtrMethode<void(int32_t)>* Inv;
    std::unique_ptr<TAbonneMethode>* Parti;
    String* Trace;
    void SurValeur(int32_t v) {
      *Trace += u"X" + IntToStr(v) + u";";
      // Parti is null after the first delivery, so a later firing would skip the removal.
      if (*Parti) {
        // Unsubscribing must come before the reset: otherwise the invoker would keep a delegate
        // bound to a destroyed object.
        Inv->Desabonner(TypeSurValeur(Parti->get(), &TAbonneMethode::SurValeur));
        Parti->reset();
      }
    }
  } retireur{inv.get(), &parti, &trace};
  inv->Abonner(TDelegate<void(int32_t)>(&retireur, &TRetireur::SurValeur), false);
  inv->Abonner(TypeSurValeur(&reste, &TAbonneMethode::SurValeur), false);
  // Subscribed last, so its delivery is still pending when the first subscriber removes it.
  inv->Abonner(TypeSurValeur(parti.get(), &TAbonneMethode::SurValeur), false);
  // X runs and removes P, R is still called, and P, whose turn would have been third, is skipped.
  inv->GetDiffuseur()(4);
  EXPECT_EQ(trace, u"X4;R4;");
  EXPECT_EQ(inv->GetNombreAbonnes(), 2);
}

TEST(InvocateurMultiple, OutArgumentsHoldWhatTheLastSubscriberWrote) {
  String trace;
  TAbonneMethode a{u"A", &trace}, b{u"B", &trace};
  auto inv = TInvocateurMultiple::CreerPourPtrMethode<void(int32_t&)>(geiAbandonner);
  inv->Abonner(TDelegate<void(int32_t&)>(&a, &TAbonneMethode::SurSortie), false);
  inv->Abonner(TDelegate<void(int32_t&)>(&b, &TAbonneMethode::SurSortie), false);
  int32_t v = 0;
  // A writes its letter first and B replaces it, so v ends as the code of B.
  inv->GetDiffuseur()(v);
  EXPECT_EQ(v, u'B');
}

TEST(InvocateurMultiple, ASharedQueueDeliversEarlierCallsFirstAndEachCallRaisesItsOwn) {
  String trace;
  // Declared before the two invokers that receive its address, hence destroyed after them.
  TPileInvocationsMultiples pile;
  auto externe = TInvocateurMultiple::CreerPourPtrMethode<void(int32_t)>(geiAbandonner, &pile, false);
  auto interne = TInvocateurMultiple::CreerPourPtrMethode<void(int32_t)>(geiAbandonner, &pile, false);
  TAbonneMethode i1{u"i", &trace, true};
  interne->Abonner(TypeSurValeur(&i1, &TAbonneMethode::SurValeur), false);
  // The first subscriber of the outer call fires the inner one.
  struct TDeclencheur {
    TObjInvocateurMultiplePtrMethode<void(int32_t)>* Interne;
    String* Trace;
    String Erreur;
    void SurValeur(int32_t v) {
      *Trace += u"d" + IntToStr(v) + u";";
      try {
        // The offset separates the two calls in the trace: an outer value of 1 fires the inner
        // invoker with 101.
        Interne->GetDiffuseur()(v + 100);
      } catch (const Exception& e) {
        // Caught at the inner call itself. Had the failure gone to the outer call instead, Erreur
        // would be empty and the outer firing would throw.
        Erreur = e.Message();
      }
    }
  } declencheur{interne.get(), &trace, String()};
  TAbonneMethode e2{u"e", &trace};
  externe->Abonner(TypeSurValeur(&declencheur, &TDeclencheur::SurValeur), false);
  externe->Abonner(TypeSurValeur(&e2, &TAbonneMethode::SurValeur), false);
  // The outer call queues d and e. While d runs, the inner call queues i behind e and empties the
  // queue before it returns: e1 first, then i101, whose exception goes to the inner caller.
  EXPECT_NO_THROW(externe->GetDiffuseur()(1));
  // The outer call's second delivery was queued before the inner call's.
  EXPECT_EQ(trace, u"d1;e1;i101;");
  EXPECT_EQ(declencheur.Erreur, u"échec i");
}

TEST(InvocateurMultiple, ManagersCacheOneInvokerPerType) {
  TGestionGlobaleEvenements* global = NewObject<TGestionGlobaleEvenements>();
  RefPtr<IGestionGlobaleEvenements> garde(global);
  // A plain pointer obtained through garde, which has to stay alive as long as g is used.
  TGestionnaireInvocateursMultiples* g = garde->GetGestionnaireInvocateurs();
  EXPECT_EQ(g->GestionException(), geiAbandonner);
  EXPECT_EQ(g->GetInvocateur<void(int32_t)>().get(), g->GetInvocateur<void(int32_t)>().get());
  // The signature is the key, so int32_t and int32_t& get two invokers. The casts are needed
  // because the two pointer types differ.
  EXPECT_NE(static_cast<void*>(g->GetInvocateur<void(int32_t)>().get()),
            static_cast<void*>(g->GetInvocateur<void(int32_t&)>().get()));
  RefPtr<IInfoServiceInvocable> d = DescriptionAbonneMultiple();
  auto i1 = g->GetInvocateurService(d);
  // The second description is another object for the same service, so the match cannot rest on the
  // address of the description.
  EXPECT_EQ(i1.get(), g->GetInvocateurService(DescriptionAbonneMultiple()).get());
  EXPECT_EQ(i1.get(), g->TrouverInvocateurService(IAbonneEssaiMultiple::IID).get());
}

TEST(InvocateurMultiple, InterfaceSubscribersReceiveTheCallersFrame) {
  String trace;
  auto inv = TInvocateurMultiple::CreerPourService(DescriptionAbonneMultiple(), geiAbandonner);
  auto a = New<TAbonneInterface>(u"A", &trace);
  auto b = New<TAbonneInterface>(u"B", &trace, true);
  auto c = New<TAbonneInterface>(u"C", &trace);
  for (auto* x : {a.get(), b.get(), c.get()})
    EXPECT_TRUE(inv->Abonner(RefPtr<IInterface>(static_cast<IAbonneEssaiMultiple*>(x)), false));
  // The same object presented through its base interface is still a duplicate: identity belongs to
  // the object, not to the interface pointer.
  EXPECT_FALSE(inv->Abonner(RefPtr<IInterface>(a->InterfaceDeBase()), true));
  RefPtr<IAbonneEssaiMultiple> diffuseur = inv->Diffuseur<IAbonneEssaiMultiple>();
  ASSERT_TRUE(diffuseur);
  try {
    diffuseur->SurValeur(4);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"échec B");
  }
  EXPECT_EQ(trace, u"A4;B4;");

  // Removal also accepts the base interface, although b was subscribed as IAbonneEssaiMultiple.
  EXPECT_TRUE(inv->Desabonner(RefPtr<IInterface>(b->InterfaceDeBase())));
  int32_t v = 0;
  diffuseur->SurSortie(v);
  EXPECT_EQ(v, 2);  // A wrote 0, then C wrote 10 * 0 + 2
  diffuseur = nullptr;
}

// A subscriber that refuses is not silent: the fan-out that goes on after it
// traces its class and its exception, and every other subscriber is called.
TEST(InvocateurMultiple, UnderPoursuivreAFailureIsTracedWithTheSubscribersClassAndTheOthersAreCalled) {
  const std::filesystem::path fichier = nvtest::FreshFolder("invocateurs") / "InvocateursMultiples.log";
  // The invokers are never handed this trace: the name it is created under is the only link
  // between them.
  auto tracee = std::make_unique<TTraceSimple>(kNomTraceInvocateursMultiples, CheminDepuisNatif(fichier.string()),
                                               false, 1, false);
  tracee->Activer(1);
  // Reads the whole file again on each call while the trace is still open, so an entry must have
  // reached the file before the broadcast returns. Binary mode keeps the UTF-8 bytes and the size
  // exact.
  const auto lireTrace = [&] {
    std::ifstream f(fichier, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };

  String trace;
  TAbonneMethode a{u"A", &trace}, b{u"B", &trace, true}, c{u"C", &trace};
  auto methodes = TInvocateurMultiple::CreerPourPtrMethode<void(int32_t)>(geiPoursuivre);
  for (auto* x : {&a, &b, &c}) methodes->Abonner(TypeSurValeur(x, &TAbonneMethode::SurValeur), false);
  EXPECT_NO_THROW(methodes->GetDiffuseur()(3));
  EXPECT_EQ(trace, u"A3;B3;C3;");
  std::string lu = lireTrace();
  EXPECT_NE(lu.find("Exception de l'abonné TAbonneMethode pendant une diffusion : Exception : échec B"),
            std::string::npos)
      << lu;

  // Clears the string but not the log file. The next search cannot match the earlier entry,
  // because it names TAbonneInterface.
  trace.clear();
  auto interfaces = TInvocateurMultiple::CreerPourService(DescriptionAbonneMultiple(), geiPoursuivre);
  auto ia = New<TAbonneInterface>(u"A", &trace, true);
  auto ic = New<TAbonneInterface>(u"C", &trace);
  for (auto* x : {ia.get(), ic.get()})
    interfaces->Abonner(RefPtr<IInterface>(static_cast<IAbonneEssaiMultiple*>(x)), false);
  EXPECT_NO_THROW(interfaces->Diffuseur<IAbonneEssaiMultiple>()->SurValeur(5));
  EXPECT_EQ(trace, u"A5;C5;");
  lu = lireTrace();
  EXPECT_NE(lu.find("Exception de l'abonné TAbonneInterface pendant une diffusion : Exception : échec A"),
            std::string::npos)
      << lu;

  // A failure that reaches its caller is the caller's to report: not traced.
  const size_t taille = lireTrace().size();
  auto abandon = TInvocateurMultiple::CreerPourPtrMethode<void(int32_t)>(geiAbandonner);
  // b still throws, and it is the only subscriber; comparing file sizes shows that its failure
  // added nothing to the log.
  abandon->Abonner(TypeSurValeur(&b, &TAbonneMethode::SurValeur), false);
  EXPECT_THROW(abandon->GetDiffuseur()(1), Exception);
  EXPECT_EQ(lireTrace().size(), taille);
  // The text of an exception from outside the hierarchy, and of a plain function.
  EXPECT_EQ(TexteExceptionAbonne(u"(fonction)", std::make_exception_ptr(std::runtime_error("hors hiérarchie"))),
            u"Exception de l'abonné (fonction) pendant une diffusion : runtime_error : hors hiérarchie");
  EXPECT_EQ(TypeSurValeur(&a, &TAbonneMethode::SurValeur).ClasseObjet(), &typeid(TAbonneMethode));
}
