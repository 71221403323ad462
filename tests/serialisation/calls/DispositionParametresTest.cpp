// Automatic service descriptions and their frame numbers: serializers and
// declared modes chosen from the declarations, then the Windows x64 numbers
// (offsets, stack size, SSE mask) that older peers read from descriptions.
#include <gtest/gtest.h>

#include <cstring>

#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "tests/serialisation/ServiceEssaiEtendu.h"
#include "tests/support/TestSupport.h"

namespace {

// Ten members need ten bits, one more byte than eight would take, so a set of this enumeration is
// described as two raw bytes.
NV_ENUM(TypeDixEssai, deUn, deDeux, deTrois, deQuatre, deCinq, deSix, deSept, deHuit, deNeuf, deDix);

#pragma pack(push, 1)
// Packing to 1 puts Entier at offset 1 instead of 4, for a size of 1 + 4 = 5 bytes. The serializer
// has to recognise this layout and mark the record Compacte.
struct TypeCompacteEssai {
  NV_FIELDS(TypeCompacteEssai, (Petit, int8_t), (Entier, int32_t))
};
#pragma pack(pop)

// The string between two integers makes the described and the real layouts comparable. Described
// with 8 bytes for S, A is at 0, S at 8 and B at 16; B ends at 20, which rounds up to 24 for the
// alignment of 8.
struct TypeEntreDeuxEntiersEssai {
  NV_FIELDS(TypeEntreDeuxEntiersEssai, (A, int32_t), (S, String), (B, int32_t))
};

// The String sits under two levels of dynamic array, so a check for forbidden types finds it only
// if it goes through both levels.
struct TypeAvecTableauxEssai {
  NV_FIELDS(TypeAvecTableauxEssai, (Nombre, int32_t), (Noms, std::vector<std::vector<String>>))
};

// Folds a set of modes into one byte, so that two sets are compared by a plain EXPECT_EQ, which
// prints the numbers when they differ.
uint8_t Octet(const TypeModesParametre& m) { return OctetDesModes(m); }
// Takes a braced list, so that expected modes can be written in place and go through the same
// conversion as the actual ones.
uint8_t Octet(std::initializer_list<TypeModeParametre> m) { return OctetDesModes(TypeModesParametre(m)); }

// Describes IServiceEssai from the type information of its declaration. Parameter indices in the
// tests count the result, when there is one, as parameter 0, so the first declared argument is
// then at index 1.
RefPtr<TInfoServiceInvocableAuto> DescriptionEssai() {
  return TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IServiceEssai>::TypeInterface());
}

// One operation of a hand-written interface description.
RefPtr<TInfoServiceInvocableAuto> Operation(TTypeInfoRef resultat, std::vector<TInfoTypeParametre> parametres) {
  // The methods of IInterface come first in a description, which is why the callers find this
  // single operation at index 3. A null resultat describes an operation without a result, and its
  // arguments then start at index 0.
  TInfoTypeInterface type{"{0D1C2B3A-4958-4776-8594-A3B2C1D0E9F8}"_guid, u"IEssaiMain", {}};
  type.Methodes.push_back(TInfoTypeMethode{u"Operation", resultat, std::move(parametres)});
  return TInfoServiceInvocableAuto::Create(type);
}

}  // namespace

// Uses the extended interface to check that the inherited operations keep their places and that
// Compter, added by the child, comes last. Calls travel as an index, so a change in this order
// would send them to another method.
TEST(DispositionParametres, ServiceTakesTheInterfacesIdentityAndTableOrder) {
  RefPtr<TInfoServiceInvocableAuto> info =
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IServiceEssaiEtendu>::TypeInterface());
  EXPECT_EQ(info->GetGuidService(), IServiceEssaiEtendu::IID);
  EXPECT_EQ(info->GetNomService(), u"IServiceEssaiEtendu");
  ASSERT_EQ(info->GetNombreMethodes(), TInterfaceDistante<IServiceEssaiEtendu>::NombreMethodes);
  const char16_t* noms[] = {u"QueryInterface", u"_AddRef", u"_Release", u"Vider",  u"Somme", u"Decrire",
                            u"Echanger",       u"Doubler", u"Relayer",  u"Mettre", u"Compter"};
  // The bound is the description's own count. The assertion above ends the test if that count
  // differs from the interface's, before the table of names is indexed.
  for (int32_t i = 0; i < info->GetNombreMethodes(); ++i) EXPECT_EQ(info->GetMethode(i)->Nom, noms[i]) << i;
  // QueryInterface, _AddRef and _Release are described without parameters, but they still occupy
  // indices 0 to 2, so Vider stays at 3.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(info->GetMethode(i)->GetNombreParametres(), 0);
  // A result is described as a parameter named Result, placed before the declared arguments.
  EXPECT_EQ(info->GetMethodeParNom(u"Compter")->GetParametre(0)->Nom, u"Result");
}

