/*
 * Checks the run-time descriptions that TypeInfo<T>() returns for basic types, enumerations,
 * records, arrays and sets. The NV_ macros declare the sample types at namespace scope, and the
 * tests read back names, sizes, bounds, offsets and attributes. Descriptions are compared by
 * address, so a type must give the same one wherever it is reached from, be it directly, as a
 * field's type or as an array's index type. Expected sizes and bit patterns are written out as
 * numbers, so a change of layout shows up here.
 */
#include <gtest/gtest.h>

#include "platform/core/TypeInfo.h"
#include "tests/support/TestSupport.h"

// Values run from 0 for jtLundi to 4 for jtVendredi; the array sizes, bounds and set bits expected
// below follow from this order.
NV_ENUM(TypeJourTest, jtLundi, jtMardi, jtMercredi, jtJeudi, jtVendredi);

struct TypeAdresseTest {
  NV_FIELDS(TypeAdresseTest,
    (Rue, String),
    (CodePostal, int32_t))
};

// Mixes a plain, a record, an enumeration and an array field. The one-byte Age comes first, so the
// offset of Adresse depends on alignment and is compared with offsetof.
struct TypePersonneTest {
  NV_FIELDS(TypePersonneTest,
    (Age, uint8_t),
    (Adresse, TypeAdresseTest),
    (Jour, TypeJourTest),
    (Heures, TEnumArray<TypeJourTest, int32_t>))
};

TEST(TypeInfo, BasicTypesCarryTheSystemsNamesKindsAndRanges) {
  struct Case { const TTypeInfo* t; TTypeKind kind; const char16_t* name; int size; };
  const Case cases[] = {
      {TypeInfo<bool>(), tkEnumeration, u"Boolean", 1}, {TypeInfo<uint8_t>(), tkInteger, u"Byte", 1},
      {TypeInfo<int16_t>(), tkInteger, u"SmallInt", 2}, {TypeInfo<uint32_t>(), tkInteger, u"Cardinal", 4},
      {TypeInfo<int64_t>(), tkInt64, u"Int64", 8},      {TypeInfo<double>(), tkFloat, u"Double", 8},
      {TypeInfo<TDateTime>(), tkFloat, u"TDateTime", 8}, {TypeInfo<String>(), tkUString, u"string", sizeof(String)},
      {TypeInfo<char16_t>(), tkWChar, u"Char", 2},      {TypeInfo<GUID>(), tkRecord, u"TGUID", 16},
      {TypeInfo<std::vector<uint8_t>>(), tkDynArray, u"TBytes", sizeof(std::vector<uint8_t>)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.t->Kind, c.kind) << ToUtf8(c.name);
    EXPECT_EQ(c.t->Name, c.name);
    EXPECT_EQ(c.t->Size, c.size) << ToUtf8(c.name);
  }
  // Both are eight-byte floats of the same kind, yet each has its own description, so a date can
  // be told from a number.
  EXPECT_NE(TypeInfo<double>(), TypeInfo<TDateTime>());
  // MaxValue is signed, so the highest uint32_t, 0xFFFFFFFF, reads as -1.
  EXPECT_EQ(TypeInfo<uint32_t>()->MaxValue, -1);
  EXPECT_EQ(TypeInfo<uint64_t>()->MinInt64, 0);
  EXPECT_EQ(String(NomTypeKind(tkRecord)), u"tkRecord");
}

TEST(TypeInfo, EnumerationsKnowTheirValueNames) {
  const TTypeInfo* t = TypeInfo<TypeJourTest>();
  EXPECT_EQ(t->Kind, tkEnumeration);
  EXPECT_EQ(t->Name, u"TypeJourTest");
  EXPECT_EQ(t->Size, 1);
  EXPECT_EQ(t->MaxValue, 4);
  EXPECT_EQ(t->NomValeur(jtMercredi), u"jtMercredi");
  // A value without a name is given as its number in text.
  EXPECT_EQ(t->NomValeur(9), u"9");
  int32_t v = -1;
  // Names are matched without regard to case; an unknown one returns false.
  EXPECT_TRUE(t->ValeurDeNom(u"JTJEUDI", v));
  EXPECT_EQ(v, jtJeudi);
  EXPECT_FALSE(t->ValeurDeNom(u"jtSamedi", v));
}

