// Typed parameters: written forms, reading back by class name, the byte
// parameter's range, the links between class and value type, the dictionary.
#include <gtest/gtest.h>

#include "serialisation/calls/DictionnaireParametres.h"
#include "serialisation/objects/ExceptionsNet.h"
#include "serialisation/calls/Parametres.h"
#include "serialisation/objects/Resultat.h"
#include "tests/serialisation/OutilsSerialisation.h"

using nvtest::AttendreErreur;
using nvtest::Ecrit;
using nvtest::Hex;
using nvtest::Lu;

namespace {

// The global environment is added while the program's static objects are built. GoogleTest takes
// ownership of it and calls SetUp before the first test runs.
class EnvironnementParametres : public ::testing::Environment {
 public:
  // Done once for all tests, because reading an object or an exception back by its class name
  // requires the class to have been registered.
  void SetUp() override {
    RecenserParametres();
    RecenserExceptionsNet();
  }
};
::testing::Environment* const gEnvironnementParametres = ::testing::AddGlobalTestEnvironment(new EnvironnementParametres);

// Reads an object whose class is found in the stream, then asks it for the interface I. The result
// is null if the object does not support I, so callers check it before use. The format must be the
// one used for writing.
template <class I>
RefPtr<I> Relu(const TBytes& octets, TypeClasseFormatSerialisation format = ClasseFormat<TFSTout>()) {
  RefPtr<IInterface> lu;
  Lu(octets, [&](TBinaryFormatter& f) { lu = f.CommeIFormatter()->LireObjetInterface(format); });
  return QueryRef<I>(lu);
}

// Counterpart of Relu: EcrireObjetInterface writes what is needed to recreate the object, whereas
// SerialiserInterface, called directly in other tests, writes its content alone.
TBytes EcritObjet(IInterface* objet, TypeClasseFormatSerialisation format = ClasseFormat<TFSTout>()) {
  return Ecrit([&](TBinaryFormatter& f) { f.CommeIFormatter()->EcrireObjetInterface(objet, format); });
}

// One parameter is written under each format class and compared with bytes built item by item,
// which fixes both the items present and their order.
TEST(Parametres, WrittenFormsUnderTheThreeFormatClasses) {
  RefPtr<IParametreInteger> p = CreerParametreInteger(-5, u"Largeur");
  p->SetLibererValeur(true);
  auto format = [&](TypeClasseFormatSerialisation fc) {
    return Ecrit([&](TBinaryFormatter& f) { fc->SerialiserInterface(p.get(), f.CommeIFormatter()); });
  };
  EXPECT_EQ(Hex(format(ClasseFormat<TFSTout>())), Hex(Ecrit([](auto& f) {
              f.EcrireString(u"Largeur");
              f.EcrireBoolean(true);
              f.EcrireInteger(-5);
            })));
  // Under this class the value stands alone: neither the name nor the release flag is written.
  EXPECT_EQ(Hex(format(ClasseFormat<TFSElements>())), Hex(Ecrit([](auto& f) { f.EcrireInteger(-5); })));
  EXPECT_EQ(Hex(format(ClasseFormat<TFSPourTrace>())), Hex(Ecrit([](auto& f) {
              f.EcrireString(u"Largeur");
              f.EcrireBoolean(true);
              f.EcrireInteger(-5);
            })));
}

// Each parameter class is written, recreated from the stream and compared. The reader is not told
// which class to create, so a class missing from the registration would fail here.
TEST(Parametres, EveryClassRoundTripsByName) {
  auto verifier = [](auto parametre, auto valeur) {
    using I = std::remove_reference_t<decltype(*parametre)>;
    // The interface type is deduced from the argument, which lets one generic lambda serve
    // parameters whose values have different types.
    parametre->SetValeur(valeur);
    parametre->SetNom(u"n");
    RefPtr<I> relu = Relu<I>(EcritObjet(parametre.get()));
    // An assertion that fails inside the lambda leaves the lambda alone, so the classes that
    // follow are still checked.
    ASSERT_TRUE(relu);
    EXPECT_EQ(relu->GetValeur(), valeur);
    EXPECT_EQ(relu->GetNom(), u"n");
  };
  verifier(RefPtr<IParametreBooleen>(New<TParametreBooleen>().get()), true);
  // 200 is above 127 and would come back negative from a signed byte. The Cardinal below plays the
  // same part for 32 bits: 4000000000 is above 2147483647.
  verifier(RefPtr<IParametreByte>(New<TParametreByte>().get()), uint8_t(200));
  verifier(RefPtr<IParametreBytes>(New<TParametreBytes>().get()), std::vector<uint8_t>{1, 2, 3});
  verifier(RefPtr<IParametreCardinal>(New<TParametreCardinal>().get()), 4000000000u);
  verifier(RefPtr<IParametreDateTime>(New<TParametreDateTime>().get()), TDateTime(45000.5));
  verifier(RefPtr<IParametreDouble>(New<TParametreDouble>().get()), 1.25);
  // The value does not fit in 32 bits, so a truncated write or read would show.
  verifier(RefPtr<IParametreInt64>(New<TParametreInt64>().get()), int64_t(-1) << 40);
  verifier(RefPtr<IParametreInteger>(New<TParametreInteger>().get()), -7);
  verifier(RefPtr<IParametreIntegerDynArray>(New<TParametreIntegerDynArray>().get()), std::vector<int32_t>{4, -4});
  verifier(RefPtr<IParametreString>(New<TParametreString>().get()), String(u"été"));

  // Under TFSElements the name stays the caller's business.
  RefPtr<IParametreString> s = New<TParametreString>().get();
  s->SetNom(u"nom");
  s->SetValeur(u"v");
  RefPtr<IParametreString> e = Relu<IParametreString>(EcritObjet(s.get(), ClasseFormat<TFSElements>()),
                                                      ClasseFormat<TFSElements>());
  ASSERT_TRUE(e);
  EXPECT_EQ(e->GetValeur(), u"v");
  // The name was set to "nom" before writing. The object read back has an empty one, because this
  // form does not carry it.
  EXPECT_EQ(e->GetNom(), u"");
}

// The value is one byte in memory but a whole Integer in the stream, so the stream can hold
// numbers that the parameter cannot take.
TEST(Parametres, ByteTravelsAsIntegerAndRefusesWhatDoesNotFit) {
  RefPtr<IParametreByte> b = New<TParametreByte>().get();
  b->SetValeur(255);
  TBytes octets = Ecrit([&](TBinaryFormatter& f) { ClasseFormat<TFSElements>()->SerialiserInterface(b.get(), f.CommeIFormatter()); });
  EXPECT_EQ(Hex(octets), Hex(Ecrit([](auto& f) { f.EcrireInteger(255); })));

  // These are the nearest values outside 0 to 255 on each side. Cut to one byte they would give 0
  // and 255, which look like valid values.
  for (int32_t hors : {256, -1}) {
    RefPtr<IParametreByte> r = New<TParametreByte>().get();
    r->SetValeur(7);
    TBytes entier = Ecrit([&](auto& f) { f.EcrireInteger(hors); });
    AttendreErreur<ERangeError>(
        [&] { Lu(entier, [&](TBinaryFormatter& f) { ClasseFormat<TFSElements>()->DeserialiserInterface(r.get(), f.CommeIFormatter()); }); },
        u"Erreur de vérification d'étendue");
    // The range is checked before the value is stored, so a refused read leaves the earlier 7 in
    // place.
    EXPECT_EQ(r->GetValeur(), 7);
  }
}

// Items are stored as they are read and are not undone when a later one fails. A caller that
// catches the error therefore holds a partly filled parameter.
TEST(Parametres, FailedReadKeepsTheItemsReadBefore) {
  RefPtr<IParametreInteger> p = New<TParametreInteger>().get();
  TBytes tronque = Ecrit([](auto& f) {
    f.EcrireString(u"gardé");
    f.EcrireBoolean(true);
    f.EcrireWord(1);  // half an Integer
  });
  // The name and the flag are complete, but the Integer needs four bytes and the stream has two
  // left, so the read fails on the value.
  EXPECT_ANY_THROW(Lu(tronque, [&](TBinaryFormatter& f) { ClasseFormat<TFSTout>()->DeserialiserInterface(p.get(), f.CommeIFormatter()); }));
  EXPECT_EQ(p->GetNom(), u"gardé");
  EXPECT_TRUE(p->GetLibererValeur());
}

TEST(Parametres, AssignerCopiesAndRefusesAnotherType) {
  RefPtr<IParametreCardinal> source = CreerParametreCardinal(9, u"source");
  source->SetLibererValeur(true);
  RefPtr<IParametreCardinal> cible = New<TParametreCardinal>().get();
  // Copies the name and the release flag along with the value.
  cible->Assigner(source.get());
  EXPECT_EQ(cible->GetValeur(), 9u);
  EXPECT_EQ(cible->GetNom(), u"source");
  EXPECT_TRUE(cible->GetLibererValeur());

  // An Integer parameter does not offer the Cardinal interface, so Assigner refuses it with a cast
  // error instead of converting the value 1.
  RefPtr<IParametreInteger> autre = CreerParametreInteger(1, u"x");
  AttendreErreur<EIntfCastError>([&] { cible->Assigner(autre.get()); }, u"Interface non supportée");
}

// Follows the link both ways, from the parameter class to its value type and back, and has to end
// on the object it started from.
TEST(Parametres, ClassAndValueTypeAreLinked) {
  RefPtr<IMetaInfoClasse> classe = TParametreInteger::GetMetaInfo<TParametreInteger>();
  RefPtr<IAvecMetaInfoTypeDonnee> versType = QueryRef<IAvecMetaInfoTypeDonnee>(classe);
  ASSERT_TRUE(versType);
  EXPECT_EQ(versType->GetMetaInfoTypeDonnee()->GetNom(), u"INTEGER");
  RefPtr<IAvecClasseParametre> versClasse = QueryRef<IAvecClasseParametre>(versType->GetMetaInfoTypeDonnee());
  ASSERT_TRUE(versClasse);
  // Compares addresses: the link must give the very same meta-information object, not an equal
  // one.
  EXPECT_EQ(versClasse->GetMetaInfoClasseParametre(), classe.get());
  EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(u"IParametreInteger"));
  // The class is found under a lower-case name, so this lookup ignores case, unlike the parameter
  // names of the dictionary.
  EXPECT_TRUE(TSingletonMetaInfo::GetMetaInfoParNom(u"tparametrebooleen"));
}