// Covers one method of IInterface and one operation of the service, since both must fall back to
// the same frame.
TEST(DispositionParametres, MethodWithoutParametersTakesTheMinimalFrame) {
  RefPtr<TInfoServiceInvocableAuto> info = DescriptionEssai();
  for (const char16_t* nom : {u"_AddRef", u"Vider"}) {
    TInfoMethodeServiceInvocable* m = info->GetMethodeParNom(nom);
    EXPECT_EQ(m->GetNombreParametres(), 0) << ToUtf8(nom);
    // Windows x64 reserves home space for four register arguments, 4 * 8 = 32 bytes, even when a
    // call passes fewer.
    EXPECT_EQ(m->TaillePile, 32) << ToUtf8(nom);
    EXPECT_EQ(m->MasqueSse, 0) << ToUtf8(nom);
    EXPECT_FALSE(m->AvecValeurRetour);
  }
}

// A string is returned through an address given by the caller, so the result takes a slot of its
// own and moves the declared arguments up by 8 bytes: 32 for the result, then 40, 48 and 56.
TEST(DispositionParametres, StringResultGoesByReferenceBeforeTheArguments) {
  RefPtr<TInfoServiceInvocableAuto> info = DescriptionEssai();
  TInfoMethodeServiceInvocable* m = info->GetMethodeParNom(u"Decrire");
  ASSERT_EQ(m->GetNombreParametres(), 4);
  TInfoParametreServiceInvocable* r = m->GetParametre(0);
  EXPECT_EQ(r->Nom, u"Result");
  EXPECT_EQ(Octet(r->ModesAPriori), Octet({mpSortant, mpParReference}));
  EXPECT_EQ(Octet(r->Modes), Octet({mpSortant, mpParReference}));
  EXPECT_EQ(r->Offset, 32);
  // This goes with the offset above: a result in the register has offset 0 and takes no slot,
  // while this one has a real place in the frame.
  EXPECT_FALSE(m->ResultatDansRegistre());
  EXPECT_EQ(m->GetParametre(1)->Nom, u"Jour");
  EXPECT_EQ(m->GetParametre(1)->Offset, 40);
  EXPECT_EQ(m->GetParametre(2)->Offset, 48);
  EXPECT_EQ(m->GetParametre(3)->Offset, 56);
  // The GUID: 16 bytes aligned on 4, sent by reference.
  EXPECT_EQ(m->GetParametre(3)->GetTaille(), 16);
  EXPECT_EQ(m->GetParametre(3)->GetAlignement(), 4);
  // At 16 bytes the constant GUID does not fit in an 8-byte slot, so it keeps the reference mode
  // and its slot holds an address.
  EXPECT_EQ(Octet(m->GetParametre(3)->Modes), Octet({mpEntrant, mpParReference}));
  // The interface and four parameters make 5 * 8 = 40 bytes, rounded up to a multiple of 16. The
  // GUID's 16 bytes do not count here, because it goes by reference.
  EXPECT_EQ(m->TaillePile, 48);
}

