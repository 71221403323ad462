// Set texts, cycle domains and the columns of the backup and archive list.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/texts/Encodages.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/types/Domaine.h"
#include "serialisation/types/EncodageSetOf.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/types/InfosGlobales.h"
#include "serialisation/objects/Type_ColonneSauvegardesEtArchives.h"
#include "tests/support/TestSupport.h"

namespace {

TypeSetOfByte Ensemble(std::initializer_list<int> membres) {
  TypeSetOfByte s;
  // The cast keeps only the low byte, so members must lie in 0..255; 256 would silently become 0.
  for (int m : membres) s.Include(static_cast<uint8_t>(m));
  return s;
}

std::vector<int> Membres(const TypeSetOfByte& s) {
  std::vector<int> m;
  // The counter is an int because a byte would wrap from 255 to 0 and the loop would never end.
  for (int v = 0; v < 256; ++v)
    if (s.Contains(static_cast<uint8_t>(v))) m.push_back(v);
  return m;
}

TEST(EncodageSetOf, EcritLesRunsCroissants) {
  struct Cas {
    std::initializer_list<int> membres;
    const char16_t* texte;
  } cas[] = {
      {{1, 3, 4, 5, 200}, u"[1,3..5,200]"},
      {{255}, u"[255]"},
      {{0, 1, 254, 255}, u"[0..1,254..255]"},
      {{}, u"[]"},
      {{7, 8}, u"[7..8]"},
  };
  for (const Cas& c : cas) {
    String texte;
    EXPECT_TRUE(TEncodageSetOf::EncoderSetOfEnCHaine(texte, Ensemble(c.membres)));
    EXPECT_EQ(texte, c.texte);
    TypeSetOfByte relu;
    // The text is read back too, so writer and reader must agree on every form, including the
    // empty set.
    EXPECT_TRUE(TEncodageSetOf::DecoderChaineEnSetOf(texte, relu)) << ToUtf8(texte);
    EXPECT_EQ(relu, Ensemble(c.membres)) << ToUtf8(texte);
  }
  TypeSetOfByte tout;
  for (int v = 0; v < 256; ++v) tout.Include(static_cast<uint8_t>(v));
  String texte;
  TEncodageSetOf::EncoderSetOfEnCHaine(texte, tout);
  EXPECT_EQ(texte, u"[0..255]");
}

TEST(EncodageSetOf, LitOuRefuse) {
  struct Cas {
    const char16_t* texte;
    bool accepte;
    std::vector<int> membres;
  } cas[] = {
      {u"[ 1 , 3..5 ]", true, {1, 3, 4, 5}},
      {u"[1,3..5]", true, {1, 3, 4, 5}},
      {u"\t [2]\r\n", true, {2}},
      {u"[]", true, {}},
      {u"[5..3]", true, {}},
      {u"[0..255]", true, {}},  // checked by count below
      {u"[1,3 ..5]", false, {1}},  // blank before ".."; what came before stays
      {u"[1,,2]", false, {1}},
      {u"[,1]", false, {}},
      {u"[1..2..3]", false, {}},
      {u"[a]", false, {}},
      {u"[1 2]", false, {}},
      {u"1,2", false, {}},
      {u"[1,2", false, {}},
      {u"[", false, {}},
      {u"", false, {}},
      // Values the set cannot hold are refused, not stored as another member.
      {u"[300]", false, {}},
      {u"[4,256]", false, {4}},
      {u"[-1]", false, {}},
      {u"[250..300]", false, {}},
      {u"[300..3]", false, {}},
      {u"[99999999999]", false, {}},
  };
  for (const Cas& c : cas) {
    // A member that appears in no text below, so it would show in the comparison if the previous
    // content survived.
    TypeSetOfByte s = Ensemble({77});  // cleared by every read
    EXPECT_EQ(TEncodageSetOf::DecoderChaineEnSetOf(c.texte, s), c.accepte) << ToUtf8(c.texte);
    // The full range has an empty list in the table, so only the number of members is compared for
    // it.
    if (String(c.texte) == u"[0..255]") {
      EXPECT_EQ(Membres(s).size(), 256u);
    } else {
      EXPECT_EQ(Membres(s), c.membres) << ToUtf8(c.texte);
    }
  }
}

TEST(EncodageSetOf, DecouperChaine) {
  auto parties = [](StringView texte, StringView sep) {
    std::vector<String> v;
    TypeListe<String> l = TEncodageSetOf::DecouperChaine(texte, sep);
    for (int32_t i = 0; i < l.Count(); ++i) v.push_back(l[i]);
    return v;
  };
  EXPECT_EQ(parties(u"  ", u","), std::vector<String>{});
  // Blanks at the start of a part and at the end of the whole text are dropped, but a blank before
  // a separator stays, as in "a ". That fits the refusal of "[1,3 ..5]" above, where "3 " keeps
  // its blank.
  EXPECT_EQ(parties(u" a , b ", u","), (std::vector<String>{u"a ", u"b"}));
  EXPECT_EQ(parties(u"3 ..5", u".."), (std::vector<String>{u"3 ", u"5"}));
  // An empty part between two separators is kept, while an empty part after the last separator is
  // dropped.
  EXPECT_EQ(parties(u"a,,b", u","), (std::vector<String>{u"a", u"", u"b"}));
  EXPECT_EQ(parties(u"a,", u","), (std::vector<String>{u"a"}));
}

TypeDomaine Domaine(std::initializer_list<int> cycles) {
  TypeDomaine d;
  // Cycle k is bit k of the word, so cycle 10 sets 0x400. The shift is made on 64 bits and k must
  // stay below 64.
  for (int k : cycles) d.Valeur |= uint64_t{1} << k;
  return d;
}

TEST(Domaine, TexteEtOrdre) {
  EXPECT_EQ(Domaine({1, 2, 3, 10}).ToString(), u"[1..3,10]");
  EXPECT_EQ(Domaine({62}).ToString(), u"[62]");
  EXPECT_EQ(Domaine({}).ToString(), u"[]");
  TypeDomaine bords;
  bords.Valeur = (uint64_t{1} << 63) | 1u | (uint64_t{1} << 5);  // bits 0 and 63 are no cycles
  EXPECT_EQ(bords.ToString(), u"[5]");

  TypeDomaine d62 = Domaine({62}), tous = Domaine({});
  for (int k = 1; k <= 61; ++k) tous.Valeur |= uint64_t{1} << k;
  // Domains compare as numbers, so the highest cycle decides: bit 62 alone outweighs bits 1 to 61
  // together.
  EXPECT_EQ(TypeDomaine::Comparer(d62, tous), 1);
  EXPECT_EQ(TypeDomaine::Comparer(tous, d62), -1);
  EXPECT_EQ(TypeDomaine::Comparer(d62, Domaine({62})), 0);

  // The set view is the same word.
  TypeNumerosCycles cycles = Domaine({1, 9, 62}).Cycles();
  EXPECT_TRUE(cycles.Contains(1) && cycles.Contains(9) && cycles.Contains(62));
  EXPECT_FALSE(cycles.Contains(2));
  TypeDomaine d;
  d.SetCycles(TypeNumerosCycles{3, 4});
  // Cycles 3 and 4 are bits 8 and 16, which add up to 0x18.
  EXPECT_EQ(d.Valeur, uint64_t{0x18});

  TypeDomaine lu = Domaine({7});
  EXPECT_TRUE(lu.FromString(u"[1..3, 10]"));
  EXPECT_EQ(lu.Valeur, Domaine({1, 2, 3, 10}).Valeur);
  for (const char16_t* refuse : {u"[0]", u"[63]", u"[60..70]", u"[1,,2]"}) {
    EXPECT_FALSE(lu.FromString(refuse)) << ToUtf8(refuse);
    // A refused text leaves the domain as it was, unlike the set decoder above, which keeps the
    // items read before the error. Only cycles 1 to 62 are accepted, so "[60..70]" is refused as a
    // whole.
    EXPECT_EQ(lu.Valeur, Domaine({1, 2, 3, 10}).Valeur) << "unchanged after " << ToUtf8(refuse);
  }
}

TEST(Domaine, DeclareSesComparateurSerialiseurEtTexte) {
  const TTypeInfo* type = TypeInfo<TypeDomaine>();
  ASSERT_EQ(type->Kind, tkRecord);
  EXPECT_EQ(type->Size, 8);
  ASSERT_EQ(type->Fields.size(), 2u);
  EXPECT_EQ(type->Fields[1].Offset, 0);  // Cycles overlays Valeur

  TypeDomaine a = Domaine({62}), b = Domaine({1, 2});
  auto comparateur = TInfosGlobalesComparateurs::GetInfo(type, 8);
  ASSERT_TRUE(comparateur);
  EXPECT_EQ(comparateur->Comparer(&a, &b), 1);

  TSerialiseur_ s = TInfosGlobalesSerialiseurs::GetInfo(type, 8);
  ASSERT_EQ(s, &SerialiserDomaine);
  TFluxMemoire flux;
  {
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    s(mSerialise, &b, static_cast<TCustomFormateur*>(&f));
  }
  // Cycles 1 and 2 give 2 + 4 = 6, written as eight bytes with the lowest first.
  EXPECT_EQ(flux.Octets(), (TBytes{6, 0, 0, 0, 0, 0, 0, 0}));
  // Bit 62 is bit 6 of the last byte (7 * 8 + 6), hence 0x40 there and zeros before it.
  TFluxMemoire lecture(TBytes{0, 0, 0, 0, 0, 0, 0, 0x40});
  TBinaryFormatter f(TEncoding::UTF8(), &lecture, false);
  TypeDomaine relu;
  s(mDeserialise, &relu, static_cast<TCustomFormateur*>(&f));
  EXPECT_EQ(relu.Valeur, a.Valeur);

  TypeClasseStringRepr repr = TInfosGlobalesStringRepr::GetInfo(type, 8);
  ASSERT_NE(repr, nullptr);
  EXPECT_EQ(repr->ToStringRepr(&b), u"[1..2]");
  EXPECT_TRUE(repr->FromStrinRepr(&relu, u"[4]"));
  EXPECT_EQ(relu.Valeur, uint64_t{16});
}

TEST(ColonnesSauvegardesEtArchives, NomsEtLargeurs) {
  // The last value plus one is the number of columns, so adding a column changes this figure.
  EXPECT_EQ(EnumRange<TypeColonneSauvegardesEtArchives>::Max + 1, 37);
  EXPECT_EQ(TUtilitaireColonneSauvegardesEtArchives::NomColonne(ColSA_Date), u"ColSA_Date");
  EXPECT_EQ(TUtilitaireColonneSauvegardesEtArchives::NomColonne(ColSA_PanneauxLumineux), u"ColSA_PanneauxLumineux");
  // Fixes the position of the column; inserting another one before it would shift its ordinal.
  EXPECT_EQ(ColSA_Notes, 25);
  EXPECT_EQ(TUtilitaireColonneSauvegardesEtArchives::LargeurParDefaut(ColSA_Type), 80);
  EXPECT_EQ(TUtilitaireColonneSauvegardesEtArchives::LargeurParDefaut(ColSA_Date), 120);
  EXPECT_EQ(TUtilitaireColonneSauvegardesEtArchives::LargeurParDefaut(ColSA_Notes), 70);
  EXPECT_EQ(TUtilitaireColonneSauvegardesEtArchives::LargeurParDefaut(ColSA_PanneauxLumineux), 70);
}

}  // namespace
