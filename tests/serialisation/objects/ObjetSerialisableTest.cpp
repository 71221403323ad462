/*
 * Checks how serialisable objects are written and read under a chosen format class. A test gets
 * the format class from ClasseFormat, hands it the object's base interface with a formatter, and
 * compares the bytes produced or the value read back. The format class picks the interface the
 * object implements for that view and, where there is none, goes up to a parent format. The later
 * tests cover what this dispatch rests on: the declaration of classes, the two instantiators
 * attached to it, and the names and inheritance of the formats.
 */
#include <gtest/gtest.h>

#include "tests/serialisation/ObjetsDeTest.h"
#include "tests/serialisation/OutilsSerialisation.h"

using nvtest::AttendreErreur;
using nvtest::Ecrit;
using nvtest::Hex;
using nvtest::Lu;
using nvtest::TPointTest;
using nvtest::TSansFormatTest;

namespace {

// Derives from a serialisable class without declaring itself.
class TPointNonDeclareTest : public TPointTest {
 public:
  using TPointTest::TPointTest;
};

// Counts how often its meta-information is completed.
class TCompteDeclarationsTest : public TObjetSerialisable {
  NV_OBJET_SERIALISABLE(TCompteDeclarationsTest, TObjetSerialisable);

 public:
  explicit TCompteDeclarationsTest(bool AAvecLiberation = true) : TObjetSerialisable(AAvecLiberation) {}
  template <class T>
  static void DeclarerMetaInfo(const RefPtr<IMetaInfoClasse>& meta) {
    // Counts first, then forwards with the same T, so the parent's share of the description is
    // still completed for the derived class.
    ++Declarations;
    TObjetSerialisable::DeclarerMetaInfo<T>(meta);
  }
  // Shared by the whole process and never reset, so a total of 1 holds only while the class is
  // completed once.
  static inline int Declarations = 0;
};

// Implements the rollback view as well: each view writes its own marker.
class TRollbackTest : public TAvecInterfaces<TObjetSerialisable, IFSRollbackTransaction, IFSPersistanceParametresBase> {
  NV_OBJET_SERIALISABLE(TRollbackTest, TObjetSerialisable);

 public:
  explicit TRollbackTest(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}
  void Serialiser(IFormatter* f, TypeClasseFormatSerialisation) override { f->EcrireByte(1); }
  void SerialiserElements(IFormatter* f, TypeClasseFormatSerialisation) override { f->EcrireByte(2); }
  void DeserialiserElements(IFormatter* f, TypeClasseFormatSerialisation) override { Valeur = f->LireByte(); }
  void SerialiserRollback(IFormatter* f, TypeClasseFormatSerialisation) override { f->EcrireByte(3); }
  // Each reading view adds its own base to the byte, 0 for elements, 30 for rollback and 40 for
  // persistence, so one input byte shows which method ran.
  void DeserialiserRollback(IFormatter* f, TypeClasseFormatSerialisation) override { Valeur = 30 + f->LireByte(); }
  void DeserialiserPersistance(IFormatter* f, TypeClasseFormatSerialisation) override { Valeur = 40 + f->LireByte(); }
  int Valeur = 0;
};

TEST(ObjetSerialisable, AFormatClassChoosesTheViewAndFallsBackThroughItsParents) {
  RefPtr<TPointTest> point = New<TPointTest>();
  // With X = 5 the full view gives two integers and a nested null written as "NIL", while the
  // elements' view gives a single word, so the two byte strings cannot be confused.
  point->X = 5;
  IInterface* objet = point->InterfaceDeBase();
  struct Cas {
    TypeClasseFormatSerialisation format;
    TBytes attendu;
  };
  const Cas cas[] = {
      {ClasseFormat<TFSTout>(), Ecrit([](auto& f) { f.EcrireInteger(5); f.EcrireInteger(0); f.EcrireString(u"NIL"); })},
      {ClasseFormat<TFSElements>(), Ecrit([](auto& f) { f.EcrireWord(5); })},
      {ClasseFormat<TFSPourTrace>(), Ecrit([](auto& f) { f.EcrireString(u"point 5"); })},
      // No rollback view: the elements' view; no command-file view: everything.
      {ClasseFormat<TFSRollbackTransaction>(), Ecrit([](auto& f) { f.EcrireWord(5); })},
      {ClasseFormat<TFSPersistanceParametresBase>(), Ecrit([](auto& f) { f.EcrireWord(5); })},
      {ClasseFormat<TFSFichierCommandes>(), Ecrit([](auto& f) { f.EcrireInteger(5); f.EcrireInteger(0); f.EcrireString(u"NIL"); })},
      {ClasseFormat<TFSSerialisationGeneriqueV1SousParametre>(),
       Ecrit([](auto& f) { f.EcrireInteger(5); f.EcrireInteger(0); f.EcrireString(u"NIL"); })},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.format->Nom()));
    // The formatter starts on an empty stream for each case, so the bytes compared belong to this
    // format alone.
    TBytes octets = Ecrit([&](TBinaryFormatter& f) { c.format->SerialiserInterface(objet, f.CommeIFormatter()); });
    EXPECT_EQ(Hex(octets), Hex(c.attendu));
    // The object is handed the class asked, to pass on to nested objects.
    EXPECT_EQ(point->FormatRecu, c.format);
  }
}