// Windows x64 passes a floating argument in an SSE register chosen by its position. The mask tells
// which positions those are, with the interface at position 0.
TEST(DispositionParametres, FloatingArgumentsByValueFillTheSseMask) {
  RefPtr<TInfoServiceInvocableAuto> info = DescriptionEssai();
  TInfoMethodeServiceInvocable* m = info->GetMethodeParNom(u"Somme");
  // Int32, Double, Double after a Double result in the register: bits 2 and 3.
  EXPECT_EQ(m->MasqueSse, 12);
  EXPECT_TRUE(m->ResultatDansRegistre());
  // The result is listed as parameter 0 but takes no place in the frame, so A still starts at 32.
  // Its mode is output alone, without a reference.
  EXPECT_EQ(m->GetParametre(0)->Offset, 0);
  EXPECT_EQ(Octet(m->GetParametre(0)->Modes), Octet({mpSortant}));
  // The C++ methods take B and C by const reference, but the description passes the numbers
  // themselves. Described by reference, they would travel as addresses and their mask bits would
  // have to be clear.
  for (int32_t i : {2, 3}) {
    EXPECT_EQ(Octet(m->GetParametre(i)->ModesAPriori), Octet({mpEntrant})) << i;
    EXPECT_TRUE(m->GetParametre(i)->EstFlottantParValeur()) << i;
  }
  EXPECT_EQ(m->GetParametre(1)->Offset, 32);
  // A is at 32, B at 40 and C at 48: one slot each, whether the argument is an integer or a
  // floating number.
  EXPECT_EQ(m->GetParametre(3)->Offset, 48);

  // Int64 then Single: only the Single's slot (bit 3, after the result).
  EXPECT_EQ(info->GetMethodeParNom(u"Relayer")->MasqueSse, 8);
}

// Checks both sides of the rounding. The size is 8 bytes for the interface plus 8 for each
// parameter, rounded up to a multiple of 16 and at least 32.
TEST(DispositionParametres, FiveEightByteParametersRoundTheStackTo48) {
  TInfoTypeParametre p{u"P", 0x00, &TypeInfoRef<int64_t>};
  RefPtr<TInfoServiceInvocableAuto> info = Operation(nullptr, {p, p, p, p, p});
  RefPtr<TInfoServiceInvocableAuto> trois = Operation(nullptr, {p, p, p});
  RefPtr<TInfoServiceInvocableAuto> quatre = Operation(nullptr, {p, p, p, p});
  TInfoMethodeServiceInvocable* m = info->GetMethode(3);
  // 8 + 5 * 8 = 48 is already a multiple of 16, so nothing is added.
  EXPECT_EQ(m->TaillePile, 48);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(m->GetParametre(i)->Offset, 32 + 8 * i) << i;
  // Three fill the 32-byte minimum with the interface slot; four go beyond it.
  EXPECT_EQ(trois->GetMethode(3)->TaillePile, 32);
  // 8 + 4 * 8 = 40 rounds up to 48, the same size as with five parameters.
  EXPECT_EQ(quatre->GetMethode(3)->TaillePile, 48);
}

// Compares the modes taken from the declaration with those left once the frame is laid out. The
// two differ where a constant parameter declared by reference fits in a slot and ends up going by
// value.
TEST(DispositionParametres, DeclaredModesFollowThePassingFlags) {
  RefPtr<TInfoServiceInvocableAuto> info = DescriptionEssai();
  // indice counts the result as parameter 0. Relayer and Doubler return a value, so their first
  // argument is at 1; Echanger and Mettre return nothing, so theirs is at 0.
  struct Cas {
    const char16_t* methode;
    int32_t indice;
    uint8_t aPriori;
    uint8_t effectif;
  };
  const uint8_t E = Octet({mpEntrant}), ES = Octet({mpEntrant, mpSortant}),
                ESR = Octet({mpEntrant, mpSortant, mpParReference}), ER = Octet({mpEntrant, mpParReference}),
                SR = Octet({mpSortant, mpParReference});
  // A parameter the callee writes keeps its reference in both columns. The object of Mettre is
  // both input and output without a reference: it already travels as a pointer, and its changed
  // content has to come back to the caller.
  for (Cas c : {Cas{u"Echanger", 0, ESR, ESR}, Cas{u"Echanger", 1, SR, SR}, Cas{u"Mettre", 0, ES, ES},
                Cas{u"Mettre", 1, SR, SR}, Cas{u"Relayer", 1, ER, E}, Cas{u"Relayer", 2, E, E},
                Cas{u"Doubler", 1, ER, E}, Cas{u"Doubler", 2, E, E}}) {
    TInfoParametreServiceInvocable* p = info->GetMethodeParNom(c.methode)->GetParametre(c.indice);
    EXPECT_EQ(Octet(p->ModesAPriori), c.aPriori) << ToUtf8(c.methode) << " " << ToUtf8(p->Nom);
    EXPECT_EQ(Octet(p->Modes), c.effectif) << ToUtf8(c.methode) << " " << ToUtf8(p->Nom);
  }
}

