/*
 * Checks result objects, which form trees of messages, and the exceptions that carry them across a
 * call. Results are built with Creer and nested with AjouterResultat, then enumerated, turned into
 * text, visited, or written to bytes and read again. For exceptions, Traverser serialises one,
 * raises it again from the bytes and passes the raised exception to a checking function, so class
 * and state are compared after the full trip. Classes defined for the tests must be declared
 * before their names can be resolved on reading.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "serialisation/objects/ExceptionSerialisable.h"
#include "serialisation/objects/Resultat.h"
#include "serialisation/objects/Type_ContexteDesactivation.h"
#include "tests/serialisation/ObjetsDeTest.h"
#include "tests/serialisation/OutilsSerialisation.h"

using nvtest::AttendreErreur;
using nvtest::Ecrit;
using nvtest::Hex;
using nvtest::Lu;
using nvtest::Octets;

namespace {

// A result with a detail text.
class TDetailTest : public TAvecInterfaces<TErreur, IResultatAvecDetail> {
  NV_OBJET_SERIALISABLE(TDetailTest, TErreur);

 public:
  explicit TDetailTest(String message = {}, String detail = {}) : TAvecInterfaces(std::move(message)), FDetail(std::move(detail)) {}
  String GetDetail() override { return FDetail; }

 private:
  String FDetail;
};

class TVisiteurTest : public TAvecInterfaces<TObjetInterfacable, IVisiteurResultat> {
 public:
  TVisiteurTest() : TAvecInterfaces(true) {}
  // Keeps every message in order of arrival, so a repeated visit would show up as an extra entry.
  void Visiter(IResultat* r) override { Vus.push_back(r->GetMessage()); }
  std::vector<String> Vus;
};

// A serialisable exception with a title of its own.
class EAvecTitreTest : public EExceptionSerialisableAvecTitre {
  NV_EXCEPTION_SERIALISABLE(EAvecTitreTest, EExceptionSerialisableAvecTitre);

 public:
  explicit EAvecTitreTest(String message = {}, String titre = {}) : EExceptionSerialisableAvecTitre(std::move(message)) {
    // The title is set in the body because FTitre is inherited and the parent's constructor is
    // given only the message.
    FTitre = std::move(titre);
  }
};

std::vector<String> Messages(const TypeResultats& resultats) {
  std::vector<String> m;
  // Reads only the list it is given and does not go down into sub-results; the depth comes from
  // the enumeration the caller chose.
  for (const RefPtr<IResultat>& r : resultats) m.push_back(r->GetMessage());
  return m;
}

// The exception that crossing a call makes of `e`, raised on the reading side.
template <class F>
void Traverser(const std::exception& e, F verifier) {
  TBytes octets = Ecrit([&](auto& f) { SerialiserException(f.CommeIFormatter(), e); });
  Lu(octets, [&](auto& f) {
    try {
      LeverExceptionSerialisee(f.CommeIFormatter());
      ADD_FAILURE() << "nothing raised";
    } catch (...) {
      // The checking function rethrows this and catches only the class it expects. An exception of
      // another class escapes from it and fails the test, so a wrong type cannot go unnoticed.
      verifier(std::current_exception());
    }
  });
}

// ---------------------------------------------------------------------------

TEST(Resultat, SubResultsEnumerateDepthFirst) {
  RefPtr<IResultat> a = TResultat::Creer();
  RefPtr<IErreur> b = TErreur::Creer(u"B");
  b->AjouterResultat(TErreur::Creer(u"B1").get());
  b->AjouterResultat(TErreur::Creer(u"B2").get());
  a->AjouterResultat(b.get());
  a->AjouterResultat(TErreur::Creer(u"C").get());
  // A null sub-result is ignored, so the count below stays at 2.
  a->AjouterResultat(nullptr);
  EXPECT_EQ(a->NombreResultats(), 2);
  EXPECT_EQ(Messages(a->GetResultats()), (std::vector<String>{u"B", u"C"}));
  // Each result comes before its own children, and the starting result is not part of the list: B,
  // then B1 and B2, then C.
  EXPECT_EQ(Messages(a->GetTousLesResultats()), (std::vector<String>{u"B", u"B1", u"B2", u"C"}));
  EXPECT_FALSE(a->EstErreur());
  EXPECT_TRUE(b->EstErreur());
  EXPECT_FALSE(b->EstAnnulation());
  EXPECT_TRUE(TErreurAnnulation::Creer(u"x")->EstAnnulation());
  EXPECT_EQ(TResultat::Creer()->NombreResultats(), 0);
}

TEST(Resultat, AResultMakesTheExceptionThatCarriesIt) {
  std::unique_ptr<EResultat> e = TErreur::Creer(u"échec")->CreerException();
  // typeid on a reference gives the dynamic class, which is what separates a plain EResultat from
  // an EResultatAnnulation behind the same pointer type.
  EResultat& leveE = *e;
  EXPECT_EQ(typeid(leveE), typeid(EResultat));
  EXPECT_EQ(e->Message(), u"échec");
  EXPECT_EQ(e->GetResultat()->GetMessage(), u"échec");
  std::unique_ptr<EResultat> a = TErreurAnnulation::Creer(u"annulé")->CreerException();
  EResultat& leveA = *a;
  EXPECT_EQ(typeid(leveA), typeid(EResultatAnnulation));
  EXPECT_EQ(a->Message(), u"annulé");
  try {
    a->Raise();
  } catch (const EResultat& leve) {
    // The exception is caught by its base class, and the result it carries still answers as a
    // cancellation.
    EXPECT_TRUE(leve.Resultat()->EstAnnulation());
  }
}

TEST(Resultat, AjouterDansGathersErrorsUnderOneSummary) {
  RefPtr<IResultat> cible;
  RefPtr<IErreur> premiere = TErreur::Creer(u"un");
  // The target is null here, so it is created as an error whose message is the summary, and the
  // first error becomes its child.
  premiere->AjouterDans(cible, u"Résumé");
  ASSERT_TRUE(cible);
  EXPECT_EQ(cible->GetMessage(), u"Résumé");
  EXPECT_TRUE(cible->EstErreur());
  // The target now exists, so this summary text is not used; only the error is added behind the
  // first one.
  TErreur::Creer(u"deux")->AjouterDans(cible, u"ignoré");
  EXPECT_EQ(cible->GetMessage(), u"Résumé");
  EXPECT_EQ(Messages(cible->GetResultats()), (std::vector<String>{u"un", u"deux"}));
}

TEST(Resultat, TextsShowTheSubResults) {
  RefPtr<IErreur> echec = TErreur::Creer(u"Échec");
  echec->AjouterResultat(TErreur::Creer(u"a").get());
  echec->AjouterResultat(TErreur::Creer(u"b").get());
  // With true the text stays on one line and the children are joined by " - "; with false each
  // child has its own line under a heading. A result without children gives its message alone, and
  // a null result gives an empty text.
  EXPECT_EQ(TexteResultatAvecDetails(echec.get(), true), u"Échec (Détail : a - b)");
  EXPECT_EQ(TexteResultatAvecDetails(echec.get(), false), u"Échec\r\n\r\nDétail :\r\n\r\na\r\nb");
  EXPECT_EQ(TexteResultatAvecDetails(TErreur::Creer(u"seul").get(), true), u"seul");
  EXPECT_EQ(TexteResultatAvecDetails(nullptr, true), u"");

  RefPtr<IErreur> x = TErreur::Creer(u"X");
  x->AjouterResultat(TErreur::Creer(u"y").get());
  // The cast chooses the IErreur side of a class with several interface bases. The temporary
  // reference ends with this statement, and the texts below still show the result because x holds
  // it.
  x->AjouterResultat(static_cast<IErreur*>(New<TDetailTest>(u"z", u"détail").get()));
  EXPECT_EQ(TexteResultatComplet(x.get(), false, u"; "), u"X; y; z");
  // With true, a detail text is placed on the line before its message, so "z" becomes "détail", a
  // line break, then "z". Results without a detail are unaffected.
  EXPECT_EQ(TexteResultatComplet(x.get(), true, u"; "), u"X; y; détail\r\nz");
}

TEST(Resultat, AVisitorIsCalledOnceWithTheResult) {
  RefPtr<IErreur> r = TErreur::Creer(u"vu");
  RefPtr<TVisiteurTest> visiteur = New<TVisiteurTest>();
  r->Accepter(visiteur.get());
  // A null visitor is accepted and does nothing, so the list still holds one entry.
  r->Accepter(nullptr);
  EXPECT_EQ(visiteur->Vus, std::vector<String>{u"vu"});
}

TEST(Resultat, ResultTreesCrossAFormatterAndDropWhatIsNotAResult) {
  RefPtr<IErreur> racine = TErreur::Creer(u"racine");
  RefPtr<IErreur> b = TErreurAnnulation::Creer(u"b");
  b->AjouterResultat(TErreur::Creer(u"b1").get());
  racine->AjouterResultat(b.get());
  TBytes octets = Ecrit([&](auto& f) { f.EcrireObjetInterface(racine.get(), nullptr); });
  // A result is written as class name, number of children, the children themselves, then its own
  // message. The messages therefore come out from the inside: "b1", then "b", then "racine".
  EXPECT_EQ(Hex(octets), Hex(Ecrit([](auto& f) {
              f.EcrireString(u"TERREUR");
              f.EcrireInteger(1);
              f.EcrireString(u"TERREURANNULATION");
              f.EcrireInteger(1);
              f.EcrireString(u"TERREUR");
              f.EcrireInteger(0);
              f.EcrireString(u"b1");
              f.EcrireString(u"b");
              f.EcrireString(u"racine");
            })));
  Lu(octets, [](auto& f) {
    RefPtr<IResultat> lu = QueryRef<IResultat>(f.LireObjetInterface(nullptr));
    ASSERT_TRUE(lu);
    EXPECT_EQ(TexteResultatAvecDetails(lu.get(), true), u"racine (Détail : b - b1)");
    // The cancellation class survives the trip because each child is created from its own class
    // name.
    EXPECT_TRUE(lu->GetResultats()[0]->EstAnnulation());
  });

  // Sub-objects that are not results are read and dropped (and freed).
  DeclarerClasseSerialisable<nvtest::TPointTest>();
  // Taken before reading, so that equality afterwards shows the dropped point was also destroyed.
  const int vivants = nvtest::TPointTest::Vivants;
  TBytes melange = Ecrit([](auto& f) {
    f.EcrireString(u"TERREUR");
    // The count of 3 covers the point, the exception and the error. The integers 1 and 2 and the
    // "NIL" are the point's own data; they must be consumed in full for the next class name to be
    // found.
    f.EcrireInteger(3);
    f.EcrireString(u"TPOINTTEST");
    f.EcrireInteger(1);
    f.EcrireInteger(2);
    f.EcrireString(u"NIL");
    f.EcrireString(u"EEXCEPTIONSERIALISABLE");
    f.EcrireString(u"exception");
    f.EcrireString(u"TERREUR");
    f.EcrireInteger(0);
    f.EcrireString(u"gardé");
    f.EcrireString(u"mélange");
  });
  // Nothing may be left unread. A dropped child that was not read to its end would shift
  // everything after it.
  EXPECT_EQ(Lu(melange, [](auto& f) {
              RefPtr<IResultat> lu = QueryRef<IResultat>(f.LireObjetInterface(nullptr));
              ASSERT_TRUE(lu);
              EXPECT_EQ(Messages(lu->GetResultats()), std::vector<String>{u"gardé"});
            }),
            0);
  EXPECT_EQ(nvtest::TPointTest::Vivants, vivants);
}

TEST(Resultat, SerialisableExceptionsCrossACallWithTheirClassAndState) {
  Traverser(EExceptionSerialisable(u"simple"), [](std::exception_ptr p) {
    try { std::rethrow_exception(p); } catch (const EExceptionSerialisable& e) {
      EXPECT_EQ(typeid(e), typeid(EExceptionSerialisable));
      EXPECT_EQ(e.Message(), u"simple");
    }
  });
  // Without this declaration the reading side could not turn the written class name back into this
  // exception class.
  EAvecTitreTest::DeclarerMetaInfoClasse<EAvecTitreTest>();
  Traverser(EAvecTitreTest(u"message", u"titre"), [](std::exception_ptr p) {
    try { std::rethrow_exception(p); } catch (const EAvecTitreTest& e) {
      EXPECT_EQ(e.Message(), u"message");
      EXPECT_EQ(e.Titre(), u"titre");
    }
  });
  RefPtr<IErreur> resultat = TErreur::Creer(u"refusé");
  resultat->AjouterResultat(TErreur::Creer(u"détail").get());
  // The temporary unique_ptr lives until the end of the whole call, so the reference to the
  // exception stays valid while Traverser writes it and the check runs.
  Traverser(*resultat->CreerException(), [](std::exception_ptr p) {
    try { std::rethrow_exception(p); } catch (const EResultat& e) {
      EXPECT_EQ(typeid(e), typeid(EResultat));
      EXPECT_EQ(e.Message(), u"refusé");
      ASSERT_TRUE(e.Resultat());
      EXPECT_EQ(TexteResultatAvecDetails(e.Resultat().get(), true), u"refusé (Détail : détail)");
    }
  });
  // The disconnection reason must come back with the message, which shows that state added by a
  // derived class crosses too.
  Traverser(EExceptionDeconnexionClient(u"au revoir", MDA_ServeurNonConnecteAuControleur), [](std::exception_ptr p) {
    try { std::rethrow_exception(p); } catch (const EExceptionDeconnexionClient& e) {
      EXPECT_EQ(e.ModeDeconnexion(), MDA_ServeurNonConnecteAuControleur);
      EXPECT_EQ(e.Message(), u"au revoir");
    }
  });
  // The reason is one byte after the message; an unnamed ordinal passes unchanged.
  EXPECT_EQ(Hex(Ecrit([](auto& f) { SerialiserException(f.CommeIFormatter(), EExceptionDeconnexionClient(u"", MDA_Reserve11)); })),
            Hex(Ecrit([](auto& f) {
              f.EcrireString(u"EEXCEPTIONDECONNEXIONCLIENT");
              f.EcrireString(u"");
              f.EcrireByte(11);
            })));
}

TEST(Resultat, OtherExceptionsCrossAsRenderedSerialisableWithTheirClassName) {
  struct Cas {
    std::function<void()> lever;
    const char16_t* classe;
    const char16_t* message;
  };
  const Cas cas[] = {{[] { throw EConvertError(u"conversion"); }, u"EConvertError", u"conversion"},
                     {[] { throw std::runtime_error("à la C++"); }, u"runtime_error", u"à la C++"}};
  for (const Cas& c : cas) {
    try {
      // Each exception is really thrown and caught as std::exception, so its class name has to be
      // found from the dynamic type.
      c.lever();
    } catch (const std::exception& origine) {
      Traverser(origine, [&](std::exception_ptr p) {
        try { std::rethrow_exception(p); } catch (const EExceptionRendueSerialisable& e) {
          // The original class crosses only as a name, since the raised exception is of the
          // generic class. A standard exception is named without its namespace: "runtime_error".
          EXPECT_EQ(e.NomClasseExceptionOrigine(), c.classe);
          EXPECT_EQ(e.Message(), c.message);
        }
      });
    }
  }
}

TEST(Resultat, AnEResultatWhoseObjectIsNotAResultKeepsItsMessage) {
  DeclarerClasseSerialisable<nvtest::TPointTest>();
  TBytes octets = Ecrit([](auto& f) {
    // The name is in mixed case here, whereas the writer produces capitals; the class is found
    // either way.
    f.EcrireString(u"EResultat");
    f.EcrireString(u"garde son message");
    f.EcrireString(u"TPOINTTEST");
    f.EcrireInteger(1);
    f.EcrireInteger(2);
    f.EcrireString(u"NIL");
  });
  Lu(octets, [](auto& f) {
    try {
      LeverExceptionSerialisee(f.CommeIFormatter());
    } catch (const EResultat& e) {
      // The point is read and dropped because it is not a result, which leaves the exception with
      // a null result but its message intact.
      EXPECT_FALSE(e.Resultat());
      EXPECT_EQ(e.Message(), u"garde son message");
    }
  });
  // Anything but an exception cannot be raised.
  AttendreErreur<Exception>([] { Lu(Ecrit([](auto& f) { f.EcrireString(u"NIL"); }), [](auto& f) { LeverExceptionSerialisee(f.CommeIFormatter()); }); },
                            u"L'objet reçu n'est pas une exception sérialisable.");
}

TEST(Resultat, ExceptionsAnswerOneToCountingAndNeverFreeThemselves) {
  EExceptionSerialisable e(u"vivante");
  // Both calls answer 1, whatever the number of references, so the count never reaches zero.
  EXPECT_EQ(e._AddRef(), 1);
  EXPECT_EQ(e._Release(), 1);
  {
    // Leaving this block releases the interface. An exception that counted its references could
    // destroy itself here, although it lives on the stack and is used again below.
    RefPtr<IFSTout> fs = QueryRef<IFSTout>(e.InterfaceDeBase());
    ASSERT_TRUE(fs);
  }
  EXPECT_EQ(e.Message(), u"vivante");
  RefPtr<IAvecMetaInfoClasse> meta = QueryRef<IAvecMetaInfoClasse>(e.InterfaceDeBase());
  EXPECT_EQ(meta->GetMetaInfoClasse()->GetNom(), u"EEXCEPTIONSERIALISABLE");
  EXPECT_EQ(meta->GetMetaInfoClasse()->GetMetaInfoClasseParent()->GetNom(), u"EXCEPTION");
}

TEST(Resultat, TheDeactivationContextIsTwoBytes) {
  TypeContexteDesactivation c = TypeContexteDesactivation::Create(MDA_AdresseIpBlacklistee, true);
  EXPECT_EQ(c.Motif, MDA_AdresseIpBlacklistee);
  EXPECT_TRUE(c.VerifierClients);
  // One byte holds the reason and one the flag, with no padding between them.
  EXPECT_EQ(sizeof(TypeContexteDesactivation), 2u);
  EXPECT_EQ(static_cast<int>(MDA_AdresseIpBlacklistee), 6);
  // The lookup goes by ordinal, so adding or moving a value before this one would change the name
  // found at 10.
  EXPECT_EQ(TypeInfo<TypeModeDeconnexionApplicatif>()->NomValeur(10), u"MDA_ServeurNonConnecteAuControleur");
}

}  // namespace
