/*
 * Checks the binary form of meta-information names, class references and objects, and who owns
 * what is read back. Ecrit runs a lambda on a writing formatter and returns the bytes; Lu gives
 * such bytes to a reading one, and comparing two Ecrit results shows that a high-level call equals
 * a series of simple ones. An object is its meta-information name followed by its own data, so
 * reading needs a known name that has an instantiator. Failures must close the structures already
 * opened and free the objects already created.
 */
#include <gtest/gtest.h>

#include "serialisation/formatters/ContexteSerialisation.h"
#include "serialisation/objects/Resultat.h"
#include "tests/serialisation/ObjetsDeTest.h"
#include "tests/serialisation/OutilsSerialisation.h"

using nvtest::AttendreErreur;
using nvtest::Ecrit;
using nvtest::Hex;
using nvtest::Lu;
using nvtest::Octets;
using nvtest::TPointTest;

namespace {

constexpr StringView kLectureFormateur = u"Erreur de lecture du flux";

// Records the structures opened and closed around the values.
class TFormateurStructures : public TBinaryFormatter {
  NV_CLASSE(TFormateurStructures, TBinaryFormatter);

 public:
  using TBinaryFormatter::TBinaryFormatter;
  // None of the four overrides calls its base. The bytes are later compared with those of an
  // unmodified formatter and must match, so structures leave no trace in the binary form.
  void EcrireDebutStructure(StringView nom) override { Journal += u"<" + String(nom) + u">"; }
  void EcrireFinStructure() override { Journal += u"</>"; }
  void LireDebutStructure(StringView nom) override { Journal += u"[" + String(nom) + u"]"; }
  void LireFinStructure() override { Journal += u"[/]"; }
  String Journal;
};

// Fails while it writes its own state.
class TDefaillantTest : public TObjetSerialisable {
  NV_OBJET_SERIALISABLE(TDefaillantTest, TObjetSerialisable);

 public:
  explicit TDefaillantTest(bool AAvecLiberation = true) : TObjetSerialisable(AAvecLiberation) {}
  void Serialiser(IFormatter* f, TypeClasseFormatSerialisation) override {
    // One value goes out before the failure, so the exception leaves an object that is partly
    // written.
    f->EcrireInteger(1);
    throw EConvertError(u"panne");
  }
};

TEST(Formateur, MetaInformationNamesAreReadWithoutRegardToCaseButNilOnlyInCapitals) {
  DeclarerClasseSerialisable<TPointTest>();
  // A string is a four-byte count, low byte first, then its characters; a null meta-information is
  // the string NIL.
  EXPECT_EQ(Hex(Ecrit([](auto& f) { f.EcrireMetaInfo(nullptr); })), Hex(Octets({3, 0, 0, 0, 'N', 'I', 'L'})));
  Lu(Ecrit([](auto& f) { f.EcrireString(u"NIL"); }), [](auto& f) { EXPECT_FALSE(f.LireMetaInfo()); });
  Lu(Ecrit([](auto& f) { f.EcrireString(u"tPointTest"); }), [](auto& f) {
    RefPtr<IMetaInfo> meta = f.LireMetaInfo();
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->GetNom(), u"TPOINTTEST");
  });
  // In lower case this is an ordinary name to look up, and it is not found.
  AttendreErreur<Exception>([] { Lu(Ecrit([](auto& f) { f.EcrireString(u"nil"); }), [](auto& f) { f.LireMetaInfo(); }); },
                            u"Les méta-informations de nom \"nil\" sont incomplètes ou manquantes.");

  // Two meta-informations under one name make that name unreadable.
  TSingletonMetaInfo::GetMetaInfo("{6F1C2E4A-0B8D-4E6F-9A1B-2C3D4E5F6A01}"_guid, u"DOUBLONTEST");
  // The GUID differs, so this is a second entry, and its name equals the first once case is
  // ignored.
  TSingletonMetaInfo::GetMetaInfo("{6F1C2E4A-0B8D-4E6F-9A1B-2C3D4E5F6A02}"_guid, u"DoublonTest");
  AttendreErreur<Exception>(
      [] { Lu(Ecrit([](auto& f) { f.EcrireString(u"DOUBLONTEST"); }), [](auto& f) { f.LireMetaInfo(); }); },
      u"Les méta-informations de nom \"DOUBLONTEST\" sont incomplètes ou manquantes.");
}