TEST(ObjetSerialisable, EachReadingViewFindsItsOwnOperation) {
  RefPtr<TRollbackTest> objet = New<TRollbackTest>();
  struct Cas {
    TypeClasseFormatSerialisation format;
    int lu;
  };
  // The same object serves all three cases. Valeur is overwritten by each read, and the expected
  // numbers differ, so a value left by the previous case cannot pass for a correct one.
  for (const Cas& c : {Cas{ClasseFormat<TFSElements>(), 7}, Cas{ClasseFormat<TFSRollbackTransaction>(), 37},
                       Cas{ClasseFormat<TFSPersistanceParametresBase>(), 47}}) {
    SCOPED_TRACE(ToUtf8(c.format->Nom()));
    Lu(nvtest::Octets({7}), [&](TBinaryFormatter& f) { c.format->DeserialiserInterface(objet->InterfaceDeBase(), f.CommeIFormatter()); });
    EXPECT_EQ(objet->Valeur, c.lu);
  }
  // The class has no persistence writer, so that format falls back to SerialiserElements and gives
  // 2. The rollback format finds its own writer and gives 3.
  EXPECT_EQ(Hex(Ecrit([&](TBinaryFormatter& f) {
              ClasseFormat<TFSPersistanceParametresBase>()->SerialiserInterface(objet->InterfaceDeBase(), f.CommeIFormatter());
              ClasseFormat<TFSRollbackTransaction>()->SerialiserInterface(objet->InterfaceDeBase(), f.CommeIFormatter());
            })),
            Hex(nvtest::Octets({2, 3})));
}

TEST(ObjetSerialisable, TraceDumpsAreNeverReadBack) {
  RefPtr<TPointTest> point = New<TPointTest>();
  point->X = 9;
  TBytes octets = nvtest::Octets({1, 0, 0, 0});
  // Lu returns the number of bytes left unread. All 4 remain, although they would make a valid
  // integer 1, and X keeps its 9.
  EXPECT_EQ(Lu(octets, [&](TBinaryFormatter& f) {
              ClasseFormat<TFSPourTrace>()->DeserialiserInterface(point->InterfaceDeBase(), f.CommeIFormatter());
            }),
            4);
  EXPECT_EQ(point->X, 9);
}

TEST(ObjetSerialisable, AnObjectWithoutItsFormatInterfaceIsRefusedNotSkipped) {
  RefPtr<TSansFormatTest> sans = New<TSansFormatTest>();
  TFluxMemoire flux;
  TBinaryFormatter f(nullptr, &flux, false);
  AttendreErreur<Exception>([&] { f.EcrireObjetInterface(sans->InterfaceDeBase(), ClasseFormat<TFSElements>()); },
                            u"Un objet de classe TSansFormatTest ne sait pas se sérialiser au format TFSElements");
  // On reading, the next value is not taken for the object's data.
  RecenserClasse<TSansFormatTest>();
  // The class must be registered by name first, otherwise reading would stop at the unknown name
  // and not at the missing format. The integer 12 is what could be mistaken for the object's data.
  // A null format reads as TFSTout, as the expected message shows.
  TBytes octets = Ecrit([](auto& g) {
    g.EcrireString(u"TSANSFORMATTEST");
    g.EcrireInteger(12);
  });
  AttendreErreur<Exception>([&] { Lu(octets, [](auto& g) { g.LireObjetInterface(nullptr); }); },
                            u"Un objet de classe TSansFormatTest ne sait pas se sérialiser au format TFSTout");
  // A null object is nothing to write, under any format.
  const int64_t taille = flux.Size();
  ClasseFormat<TFSTout>()->SerialiserObjet(nullptr, f.CommeIFormatter());
  EXPECT_EQ(flux.Size(), taille);
}