TEST(TypeInfo, RecordsListTheirFieldsWithOffsets) {
  const TTypeInfo* t = TypeInfo<TypePersonneTest>();
  ASSERT_EQ(t->Kind, tkRecord);
  ASSERT_EQ(t->Fields.size(), 4u);
  EXPECT_EQ(String(t->Fields[1].Name), u"Adresse");
  EXPECT_EQ(t->Fields[1].Offset, static_cast<int32_t>(offsetof(TypePersonneTest, Adresse)));
  const TTypeInfo* adresse = t->Fields[1].Type();
  EXPECT_EQ(adresse, TypeInfo<TypeAdresseTest>());
  EXPECT_EQ(String(adresse->Fields[1].Name), u"CodePostal");
  const TTypeInfo* heures = t->Fields[3].Type();
  EXPECT_EQ(heures->Kind, tkArray);
  // One element for each value of the index enumeration, jtLundi to jtVendredi.
  EXPECT_EQ(heures->ElemCount, 5);
  EXPECT_EQ(heures->IndexType(), TypeInfo<TypeJourTest>());
  TypePersonneTest p;
  p.Heures[jtMardi] = 7;
  // Indexing by jtMardi, whose value is 1, reaches the second stored item.
  EXPECT_EQ(p.Heures.Items[1], 7);
  EXPECT_EQ(p.Age, 0);  // fields are value-initialised
}

TEST(TypeInfo, SetsHaveTheSystemsSizesAndBitLayout) {
  EXPECT_EQ((sizeof(TSet<uint8_t, 0, 7>)), 1u);
  EXPECT_EQ((sizeof(TSet<uint8_t, 0, 15>)), 2u);
  // Members 0 to 20 need 21 bits, thus three bytes, which are rounded up to four.
  EXPECT_EQ((sizeof(TSet<uint8_t, 0, 20>)), 4u);
  EXPECT_EQ((sizeof(TSet<uint8_t, 0, 255>)), 32u);
  TSet<uint8_t, 0, 10> s{1, 3};
  // Member n is bit n % 8 of its byte: 1 and 3 give 0x02 + 0x08 = 0x0A.
  EXPECT_EQ(s.Bytes()[0], 0x0A);
  EXPECT_EQ(s.Bytes()[1], 0x00);
  TSet<uint8_t, 9, 20> high{9};
  EXPECT_EQ(high.Bytes()[0], 0x02);  // the bit string starts at 8, below the lowest member
  // Counted from 8, member 20 is bit 12, so two bytes are enough.
  EXPECT_EQ(sizeof(high), 2u);
  TSet<TypeJourTest> jours{jtLundi, jtJeudi};
  EXPECT_TRUE(jours.Contains(jtJeudi));
  EXPECT_EQ(jours + TSet<TypeJourTest>{jtMardi}, (TSet<TypeJourTest>{jtLundi, jtMardi, jtJeudi}));
  const TTypeInfo* t = TypeInfo<TSet<uint8_t, 0, 10>>();
  EXPECT_EQ(t->Kind, tkSet);
  // The element type carries the set's own bounds, not the 255 of uint8_t, and the name is built
  // from them.
  EXPECT_EQ(t->ElemType()->MaxValue, 10);
  EXPECT_EQ(t->Name, u"set of 0..10");
}

// Without bounds the set spans the whole enumeration; the next one gives its own, 0 to 20.
NV_SET(TypeJoursTest, TypeJourTest);
NV_SET(TypePetitsTest, uint8_t, 0, 20);

struct TypeAgendaTest {
  NV_FIELDS(TypeAgendaTest, (Ouverts, TypeJoursTest), (Rang, int32_t))
};