// A serializer's class decides how the value is written, so each one is checked by dynamic_cast,
// which gives null for any other class.
TEST(DispositionParametres, SerializersFollowTheDeclaredTypes) {
  RefPtr<TInfoServiceInvocableAuto> info = DescriptionEssai();
  TInfoMethodeServiceInvocable* doubler = info->GetMethodeParNom(u"Doubler");
  // A constant open array of Int32: open array over a 4-byte raw, two slots.
  auto* ouvert = dynamic_cast<TSerialisateurParametreTableauOuvert*>(doubler->GetParametre(2)->Serialisateur.get());
  // Ends the test on a null cast, since the next line goes through the pointer. The other casts
  // that are used further on have the same guard.
  ASSERT_NE(ouvert, nullptr);
  EXPECT_EQ(ouvert->DescriptionElements()->GetTaille(), 4);
  EXPECT_EQ(doubler->GetParametre(2)->GetNombreEmplacements(), 2);
  // The result and Total are both vectors in C++, but they get different serializers: what tells
  // them apart is the declaration's flags, not the C++ type.
  EXPECT_NE(dynamic_cast<TSerialisateurParametreTableauDynamique*>(doubler->GetParametre(0)->Serialisateur.get()),
            nullptr);
  TInfoMethodeServiceInvocable* relayer = info->GetMethodeParNom(u"Relayer");
  auto* rappel = dynamic_cast<TSerialisateurParametreInterface*>(relayer->GetParametre(1)->Serialisateur.get());
  ASSERT_NE(rappel, nullptr);
  // The serializer has to carry the identity of the declared interface, not just know that the
  // parameter is some interface.
  EXPECT_EQ(rappel->Guid, IRappelEssai::IID);
  EXPECT_NE(dynamic_cast<TSerialisateurParametreObject*>(
                info->GetMethodeParNom(u"Mettre")->GetParametre(0)->Serialisateur.get()),
            nullptr);
  auto* adresse = dynamic_cast<TSerialisateurParametreRecord*>(
      info->GetMethodeParNom(u"Echanger")->GetParametre(2)->Serialisateur.get());
  ASSERT_NE(adresse, nullptr);
  EXPECT_FALSE(adresse->Compacte);
  // Described with a string of 8 bytes; the values found at the real offsets.
  EXPECT_EQ(adresse->GetTaille(), 16);
  EXPECT_EQ(adresse->InfoChamps.GetInfoParametre(1)->Offset, 8);
  // The description and the memory layout are kept apart. Peers see GetTaille and Offset;
  // TailleEnMemoire and OffsetEnMemoire must match the compiler's sizeof and offsetof, or values
  // would be read from the wrong place.
  EXPECT_EQ(adresse->TailleEnMemoire(), static_cast<int32_t>(sizeof(TypeAdresseEssai)));
  EXPECT_EQ(adresse->InfoChamps.GetInfoParametre(1)->OffsetEnMemoire,
            static_cast<int32_t>(offsetof(TypeAdresseEssai, CodePostal)));

  // A vector parameter of the generated table works on the caller's vector.
  ISerialisateurParametre* valeurs = doubler->GetParametre(1)->Serialisateur.get();
  std::vector<int32_t> appelant{4, -5};
  TConteneurParametre* c = valeurs->CreerConteneur(u"Valeurs");
  // The value goes into a container made by the same serializer, and the container goes back to
  // that serializer to be freed.
  valeurs->CopierValeur(&appelant, c->AdresseValeur, false);
  EXPECT_EQ(*static_cast<std::vector<int32_t>*>(c->AdresseValeur), appelant);
  valeurs->LibererConteneur(c, true);
}