TEST(ObjetSerialisable, AClassThatDoesNotDeclareItselfCannotPassForItsParent) {
  // The parent is declared beforehand, so a usable description exists that the derived object
  // could wrongly be written under. The error must name the object's real class.
  DeclarerClasseSerialisable<TPointTest>();
  RefPtr<TPointNonDeclareTest> objet = New<TPointNonDeclareTest>();
  TFluxMemoire flux;
  TBinaryFormatter f(nullptr, &flux, false);
  AttendreErreur<Exception>(
      [&] { f.EcrireObjet(objet.get(), nullptr); },
      u"Erreur interne : la classe TPointNonDeclareTest ne se déclare pas comme objet sérialisable.");
}

TEST(ObjetSerialisable, DeclaringAClassAttachesBothInstantiatorsOnce) {
  RefPtr<IMetaInfoClasse> meta = DeclarerClasseSerialisable<TCompteDeclarationsTest>();
  // The second call must find the existing description; completing it again would bring
  // Declarations to 2.
  DeclarerClasseSerialisable<TCompteDeclarationsTest>();
  RefPtr<TCompteDeclarationsTest> objet = New<TCompteDeclarationsTest>();
  EXPECT_EQ(objet->GetMetaInfoClasse(), meta);
  EXPECT_EQ(TCompteDeclarationsTest::Declarations, 1);
  EXPECT_EQ(meta->GetNom(), u"TCOMPTEDECLARATIONSTEST");
  EXPECT_EQ(meta->GetMetaInfoClasseParent()->GetNom(), u"TOBJETSERIALISABLE");

  RefPtr<IInstanciateur> instanciateur = QueryRef<IInstanciateur>(meta);
  RefPtr<IInstanciateurObjetSerialisable> parObjet = QueryRef<IInstanciateurObjetSerialisable>(meta);
  ASSERT_TRUE(instanciateur);
  ASSERT_TRUE(parObjet);
  // Instancier returns a plain pointer to an object that does not free itself when its count
  // reaches zero, so it has to be released by hand with Free.
  auto* lu = dynamic_cast<TCompteDeclarationsTest*>(instanciateur->Instancier());
  ASSERT_NE(lu, nullptr);
  EXPECT_FALSE(lu->LibereAZero());
  lu->Free();
  TObjetSerialisable* libre = parObjet->InstancierObjet(true);
  EXPECT_TRUE(libre->LibereAZero());
  // This object frees itself at zero, so the RefPtr takes a reference and its release at the end
  // of the test destroys the object. Calling Free as well would destroy it twice.
  RefPtr<IInterface> garde(libre->InterfaceDeBase());
}

TEST(ObjetSerialisable, FormatInterfacesAreKnownByTheirNames) {
  for (auto [nom, guid] : {std::pair{u"IFSTout", IFSTout::IID}, std::pair{u"IFSElements", IFSElements::IID},
                           std::pair{u"IInstanciateurObjetSerialisable", IInstanciateurObjetSerialisable::IID}}) {
    // The name must lead to a description that also answers ICacheGuid with the same identifier as
    // the interface's IID.
    RefPtr<IMetaInfo> meta = TSingletonMetaInfo::GetMetaInfoParNom(nom);
    ASSERT_TRUE(meta) << ToUtf8(nom);
    EXPECT_EQ(QueryRef<ICacheGuid>(meta)->GetGuid(), guid);
  }
}

TEST(ObjetSerialisable, FormatClassesAreSingleClassObjects) {
  // One object per format class is what allows formats to be compared by pointer, as the
  // FormatRecu check above does.
  EXPECT_EQ(ClasseFormat<TFSElements>(), ClasseFormat<TFSElements>());
  EXPECT_EQ(ClasseFormat<TFSElements>()->Nom(), u"TFSElements");
  EXPECT_TRUE(ClasseFormat<TFSRollbackTransaction>()->HeriteDe<TFSElements>());
  // Inheritance only goes upwards: the trace format is a kind of TFSTout, but TFSTout is not a
  // trace format.
  EXPECT_TRUE(ClasseFormat<TFSPourTrace>()->HeriteDe<TFSTout>());
  EXPECT_FALSE(ClasseFormat<TFSTout>()->HeriteDe<TFSPourTrace>());
  EXPECT_EQ(FormatOuDefaut(nullptr), ClasseFormat<TFSTout>());
}

}  // namespace