// A second parameter class for the Integer type: the first one keeps the link.
class TParametreEntierBis : public TParametreType<IParametreInteger, TMethodesInteger> {
  NV_OBJET_SERIALISABLE(TParametreEntierBis, TCustomParametre);

 public:
  explicit TParametreEntierBis(bool AAvecLiberation = true) : TParametreType(AAvecLiberation) {}
};

TEST(Parametres, FirstClassDeclaredKeepsTheTypesLink) {
  // The order of these two declarations matters: the link goes to whichever class is declared
  // first for the type.
  RefPtr<IMetaInfoClasse> premiere = TParametreInteger::GetMetaInfo<TParametreInteger>();
  RefPtr<IMetaInfoClasse> seconde = TParametreEntierBis::GetMetaInfo<TParametreEntierBis>();
  RefPtr<IAvecClasseParametre> lien = QueryRef<IAvecClasseParametre>(TMethodesInteger::DeclarerMetaInfo());
  ASSERT_TRUE(lien);
  EXPECT_EQ(lien->GetMetaInfoClasseParametre(), premiere.get());
  // The link from class to type is separate: the second class still knows its value type, though
  // the type does not point back to it.
  EXPECT_TRUE(QueryRef<IAvecMetaInfoTypeDonnee>(seconde));
}