TEST(DispositionParametres, SetsRecordsAndForbiddenTypes) {
  // A set of ten members: two raw bytes, by value once laid out.
  RefPtr<TInfoServiceInvocableAuto> info =
      Operation(&TypeInfoRef<bool>, {{u"Texte", 0x02, &TypeInfoRef<String>}, {u"Dix", 0x02, &TypeInfoRef<TSet<TypeDixEssai>>}});
  // The Boolean result is parameter 0 and Texte is 1, which puts the set at 2.
  TInfoMethodeServiceInvocable* m = info->GetMethode(3);
  TInfoParametreServiceInvocable* ensemble = m->GetParametre(2);
  EXPECT_EQ(ensemble->GetTaille(), 2);
  EXPECT_EQ(ensemble->GetAlignement(), 1);
  EXPECT_EQ(Octet(ensemble->ModesAPriori), Octet({mpEntrant, mpParReference, mpRegles32En64}));
  // Two bytes fit in a slot, so the layout drops both the reference and the mpRegles32En64 mode
  // that the declaration gave.
  EXPECT_EQ(Octet(ensemble->Modes), Octet({mpEntrant}));
  // A Boolean result stays in the register, by value.
  EXPECT_EQ(Octet(m->GetParametre(0)->ModesAPriori), Octet({mpSortant, mpParReference}));
  EXPECT_EQ(Octet(m->GetParametre(0)->Modes), Octet({mpSortant}));
  EXPECT_EQ(m->GetParametre(0)->Offset, 0);
  // The Boolean result takes no slot, so Texte, the first declared argument, gets the first
  // offset.
  EXPECT_EQ(m->GetParametre(1)->Offset, 32);

  // Int8 then Int32 at offset 1: a compact record.
  RefPtr<ISerialisateurParametre> compacte = SerialisateurDuType(TypeInfo<TypeCompacteEssai>());
  auto* r = dynamic_cast<TSerialisateurParametreRecord*>(compacte.get());
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->Compacte);
  // 1 + 4 = 5, with no padding at the end. With natural alignment Entier would be at 4 and the
  // size would be 8.
  EXPECT_EQ(r->GetTaille(), 5);
  EXPECT_EQ(r->InfoChamps.GetInfoParametre(1)->Offset, 1);

  // A forbidden type deep inside (a dynamic array of dynamic arrays of it).
  EXPECT_EQ(nvtest::MessageLeve([] { SerialisateurDuType(TypeInfo<TypeAvecTableauxEssai>(), {TypeInfo<String>()}); }),
            u"Type interdit dans une structure de ce genre");
  // The same record is accepted without the list of forbidden types, so the error above comes from
  // the list and not from the record.
  EXPECT_TRUE(SerialisateurDuType(TypeInfo<TypeAvecTableauxEssai>()));
  // Kinds without serializer.
  EXPECT_FALSE(SerialisateurDuType(nullptr));
}