// A named set type is described under its own name, with the bytes and the
// operations of the plain set it stands for.
TEST(TypeInfo, NamedSetTypesCarryTheirDeclaredName) {
  struct Cas {
    const TTypeInfo* t;
    const char16_t* nom;
    int taille;
    int max;
  } cas[] = {{TypeInfo<TypeJoursTest>(), u"TypeJoursTest", 1, jtVendredi},
             {TypeInfo<TypePetitsTest>(), u"TypePetitsTest", 4, 20}};
  for (const Cas& c : cas) {
    EXPECT_EQ(c.t->Kind, tkSet);
    EXPECT_EQ(c.t->Name, c.nom);
    EXPECT_EQ(c.t->Size, c.taille);
    EXPECT_EQ(c.t->ElemType()->MaxValue, c.max);
  }
  // The named set and the plain one share size and layout but have separate descriptions.
  EXPECT_NE(TypeInfo<TypeJoursTest>(), TypeInfo<TSet<TypeJourTest>>());
  EXPECT_EQ(TypeInfo<TSet<TypeJourTest>>()->Name, u"set of TypeJourTest");  // the plain set keeps its name
  EXPECT_EQ(sizeof(TypeJoursTest), sizeof(TSet<TypeJourTest>));

  TypeJoursTest jours{jtLundi, jtJeudi};
  // Adding a plain set to a named one gives a result that can be assigned back to the named type.
  jours = jours + TSet<TypeJourTest>{jtMardi};
  EXPECT_EQ(jours, (TypeJoursTest{jtLundi, jtMardi, jtJeudi}));
  // Members 0, 1 and 3 give 0x01 + 0x02 + 0x08 = 0x0B.
  EXPECT_EQ(jours.Bytes()[0], 0x0B);
  jours.Exclude(jtLundi);
  EXPECT_FALSE(jours.Contains(jtLundi));
  TypePetitsTest petits{};
  petits.Include(uint8_t{17});
  EXPECT_TRUE(petits.Contains(17));

  // A record holding one finds it under its name too.
  const TTypeInfo* agenda = TypeInfo<TypeAgendaTest>();
  ASSERT_EQ(agenda->Fields.size(), 2u);
  EXPECT_EQ(agenda->Fields[0].Type(), TypeInfo<TypeJoursTest>());
  // Ouverts takes one byte, then three bytes of padding bring the int32_t to its four-byte
  // alignment.
  EXPECT_EQ(agenda->Fields[1].Offset, 4u);
}

namespace essai {
class TAttributTest : public TCustomAttribute {};
// Attached by address, so it has to live as long as the descriptions do; at namespace scope it
// lasts for the whole program.
const TAttributTest kAttribut;

NV_ENUM(TypeCouleurEssai, ceRouge, ceVert);
struct TypePointEssai {
  NV_FIELDS(TypePointEssai, (X, int32_t), (Y, int32_t))
};
// Attributes may follow the definition, in the type's namespace.
NV_TYPE_ATTRIBUTES(TypePointEssai, &kAttribut);
NV_TYPE_ATTRIBUTES(TypeCouleurEssai, &kAttribut);
}  // namespace essai

TEST(TypeInfo, DeclarationsWorkInNamespacesWithAttributesAfterTheDefinition) {
  EXPECT_EQ(EnumRange<essai::TypeCouleurEssai>::Max, 1);
  EXPECT_EQ(TypeInfo<essai::TypeCouleurEssai>()->NomValeur(essai::ceVert), u"ceVert");
  // The lookup goes by attribute class and returns the very object attached, or null for a type
  // that carries none, as TypeAdresseTest shows.
  EXPECT_EQ(TypeInfo<essai::TypePointEssai>()->Attribut<essai::TAttributTest>(), &essai::kAttribut);
  EXPECT_EQ(TypeInfo<essai::TypeCouleurEssai>()->Attribut<essai::TAttributTest>(), &essai::kAttribut);
  EXPECT_EQ(TypeInfo<TypeAdresseTest>()->Attribut<essai::TAttributTest>(), nullptr);
}