TEST(DictionnaireParametres, TypedReads) {
  TDictionnaireParametres d;
  d.Add(u"Actif", CreerParametreBooleen(true, u"Actif"));
  d.Add(u"Nombre", CreerParametreInteger(-3, u"Nombre"));
  d.Add(u"Taille", CreerParametreCardinal(12, u"Taille"));
  // A name already present is refused, so the first value is kept and the read below still gives
  // true.
  EXPECT_THROW(d.Add(u"Actif", CreerParametreBooleen(false, u"Actif")), EListError);

  EXPECT_TRUE(d.GetBooleen(u"Actif"));
  EXPECT_EQ(d.GetInteger(u"Nombre"), -3);
  EXPECT_EQ(d.GetCardinal(u"Taille"), 12u);
  EXPECT_FALSE(d.GetParametre(u"actif"));  // names are exact

  // The starting value shows that a failed TryGet leaves the caller's variable untouched.
  int32_t n = 99;
  EXPECT_FALSE(d.TryGetInteger(u"Absent", n));
  EXPECT_EQ(n, 99);
  // A missing name gives false, but a name that exists with another type raises an error: the two
  // cases are not reported the same way.
  AttendreErreur<EIntfCastError>([&] { d.TryGetInteger(u"Actif", n); }, u"Interface non supportée");
  AttendreErreur<EExceptionLectureFichier>([&] { d.GetCardinal(u"Absent"); }, u"Nom de paramètres inconnu");
  try {
    // "nombre" differs from the stored "Nombre" by its case alone, which is enough to make it
    // unknown. The exception is caught by hand here to look at the error result it carries.
    d.GetBooleen(u"nombre");
  } catch (const EExceptionLectureFichier& e) {
    ASSERT_TRUE(e.Resultat());
    EXPECT_TRUE(e.Resultat()->EstErreur());
  }
}

TEST(ExceptionsNet, FileReadingErrorCrossesACallWithItsClass) {
  // The exception is built from an error result, and its message is that error's text.
  EExceptionLectureFichier e(TErreur::Creer(u"Nom de paramètres inconnu"));
  TBytes octets = Ecrit([&](TBinaryFormatter& f) { SerialiserException(f.CommeIFormatter(), e); });
  // Reading raises the exception again on this side. It must come back as its own class, so that a
  // handler written for file reading errors still catches it after a call.
  AttendreErreur<EExceptionLectureFichier>(
      [&] { Lu(octets, [&](TBinaryFormatter& f) { LeverExceptionSerialisee(f.CommeIFormatter()); }); },
      u"Nom de paramètres inconnu");
}

}  // namespace