// Writes a description to a stream, reads it into an empty one, and compares the frame numbers. It
// then passes a value from one to the other, since equal numbers alone do not prove that the
// serializers agree.
TEST(DispositionParametres, DescriptionReadBackByAPeerGivesTheSameNumbersAndValues) {
  // The serializer classes are registered before the round trip, because the reading side has
  // nothing but the stream from which to rebuild each parameter's serializer.
  RecenserSerialisateursParametres();
  RefPtr<TInfoServiceInvocableAuto> info = DescriptionEssai();
  TFluxMemoire flux;
  {
    TBinaryFormatter f(nullptr, &flux, false);
    FormatOuDefaut(ClasseFormat<TFSTout>())->SerialiserInterface(info->InterfaceDeBase(), f.CommeIFormatter());
  }
  // Writing leaves the position at the end of the stream, so it goes back to the start before the
  // read.
  flux.SetPosition(0);
  // Created empty and from the base class, with no type information: what it holds afterwards was
  // obtained through the stream.
  RefPtr<TInfoServiceInvocable> lu = TInfoServiceInvocable::Create();
  {
    TBinaryFormatter f(nullptr, &flux, false);
    FormatOuDefaut(ClasseFormat<TFSTout>())->DeserialiserInterface(lu->InterfaceDeBase(), f.CommeIFormatter());
  }
  // The loop uses the same index on both descriptions, so a different count has to end the test
  // here. The parameter counts are asserted for the same reason.
  ASSERT_EQ(lu->GetNombreMethodes(), info->GetNombreMethodes());
  for (int32_t i = 0; i < info->GetNombreMethodes(); ++i) {
    TInfoMethodeServiceInvocable* a = info->GetMethode(i);
    TInfoMethodeServiceInvocable* b = lu->GetMethode(i);
    EXPECT_EQ(b->Nom, a->Nom);
    EXPECT_EQ(b->TaillePile, a->TaillePile) << ToUtf8(a->Nom);
    EXPECT_EQ(b->MasqueSse, a->MasqueSse) << ToUtf8(a->Nom);
    ASSERT_EQ(b->GetNombreParametres(), a->GetNombreParametres());
    for (int32_t j = 0; j < a->GetNombreParametres(); ++j) {
      EXPECT_EQ(b->GetParametre(j)->Offset, a->GetParametre(j)->Offset) << ToUtf8(a->Nom) << " " << j;
      EXPECT_EQ(Octet(b->GetParametre(j)->Modes), Octet(a->GetParametre(j)->Modes)) << ToUtf8(a->Nom) << " " << j;
      EXPECT_EQ(b->GetParametre(j)->GetTaille(), a->GetParametre(j)->GetTaille()) << ToUtf8(a->Nom) << " " << j;
    }
  }

  // The peer's copy of Doubler's result (a vector of Int32) reads what ours writes.
  TInfoParametreServiceInvocable* notre = info->GetMethodeParNom(u"Doubler")->GetParametre(0);
  TInfoParametreServiceInvocable* sien = lu->GetMethodeParNom(u"Doubler")->GetParametre(0);
  std::vector<int32_t> resultat{1, -2, 3};
  TConteneurParametre* ecrit = notre->CreerConteneur();
  // The vector is copied into a container because EcrireValeur works on containers, not on the
  // caller's variable.
  notre->CopierValeur(&resultat, ecrit->AdresseValeur, false);
  TFluxMemoire valeur;
  {
    TBinaryFormatter f(nullptr, &valeur, false);
    notre->EcrireValeur(ecrit, f.CommeIFormatter(), nullptr, false);
  }
  // Our container is freed before the peer's side reads, so the values received can come only from
  // the stream.
  notre->LibererConteneur(ecrit, true);
  valeur.SetPosition(0);
  TConteneurParametre* relu = sien->CreerConteneur();
  {
    TBinaryFormatter f(nullptr, &valeur, false);
    sien->LireValeur(relu, f.CommeIFormatter(), nullptr, false);
  }
  std::vector<int32_t> recu;
  // The value is copied out before the container is freed, since it lives in the container.
  sien->CopierValeur(relu->AdresseValeur, &recu, false);
  sien->LibererConteneur(relu, true);
  EXPECT_EQ(recu, resultat);
}

