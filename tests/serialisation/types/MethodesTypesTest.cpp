// The per-type methods classes: empty values, their bytes through the binary
// formatter, and their meta-information names.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/texts/Encodages.h"
#include "foundation/objects/MetaInfo.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/types/MethodesTypes.h"
#include "tests/support/TestSupport.h"

namespace {

// Writes `valeur` with M, checks the bytes, reads them back with M.
template <class M>
void AllerRetour(const typename M::TypeValeur& valeur, const TBytes& attendu) {
  // M must provide TypeValeur, Serialiser and Deserialiser, and its values must be comparable with
  // ==. Writing and reading use separate streams, so reading starts at the first byte.
  TFluxMemoire flux;
  {
    // The inner scope destroys the writing formatter before the bytes are examined, so the check
    // sees its finished output.
    TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
    M::Serialiser(valeur, static_cast<TCustomFormateur*>(&formateur));
  }
  EXPECT_EQ(flux.Octets(), attendu);
  TFluxMemoire lecture(flux.Octets());
  TBinaryFormatter formateur(TEncoding::UTF8(), &lecture, false);
  EXPECT_EQ(M::Deserialiser(static_cast<TCustomFormateur*>(&formateur)), valeur);
  // The value alone could match after a partial read; an empty remainder proves that both
  // directions agree on the length.
  EXPECT_EQ(lecture.Restant(), 0);
}

TEST(MethodesTypes, EcriventEtRelisentChaqueType) {
  AllerRetour<TMethodesBooleen>(true, {1});
  AllerRetour<TMethodesByte>(200, {200, 0, 0, 0});  // a byte travels as an Integer
  // A four-byte length comes first, then the raw bytes.
  AllerRetour<TMethodesBytes>({1, 2, 3}, {3, 0, 0, 0, 1, 2, 3});
  AllerRetour<TMethodesCardinal>(0xFFFFFFFEu, {0xFE, 0xFF, 0xFF, 0xFF});
  AllerRetour<TMethodesDateTime>(TDateTime(1.5), {0, 0, 0, 0, 0, 0, 0xF8, 0x3F});
  AllerRetour<TMethodesDouble>(-2.0, {0, 0, 0, 0, 0, 0, 0, 0xC0});
  AllerRetour<TMethodesInt64>(-2, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  AllerRetour<TMethodesInteger>(-2, {0xFE, 0xFF, 0xFF, 0xFF});
  // The prefix 2 counts elements, not bytes; each element then takes four bytes.
  AllerRetour<TMethodesIntegerDynArray>({7, -1}, {2, 0, 0, 0, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  // The prefix counts UTF-8 bytes, not characters: é is one character but is announced as 2.
  AllerRetour<TMethodesString>(u"é", {2, 0, 0, 0, 0xC3, 0xA9});

  // A byte read from a wider Integer keeps its low 8 bits.
  TFluxMemoire flux(TBytes{0x2C, 0x01, 0, 0});
  // The bytes form 0x012C, which is 300; 300 - 256 leaves 44.
  TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
  EXPECT_EQ(TMethodesByte::Deserialiser(static_cast<TCustomFormateur*>(&formateur)), 44);
}

TEST(MethodesTypes, ViderDonneLaValeurVide) {
  // Each variable starts with a value that is not empty, so a Vider that did nothing would be
  // noticed.
  bool b = true;
  TMethodesBooleen::Vider(b);
  EXPECT_FALSE(b);
  uint8_t o = 9;
  TMethodesByte::Vider(o);
  EXPECT_EQ(o, 0);
  std::vector<uint8_t> octets{1};
  TMethodesBytes::Vider(octets);
  EXPECT_TRUE(octets.empty());
  TDateTime d = 3.0;
  TMethodesDateTime::Vider(d);
  EXPECT_EQ(static_cast<double>(d), 0.0);
  std::vector<int32_t> entiers{1};
  TMethodesIntegerDynArray::Vider(entiers, true);
  EXPECT_TRUE(entiers.empty());
  String s = u"x";
  TMethodesString::Vider(s);
  EXPECT_TRUE(s.empty());
}

GUID GuidDe(const RefPtr<IMetaInfo>& meta) {
  // The GUID is reached through a separate interface. Metadata that does not offer it yields
  // GUID{}, so callers can compare without testing for null.
  auto cache = QueryRef<ICacheGuid>(meta);
  return cache ? cache->GetGuid() : GUID{};
}

TEST(MethodesTypes, ChaqueNomTrouveUnSeulType) {
  // Registration has to come before the lookups by name. The second call verifies that repeating
  // it neither fails nor rebinds a name.
  RecenserMethodesTypes();
  RecenserMethodesTypes();  // repeated: nothing changes
  struct Cas {
    // Several names may lead to one type: the four from CARDINAL to UINT32 share a GUID, as do
    // DOUBLE and REAL.
    const char16_t* nom;
    GUID guid;
  } cas[] = {
      {u"BOOLEAN", "{D5381AE6-CC50-4DE4-A078-91796D74706F}"_guid},
      {u"BYTE", "{40AAC242-CA51-4E20-A92A-2B46AC8CCF5E}"_guid},
      {u"TBYTES", "{CF6E2D22-3BF4-4CC6-8AF9-BBE5E0682370}"_guid},
      {u"TByteDynArray", "{CF6E2D22-3BF4-4CC6-8AF9-BBE5E0682370}"_guid},
      {u"CARDINAL", "{D4B4E294-DF27-413D-9616-D75D69765B60}"_guid},
      {u"LONGWORD", "{D4B4E294-DF27-413D-9616-D75D69765B60}"_guid},
      {u"LONGCARD", "{D4B4E294-DF27-413D-9616-D75D69765B60}"_guid},
      {u"UINT32", "{D4B4E294-DF27-413D-9616-D75D69765B60}"_guid},
      {u"TDateTime", "{C975B4F3-007D-4FC7-BC86-0EF14028FD5D}"_guid},
      {u"DOUBLE", "{D7216D02-09B3-4B38-9C83-F7435A77B025}"_guid},
      {u"REAL", "{D7216D02-09B3-4B38-9C83-F7435A77B025}"_guid},
      {u"INT64", "{D15B85B0-D6DE-4430-BC7C-300B6B69116C}"_guid},
      // Integer's names stay Integer's once Byte is declared too.
      {u"INTEGER", "{E1964C5D-A1DE-4C43-B074-B4E5071FCDA2}"_guid},
      {u"LONGINT", "{E1964C5D-A1DE-4C43-B074-B4E5071FCDA2}"_guid},
      {u"TINTEGERDYNARRAY", "{E60715E5-D9CB-49C8-804A-4D3EEBEE38BE}"_guid},
      {u"STRING", "{D1A6AC12-502B-45F7-ACB9-66CBE41680B7}"_guid},
  };
  for (const Cas& c : cas) {
    RefPtr<IMetaInfo> meta = TSingletonMetaInfo::GetMetaInfoParNom(c.nom);
    // Stops the test on an unknown name, so that GuidDe is not called with an empty reference.
    ASSERT_TRUE(meta) << ToUtf8(c.nom);
    EXPECT_EQ(GuidDe(meta), c.guid) << ToUtf8(c.nom);
  }
  EXPECT_EQ(TMethodesByte::DeclarerMetaInfo()->GetNom(), u"BYTE");
  EXPECT_EQ(TMethodesDateTime::DeclarerMetaInfo()->GetNom(), u"TDateTime");
  // Declaring again returns the same object rather than a second description of the type.
  EXPECT_EQ(TMethodesInteger::DeclarerMetaInfo(), TMethodesInteger::DeclarerMetaInfo());
}

}  // namespace