TEST(Formateur, ClassReferencesCrossAsTheirMetaInformationName) {
  const TClasse* classe = ClasseDe<TErreur>();
  TBytes octets = Ecrit([&](auto& f) {
    f.EcrireClasse(classe);
    f.EcrireClasse(nullptr);
    // The generic writer must give the same bytes as EcrireClasse.
    f.GetMethodesParametrees()->Ecrire(classe);
  });
  EXPECT_EQ(Hex(octets), Hex(Ecrit([](auto& f) {
              f.EcrireString(u"TERREUR");
              f.EcrireString(u"NIL");
              f.EcrireString(u"TERREUR");
            })));
  Lu(octets, [&](auto& f) {
    EXPECT_EQ(f.LireClasse(), classe);
    EXPECT_EQ(f.LireClasse(), nullptr);
    EXPECT_EQ(f.GetMethodesParametrees()->template Lire<const TClasse*>(), classe);
  });
  // A meta-information that is not a class's.
  AttendreErreur<Exception>(
      [] { Lu(Ecrit([](auto& f) { f.EcrireString(u"IFSTOUT"); }), [](auto& f) { f.LireClasse(); }); },
      u"Le type IFSTout n'est pas une classe");
}

TEST(Formateur, AnObjectIsTheStructureObjetHoldingItsNameThenItsData) {
  TFluxMemoire flux;
  TFormateurStructures f(nullptr, &flux, false);
  RefPtr<TPointTest> point = New<TPointTest>();
  point->X = 7;
  f.EcrireObjet(point.get(), ClasseFormat<TFSTout>());
  // The inner Objet is the null Suivant, which holds only a name, NIL. X and Y go straight into
  // the outer Objet and open no structure, so they do not appear in the journal.
  EXPECT_EQ(f.Journal, u"<Objet><NomMetaInfo></><Objet><NomMetaInfo></></></>");
  EXPECT_EQ(Hex(flux.Octets()), Hex(Ecrit([](auto& g) {
              g.EcrireString(u"TPOINTTEST");
              g.EcrireInteger(7);
              g.EcrireInteger(0);
              g.EcrireString(u"NIL");
            })));

  f.Journal.clear();
  // The formatter reads from the stream it has just written, so the position has to go back first.
  flux.SetPosition(0);
  RefPtr<IInterface> lu = f.LireObjetInterface(nullptr);  // a null format class is TFSTout
  EXPECT_EQ(f.Journal, u"[Objet][NomMetaInfo][/][Objet][NomMetaInfo][/][/][/]");
  auto* relu = dynamic_cast<TPointTest*>(lu.get());
  ASSERT_NE(relu, nullptr);
  EXPECT_EQ(relu->X, 7);
  EXPECT_EQ(relu->FormatRecu, ClasseFormat<TFSTout>());
}

TEST(Formateur, AFailedWriteStillClosesTheStructuresItOpened) {
  TFluxMemoire flux;
  TFormateurStructures f(nullptr, &flux, false);
  // No IAvecMetaInfoClasse: the formatter cannot name it.
  RefPtr<TContexteSerialisation> contexte = New<TContexteSerialisation>();
  AttendreErreur<Exception>([&] { f.EcrireObjetInterface(contexte->InterfaceDeBase(), nullptr); },
                            u"L'interface ne supporte pas IAvecMetaInfoClasse");
  // Objet is opened before the interface is asked for its meta-information, so it must be closed
  // on failure; NomMetaInfo was not reached.
  EXPECT_EQ(f.Journal, u"<Objet></>");

  // The object's own failure passes unchanged.
  f.Journal.clear();
  RefPtr<TDefaillantTest> defaillant = New<TDefaillantTest>();
  AttendreErreur<EConvertError>([&] { f.EcrireObjet(defaillant.get(), nullptr); }, u"panne");
  // The name was written and its structure closed normally; the last closing mark is the one made
  // while the exception passes.
  EXPECT_EQ(f.Journal, u"<Objet><NomMetaInfo></></>");
}