// What a peer sees of strings and dynamic arrays is the size of a reference,
// 8 bytes, whatever our objects take in memory: in the modes a parameter gets
// by its size, in the frame numbers, and in record layouts.
TEST(DispositionParametres, StringsAndDynamicArraysTakeEightBytesInWhatPeersSee) {
  const uint8_t E = Octet({mpEntrant});
  // The parameter under test is followed by an Int32, whose offset shows how many bytes the first
  // one took: 40 - 32 = 8 for a string, 56 - 32 = 24 for the record.
  struct Cas {
    const char16_t* quoi;
    TInfoTypeParametre premier;
    uint8_t modes;
    int32_t offsetSuivant, taillePile;
  } cas[] = {
      {u"const string", {u"S", 0x02, &TypeInfoRef<String>}, E, 40, 32},
      {u"string", {u"S", 0x00, &TypeInfoRef<String>}, E, 40, 32},
      {u"const vector", {u"V", 0x02, &TypeInfoRef<std::vector<int32_t>>}, E, 40, 32},
      {u"vector", {u"V", 0x00, &TypeInfoRef<std::vector<String>>}, E, 40, 32},
      // A record of 24 bytes goes by value on the stack: 24 bytes, not 48.
      {u"record", {u"R", 0x00, &TypeInfoRef<TypeEntreDeuxEntiersEssai>}, E, 56, 48},
  };
  for (const Cas& c : cas) {
    RefPtr<TInfoServiceInvocableAuto> info = Operation(nullptr, {c.premier, {u"I", 0x00, &TypeInfoRef<int32_t>}});
    TInfoMethodeServiceInvocable* m = info->GetMethode(3);
    EXPECT_EQ(Octet(m->GetParametre(0)->Modes), c.modes) << ToUtf8(c.quoi);
    EXPECT_EQ(m->GetParametre(0)->Offset, 32) << ToUtf8(c.quoi);
    EXPECT_EQ(m->GetParametre(1)->Offset, c.offsetSuivant) << ToUtf8(c.quoi);
    // With a string, 8 + 8 + 8 = 24 is raised to the minimum of 32. With the record, 8 + 24 + 8 =
    // 40 is rounded up to 48.
    EXPECT_EQ(m->TaillePile, c.taillePile) << ToUtf8(c.quoi);
  }

  // The record {A: Int32; S: string; B: Int32}: 24 bytes with B at 16 in its
  // description, our own layout in memory.
  RefPtr<ISerialisateurParametre> s = SerialisateurDuType(TypeInfo<TypeEntreDeuxEntiersEssai>());
  auto* r = dynamic_cast<TSerialisateurParametreRecord*>(s.get());
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->Compacte);
  EXPECT_EQ(r->GetTaille(), 24);
  EXPECT_EQ(r->GetAlignement(), 8);
  const int32_t offsets[] = {0, 8, 16};
  // Taken from the compiler, not written as numbers, because the real size of a String belongs to
  // our library and may differ from the 8 bytes described.
  const int32_t reels[] = {static_cast<int32_t>(offsetof(TypeEntreDeuxEntiersEssai, A)),
                           static_cast<int32_t>(offsetof(TypeEntreDeuxEntiersEssai, S)),
                           static_cast<int32_t>(offsetof(TypeEntreDeuxEntiersEssai, B))};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r->InfoChamps.GetInfoParametre(i)->Offset, offsets[i]) << i;
    EXPECT_EQ(r->InfoChamps.GetInfoParametre(i)->OffsetEnMemoire, reels[i]) << i;
  }
  EXPECT_EQ(r->TailleEnMemoire(), static_cast<int32_t>(sizeof(TypeEntreDeuxEntiersEssai)));

  // Its V1 form, as an older peer reads it: Taille 24, then the members with
  // their offsets 0, 8 and 16.
  RecenserSerialisateursParametres();
  // Members are written under a format class of their own, separate from the one used for the
  // record around them.
  TypeClasseFormatSerialisation sousParametre = ClasseFormat<TFSSerialisationGeneriqueV1SousParametre>();
  TFluxMemoire ecrit;
  {
    TBinaryFormatter f(nullptr, &ecrit, false);
    ClasseFormat<TFSSerialisationGeneriqueV1>()->SerialiserInterface(r->InterfaceDeBase(), f.CommeIFormatter());
  }
  TFluxMemoire attendu;
  {
    TBinaryFormatter f(nullptr, &attendu, false);
    // The expected bytes are built by hand, item by item: the size, the number of members, then
    // each member. Building them through the V1 class itself would hide a change in that form.
    f.EcrireInteger(24);
    f.EcrireInteger(3);
    const char16_t* noms[] = {u"A", u"S", u"B"};
    for (int32_t i = 0; i < 3; ++i) {
      f.EcrireString(noms[i]);
      // These are the described offsets. If the real offsets in memory were written instead, the
      // comparison would fail wherever the two layouts differ.
      f.EcrireInteger(offsets[i]);
      f.EcrireByte(0);
      f.EcrireObjetInterface(r->InfoChamps.GetInfoParametre(i)->Serialisateur.get(), sousParametre);
      f.EcrireBoolean(false);
      f.EcrireBoolean(false);
    }
  }
  EXPECT_EQ(ecrit.Octets(), attendu.Octets());

  // The values themselves are read from and written to the real record.
  TypeEntreDeuxEntiersEssai valeur;
  // The three values differ from one another, and those of A and B show an error in offset: B read
  // from a wrong place would not give 0x01020304.
  valeur.A = -1;
  valeur.S = u"milieu";
  valeur.B = 0x01020304;
  TConteneurParametre* c = r->CreerConteneur(u"R");
  r->CopierValeur(&valeur, c->AdresseValeur, false);
  TFluxMemoire octets;
  {
    TBinaryFormatter f(nullptr, &octets, false);
    r->EcrireValeur(c, f.CommeIFormatter(), nullptr, false);
  }
  r->LibererConteneur(c, true);
  TFluxMemoire prevu;
  {
    TBinaryFormatter f(nullptr, &prevu, false);
    // The members follow one another in declaration order, without names, count or padding, so the
    // reader has to know the record's description.
    f.EcrireInteger(-1);
    f.EcrireString(u"milieu");
    f.EcrireInteger(0x01020304);
  }
  EXPECT_EQ(octets.Octets(), prevu.Octets());
  octets.SetPosition(0);
  TConteneurParametre* lu = r->CreerConteneur(u"R");
  {
    TBinaryFormatter f(nullptr, &octets, false);
    r->LireValeur(lu, f.CommeIFormatter(), nullptr, false);
  }
  TypeEntreDeuxEntiersEssai relu;
  // Copies to a fresh record at the real offsets. A described offset used by mistake would put S
  // or B in the wrong bytes whenever the layouts differ.
  r->CopierValeur(lu->AdresseValeur, &relu, false);
  r->LibererConteneur(lu, true);
  EXPECT_EQ(relu.A, -1);
  EXPECT_EQ(relu.S, u"milieu");
  EXPECT_EQ(relu.B, 0x01020304);
}

