/*
 * Checks the registry wrapper by writing through it and reading back, and by placing or reading
 * values directly with the platform's registry functions. The user calls work on the current
 * user's hive, LireClef on the machine's. Failures are not thrown: a failed read returns an empty
 * string, fWasError is set and fErrorMessage names the step that failed. The next call replaces
 * that state, so it has to be looked at straight after the call it concerns.
 */
#include <gtest/gtest.h>

#include "foundation/system/ObjRegistre.h"
#include "platform/system/Registry.h"
#include "tests/support/TestSupport.h"

namespace {
const char16_t* const kCle = u"Software\\Norvane\\Console";
}

TEST(ObjRegistre, WritesUserStringsAndReadsThemBack) {
  TRegistre r;
  EXPECT_FALSE(r.fWasError);
  r.EcrireUserClef(kCle, u"Placement", u"10;20;640;480 é");
  EXPECT_FALSE(r.fWasError);
  EXPECT_EQ(r.fErrorMessage, u"");
  // Value names are matched without regard to case: written as Placement, found as placement.
  EXPECT_EQ(r.LireUserClef(kCle, u"placement"), u"10;20;640;480 é");
  EXPECT_FALSE(r.WasError());
  // Written as REG_SZ with its terminating zero.
  RegistryValue v;
  ASSERT_EQ(RegReadValue(HKEY_CURRENT_USER, kCle, u"Placement", v), ERROR_SUCCESS);
  EXPECT_EQ(v.Type, REG_SZ);
  EXPECT_EQ(v.Data, RegistryStringData(u"10;20;640;480 é"));
  // The machine's hive is another one.
  EXPECT_EQ(r.LireClef(kCle, u"Placement"), u"");
  EXPECT_TRUE(r.fWasError);
  EXPECT_EQ(r.fErrorMessage, u"OpenKey failed for path \"Software\\Norvane\\Console\"");
  // A successful call clears the previous failure.
  r.LireUserClef(kCle, u"Placement");
  EXPECT_FALSE(r.fWasError);
}

TEST(ObjRegistre, MissingValuesAndFailures) {
  TRegistre r;
  // Creates the key, so that the read below fails on the missing value and not on opening the
  // path.
  r.EcrireUserClef(kCle, u"Existe", u"x");
  EXPECT_EQ(r.LireUserClef(kCle, u"Absente"), u"");
  EXPECT_TRUE(r.fWasError);
  EXPECT_EQ(r.fErrorMessage, u"Key \"Absente\" not found in path \"Software\\Norvane\\Console\"");

  String tropLong(300, u'n');  // a key name beyond the registry's 255 characters
  r.EcrireUserClef(tropLong, u"V", u"x");
  EXPECT_TRUE(r.fWasError);
  EXPECT_EQ(r.fErrorMessage, u"CreateKey failed for path \"" + tropLong + u"\"");

  // One more than the 16383 characters a value name may have. The key itself is valid, so the
  // failure comes from setting the value.
  String nomTropLong(16384, u'v');
  r.EcrireUserClef(kCle, nomTropLong, u"x");
  EXPECT_TRUE(r.fWasError);
  EXPECT_EQ(r.fErrorMessage, u"RegSetValueEx failed for path \"Software\\Norvane\\Console\" key \"" + nomTropLong + u"\"");

  // Long texts are kept whole, not cut to a buffer.
  String long_(40000, u'é');
  r.EcrireUserClef(kCle, u"Long", long_);
  EXPECT_FALSE(r.fWasError);
  EXPECT_EQ(r.LireUserClef(kCle, u"Long"), long_);
}

TEST(ObjRegistre, ReadsEachValueByItsStoredType) {
  const char16_t* cle = u"Software\\Norvane\\Types";
  // Above 2147483647, so a signed reading would show -294967296 instead of 4000000000.
  ASSERT_EQ(RegWriteDword(HKEY_LOCAL_MACHINE, cle, u"Mot", 4000000000u), ERROR_SUCCESS);
  ASSERT_EQ(RegWriteQword(HKEY_LOCAL_MACHINE, cle, u"Grand", 12345678901234ull), ERROR_SUCCESS);
  // Every byte becomes two upper-case hexadecimal digits, leading zeros kept: 00 1F AB reads as
  // 001FAB.
  const uint8_t octets[] = {0x00, 0x1F, 0xAB};
  ASSERT_EQ(RegWriteBinary(HKEY_LOCAL_MACHINE, cle, u"Octets", octets), ERROR_SUCCESS);
  ASSERT_EQ(RegWriteMultiString(HKEY_LOCAL_MACHINE, cle, u"Lignes", {u"un", u"deux"}), ERROR_SUCCESS);
  // Read back unexpanded: the expected text still holds %TEMP%.
  ASSERT_EQ(RegWriteString(HKEY_LOCAL_MACHINE, cle, u"Etendu", u"%TEMP%\\x", REG_EXPAND_SZ), ERROR_SUCCESS);
  // A string stored without its terminating zero, as some writers store them.
  const uint8_t sansZero[] = {'o', 0, 'k', 0};
  ASSERT_EQ(RegWriteValue(HKEY_LOCAL_MACHINE, cle, u"SansZero", RegistryValue{REG_SZ, {sansZero, sansZero + 4}}),
            ERROR_SUCCESS);

  TRegistre r;
  struct Case {
    const char16_t* nom;
    const char16_t* texte;
  };
  const Case cases[] = {
      {u"Mot", u"4000000000"}, {u"Grand", u"12345678901234"}, {u"Octets", u"001FAB"},
      {u"Lignes", u"un\r\ndeux"}, {u"Etendu", u"%TEMP%\\x"},  {u"SansZero", u"ok"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(r.LireClef(cle, c.nom), c.texte) << ToUtf8(c.nom);
    EXPECT_FALSE(r.fWasError);
  }
}