TEST(Formateur, ReadingAnUnknownOrUninstantiableNameFails) {
  DeclarerClasseSerialisable<TPointTest>();
  AttendreErreur<Exception>(
      [] { Lu(Ecrit([](auto& f) { f.EcrireString(u"TINCONNUE"); }), [](auto& f) { f.LireObjet(nullptr); }); },
      u"Les méta-informations de nom \"TINCONNUE\" sont incomplètes ou manquantes.");
  // The ancestors' meta-information exists, without an instantiator.
  AttendreErreur<Exception>(
      [] { Lu(Ecrit([](auto& f) { f.EcrireString(u"TObjetInterfacable"); }), [](auto& f) { f.LireObjet(nullptr); }); },
      u"Pas d'instanciateur pour les méta-informations de nom TOBJETINTERFACABLE");
}

TEST(Formateur, ObjectsReadBackBelongToTheirReader) {
  DeclarerClasseSerialisable<TPointTest>();
  RefPtr<TPointTest> point = New<TPointTest>();
  point->Suivant = New<TPointTest>();
  point->Suivant->Y = 3;
  TBytes octets = Ecrit([&](auto& f) { f.EcrireObjet(point.get(), nullptr); });
  // The two points above are already in this count, so a leak or a double release shows as a
  // difference from it.
  const int avant = TPointTest::Vivants;

  // As an object: created not to free itself, the caller's to free.
  Lu(octets, [&](auto& f) {
    TObjetInterfacable* objet = f.LireObjet(nullptr);
    auto* lu = dynamic_cast<TPointTest*>(objet);
    ASSERT_NE(lu, nullptr);
    EXPECT_FALSE(lu->LibereAZero());
    // The caller gets a bare pointer that no reference holds, so LibererObjetLu below has to end
    // it. Its Suivant goes with it, which brings the count from avant + 2 back to avant.
    EXPECT_EQ(lu->CompteReferences(), 0);
    ASSERT_TRUE(lu->Suivant);
    EXPECT_EQ(lu->Suivant->Y, 3);
    EXPECT_EQ(TPointTest::Vivants, avant + 2);
    LibererObjetLu(objet);
  });
  EXPECT_EQ(TPointTest::Vivants, avant);

  // As an interface: the references own it.
  Lu(octets, [&](auto& f) { EXPECT_TRUE(f.LireObjetInterface(nullptr)); });
  EXPECT_EQ(TPointTest::Vivants, avant);

  // An object that frees itself at zero survives its own reading.
  RefPtr<IResultat> erreur = TErreur::Creer(u"e");
  TBytes resultat = Ecrit([&](auto& f) { f.EcrireObjetInterface(erreur.get(), nullptr); });
  Lu(resultat, [](auto& f) {
    TObjetInterfacable* objet = f.LireObjet(nullptr);
    ASSERT_NE(dynamic_cast<TErreur*>(objet), nullptr);
    // Such an object would be destroyed if its count fell to zero on return, so the reader leaves
    // one reference for the caller, which LibererObjetLu gives up.
    EXPECT_EQ(objet->CompteReferences(), 1);
    LibererObjetLu(objet);
  });

  // A failure after creation ends what was created.
  TBytes coupe(octets.begin(), octets.end() - 2);
  AttendreErreur<Exception>([&] { Lu(coupe, [](auto& f) { f.LireObjet(nullptr); }); }, kLectureFormateur);
  EXPECT_EQ(TPointTest::Vivants, avant);
}