// A value narrower than its slot in a call's container (a Boolean, a byte, a
// 16-bit number) is copied to and from the caller's variable with its own
// width: the bytes beside an out parameter are the caller's.
TEST(DispositionParametres, UneValeurEtroiteNeDebordePasSurLesOctetsVoisins) {
  // valeur and apres together make 8 bytes, so a copy of a whole 8-byte slot would stay inside the
  // structure and show up as changed bytes in apres.
  struct Voisinage {
    uint8_t avant[4];
    uint8_t valeur[2];
    uint8_t apres[6];
  };
  // largeur is the number of bytes that the copy is allowed to change in the destination.
  const struct {
    const TTypeInfo* type;
    size_t largeur;
  } cas[] = {{TypeInfoSerialisable<bool>(), 1}, {TypeInfoSerialisable<uint8_t>(), 1},
             {TypeInfoSerialisable<int8_t>(), 1}, {TypeInfoSerialisable<uint16_t>(), 2},
             {TypeInfoSerialisable<int16_t>(), 2}};
  for (const auto& c : cas) {
    RefPtr<ISerialisateurParametre> s = SerialisateurDuType(c.type);
    ASSERT_TRUE(s);
    Voisinage source{}, destination{};
    // Two different fillings tell a copied byte from an untouched one: a byte copied in excess
    // would bring 2 or 0xAB where 0x5C is expected.
    std::memset(&source, 0xAB, sizeof source);
    std::memset(&destination, 0x5C, sizeof destination);
    source.valeur[0] = 1;
    source.valeur[1] = 2;
    s->CopierValeur(source.valeur, destination.valeur, false);
    EXPECT_EQ(destination.valeur[0], 1) << ToUtf8(c.type->Name);
    // For a 16-bit type the second byte is part of the value and must be copied. For a one-byte
    // type the same byte is already a neighbour and must keep its filling.
    if (c.largeur == 2) EXPECT_EQ(destination.valeur[1], 2) << ToUtf8(c.type->Name);
    else EXPECT_EQ(destination.valeur[1], 0x5C) << ToUtf8(c.type->Name);
    for (uint8_t o : destination.avant) EXPECT_EQ(o, 0x5C) << ToUtf8(c.type->Name);
    for (uint8_t o : destination.apres) EXPECT_EQ(o, 0x5C) << ToUtf8(c.type->Name);
  }
}
