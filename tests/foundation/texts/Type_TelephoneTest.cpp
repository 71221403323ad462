#include <gtest/gtest.h>

#include "foundation/texts/Type_Telephone.h"
#include "tests/support/TestSupport.h"

TEST(Telephone, SettersKeepDigitsOnly) {
  TypeTelephone t;
  t.SetNumero(u"+33 (0)6 12-34-56-78");
  EXPECT_EQ(t.GetNumero(), u"330612345678");
  t.SetNumero(u"12345678901234");  // 14 digits: the last 12 stay
  EXPECT_EQ(t.GetNumero(), u"345678901234");
  t.SetIndicatif(u"+ (594)");
  EXPECT_EQ(t.GetIndicatif(), u"594");
  t.SetNumero(u"abc");
  EXPECT_EQ(t.GetNumero(), u"");
  EXPECT_EQ(TypeTelephone::Create(u"+33", u"06.12"), (TypeTelephone::Create(u"33", u"0612")));
}

TEST(Telephone, NumberMaskFillsFromTheRight) {
  struct Cas {
    const char16_t* numero;
    const char16_t* affiche;
  } cas[] = {
      {u"0612345678", u"06 12 34 56 78"},
      {u"612345678", u"6 12 34 56 78"},
      {u"330612345678", u"33 06 12 34 56 78"},
      {u"33061234567", u"3 30 61 23 45 67"},
      {u"", u""},
      {u"7", u"7"},
  };
  for (const Cas& c : cas)
    EXPECT_EQ(TypeTelephone::Create(u"", c.numero).NumeroFormate(), c.affiche) << ToUtf8(c.numero);
}

TEST(Telephone, CallingCodeMask) {
  EXPECT_EQ(TypeTelephone::Create(u"594", u"").IndicatifFormate(), u"(+ 594)");
  EXPECT_EQ(TypeTelephone::Create(u"33", u"").IndicatifFormate(), u"(+  33)");
  EXPECT_EQ(TypeTelephone::Create(u"", u"").IndicatifFormate(), u"(+    )");
}

TEST(Telephone, OverseasMobileCodesAreCorrected) {
  const String modifie =
      u"L'indicatif du téléphone portable a été modifié.\r\n"
      u"Il n'était pas compatible avec le n° de téléphone.";
  struct Cas {
    const char16_t* indicatif;
    const char16_t* numero;
    const char16_t* defaut;
    const char16_t* attendu;
    bool message;
  } cas[] = {
      {u"33", u"0694123456", u"33", u"594", true},   {u"594", u"0694123456", u"33", u"594", false},
      {u"262", u"0692123456", u"33", u"262", false}, {u"33", u"0693123456", u"262", u"262", true},
      {u"33", u"0690123456", u"+33", u"590", true},  // the default is read as digits
      {u"33", u"0694123456", u"32", u"33", false},   // Belgium: not checked
      {u"33", u"069", u"33", u"33", false},          // too short to compare
      {u"33", u"0612345678", u"33", u"33", false},
  };
  for (const Cas& c : cas) {
    String message = u"ancien";
    TypeTelephone r = CorrigerIndicatif(TypeTelephone::Create(c.indicatif, c.numero), c.defaut, message);
    EXPECT_EQ(r.GetIndicatif(), c.attendu) << ToUtf8(c.numero) << " / " << ToUtf8(c.defaut);
    EXPECT_EQ(r.GetNumero(), ChiffresSeulement(c.numero));
    EXPECT_EQ(message, c.message ? modifie : String()) << ToUtf8(c.numero) << " / " << ToUtf8(c.defaut);
  }
}

TEST(Telephone, EmptyCodeTakesTheDefault) {
  String message;
  TypeTelephone r = CorrigerIndicatif(TypeTelephone::Create(u"", u"0694123456"), u"32", message);
  EXPECT_EQ(r.GetIndicatif(), u"32");
  EXPECT_EQ(message, u"L'indicatif téléphonique ne peut pas être vide.\r\nL'indicatif par défaut (32) sera utilisé.");

  // An overseas default fixes the code by the table first, so no second message.
  r = CorrigerIndicatif(TypeTelephone::Create(u"", u"0694123456"), u"33", message);
  EXPECT_EQ(r.GetIndicatif(), u"594");
  EXPECT_EQ(message.substr(0, 16), u"L'indicatif du t");

  // The default text is quoted as given.
  r = CorrigerIndicatif(TypeTelephone::Create(u"", u"0123456789"), u"+33", message);
  EXPECT_EQ(r.GetIndicatif(), u"33");
  EXPECT_EQ(message, u"L'indicatif téléphonique ne peut pas être vide.\r\nL'indicatif par défaut (+33) sera utilisé.");

  r = CorrigerIndicatif(TypeTelephone(), u"33", message);
  EXPECT_EQ(r, TypeTelephone());
  EXPECT_EQ(message, u"");
}

TEST(Telephone, RecordIsDescribed) {
  const TTypeInfo* t = TypeInfo<TypeTelephone>();
  ASSERT_EQ(t->Fields.size(), 2u);
  EXPECT_EQ(t->Fields[0].Name, u"FIndicatif");
  EXPECT_EQ(t->Fields[1].Name, u"FNumero");
  TypeGenresTelephones genres{TGTMobile, TGTFax};
  EXPECT_EQ(sizeof(genres), 1u);
  EXPECT_EQ(genres.Bytes()[0], 0x0A);
}