TEST(Formateur, NestingDeeperThanTheLimitFailsInsteadOfExhaustingTheStack) {
  // Builds nested TERREUR objects by hand, in a loop, so that writing them needs no recursion. A
  // depth of 2 gives TERREUR, 1, TERREUR, 0, m, m: each result states how many it contains, and
  // its message comes after the nested ones.
  auto chaine = [](int profondeur) {
    return Ecrit([&](auto& f) {
      for (int i = 0; i < profondeur; ++i) {
        f.EcrireString(u"TERREUR");
        f.EcrireInteger(i + 1 < profondeur ? 1 : 0);
      }
      for (int i = 0; i < profondeur; ++i) f.EcrireString(u"m");
    });
  };
  EXPECT_EQ(Lu(chaine(kProfondeurMaxObjets), [](auto& f) {
              RefPtr<IResultat> r = QueryRef<IResultat>(f.LireObjetInterface(nullptr));
              ASSERT_TRUE(r);
              // The outermost result is not in its own list, hence one less than the depth.
              EXPECT_EQ(r->GetTousLesResultats().size(), static_cast<size_t>(kProfondeurMaxObjets - 1));
            }),
            0);
  // The bytes are complete, so this error comes from the depth and not from a stream that is too
  // short.
  AttendreErreur<Exception>([&] { Lu(chaine(100000), [](auto& f) { f.LireObjetInterface(nullptr); }); }, kLectureFormateur);
}

TEST(Formateur, TheContextAndTheHelperAreTheFormattersOwn) {
  // No stream is needed, since nothing here reads or writes a value.
  TBinaryFormatter f(nullptr, nullptr, false);
  EXPECT_FALSE(f.GetContexteSerialisation());
  RefPtr<TContexteSerialisation> contexte = New<TContexteSerialisation>();
  f.SetContexteSerialisation(contexte.get());
  EXPECT_EQ(f.GetContexteSerialisation().get(), static_cast<IContexteSerialisation*>(contexte.get()));
  f.SetContexteSerialisation(nullptr);
  EXPECT_FALSE(f.GetContexteSerialisation());
  // Two calls return the same helper, so it is not made anew each time.
  EXPECT_EQ(f.GetMethodesParametrees(), f.GetMethodesParametrees());
  f.SetEncodage(TEncoding::ANSI());
  EXPECT_EQ(f.GetEncodage(), TEncoding::ANSI());
}

TEST(Formateur, SetRangesFollowTheStoredLayout) {
  struct Cas {
    int min, max, base, octets, bas, haut;
  };
  // Base is the minimum rounded down to a multiple of 8, and the masks mark the bits outside the
  // range in the first and last bytes. For 9 to 20 the two bytes cover 8 to 23: 0x01 is the bit of
  // 8, and 0xE0 the bits of 21, 22 and 23.
  for (const Cas& c : {Cas{0, 7, 0, 1, 0x00, 0x00}, Cas{0, 10, 0, 2, 0x00, 0xF8}, Cas{9, 20, 8, 2, 0x01, 0xE0},
                       Cas{0, 255, 0, 32, 0x00, 0x00}, Cas{3, 4, 0, 1, 0x07, 0xE0}}) {
    TypePlageEnsemble p = PlageEnsemble(c.min, c.max);
    EXPECT_EQ(p.Base, c.base);
    EXPECT_EQ(p.NombreOctets, c.octets);
    EXPECT_EQ(p.MasqueBas, c.bas);
    EXPECT_EQ(p.MasqueHaut, c.haut);
  }
  // With base 8, 0x03 holds 8 and 9, and only 9 is in range, which leaves 0x02. The second byte
  // covers 16 to 23 and keeps 16 to 20, which is 0x1F.
  uint8_t octets[2] = {0x03, 0xFF};
  TypePlageEnsemble p = PlageEnsemble(9, 20);
  EXPECT_TRUE(BitsHorsPlage(octets, p));
  EffacerBitsHorsPlage(octets, p);
  EXPECT_EQ(octets[0], 0x02);
  EXPECT_EQ(octets[1], 0x1F);
  EXPECT_FALSE(BitsHorsPlage(octets, p));
}

}  // namespace
