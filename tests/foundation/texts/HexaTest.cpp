/*
 * Checks that bytes and hexadecimal text convert into each other exactly, from single digits up to
 * whole buffers. The decoders write into memory the caller owns, so the tests look at the bytes a
 * refused text leaves behind as well as at the result.
 */
#include <gtest/gtest.h>

#include <array>

#include "foundation/texts/Hexa.h"
#include "platform/core/Exception.h"
#include "tests/support/TestSupport.h"

TEST(Hexa, EncodesHighNibbleFirst) {
  const uint8_t octets[] = {0x0A, 0xFF, 0x00, 0x9C};
  EXPECT_EQ(OctetsEnHexa(octets, 4, true), u"0AFF009C");
  EXPECT_EQ(OctetsEnHexa(octets, 4, false), u"0aff009c");
  EXPECT_EQ(OctetsEnHexa(octets, 0, true), u"");
}

TEST(Hexa, Digits) {
  uint8_t v = 99;
  for (char16_t c : StringView(u"09AFaf")) EXPECT_TRUE(ValeurChiffreHexa(c, v)) << static_cast<int>(c);
  EXPECT_TRUE(ValeurChiffreHexa(u'c', v));
  EXPECT_EQ(v, 12);
  // The refused characters border the accepted ranges, such as / and : around 0 to 9, plus the
  // fullwidth zero U+FF10.
  for (char16_t c : StringView(u"gG /:@`\uFF10")) EXPECT_FALSE(ValeurChiffreHexa(c, v)) << static_cast<int>(c);
}

TEST(Hexa, DecodesOnlyExactTexts) {
  std::array<uint8_t, 3> d{0x11, 0x22, 0x33};
  EXPECT_TRUE(TryHexaEnOctets(u"0aFf", d.data(), 2));
  EXPECT_EQ(d, (std::array<uint8_t, 3>{0x0A, 0xFF, 0x33}));
  EXPECT_TRUE(TryHexaEnOctets(u"", d.data(), 0));

  d = {0x11, 0x22, 0x33};
  EXPECT_FALSE(TryHexaEnOctets(u"0G", d.data(), 1));
  EXPECT_FALSE(TryHexaEnOctets(u"abc", d.data(), 2));  // wrong length: nothing written
  EXPECT_EQ(d, (std::array<uint8_t, 3>{0x11, 0x22, 0x33}));
  EXPECT_FALSE(TryHexaEnOctets(u"ABCDzz", d.data(), 3));  // the pairs before the bad one are written
  EXPECT_EQ(d, (std::array<uint8_t, 3>{0xAB, 0xCD, 0x33}));

  try {
    // HexaEnOctets raises where TryHexaEnOctets returns false.
    HexaEnOctets(u"0x", d.data(), 1);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Valeur héxadécimale incorrecte");
  }
  HexaEnOctets(u"7f", d.data(), 1);
  EXPECT_EQ(d[0], 0x7F);
}
