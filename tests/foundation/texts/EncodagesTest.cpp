/*
 * Checks the conversion between text and bytes for the standard encodings and for one obtained by
 * code page number, then the cleaning of file names. The standard encodings are shared objects
 * that callers do not free, whereas GetEncoding hands over an object that the caller must delete.
 * Unknown characters and bad bytes do not raise an error: they become a near character, a question
 * mark or U+FFFD.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/texts/Encodages.h"
#include "platform/core/Exception.h"
#include "tests/support/TestSupport.h"

TEST(Encodages, StandardEncodingsRoundTripWhatTheyHold) {
  // Holds the hard cases: '+' opens an encoded run in UTF-7, and the musical sign needs two UTF-16
  // units.
  const String texte = u"Été + « 10 € » ~ 𝄞\r\n";
  for (TEncoding* e : {TEncoding::UTF8(), TEncoding::UTF7(), TEncoding::Unicode(), TEncoding::BigEndianUnicode()})
    EXPECT_EQ(e->GetString(e->GetBytes(texte)), texte) << e->CodePage();
  EXPECT_EQ(TEncoding::Unicode()->GetBytes(u"A€"), (TBytes{0x41, 0x00, 0xAC, 0x20}));
  EXPECT_EQ(TEncoding::BigEndianUnicode()->GetBytes(u"A€"), (TBytes{0x00, 0x41, 0x20, 0xAC}));
  EXPECT_EQ(TEncoding::UTF8()->GetPreamble(), (TBytes{0xEF, 0xBB, 0xBF}));
  EXPECT_EQ(TEncoding::Unicode()->GetPreamble(), (TBytes{0xFF, 0xFE}));
  EXPECT_EQ(TEncoding::BigEndianUnicode()->GetPreamble(), (TBytes{0xFE, 0xFF}));
  EXPECT_TRUE(TEncoding::ANSI()->GetPreamble().empty());
  EXPECT_EQ(TEncoding::Default(), TEncoding::ANSI());
  EXPECT_EQ(TEncoding::ANSI()->CodePage(), 1252u);
}

TEST(Encodages, Utf7FollowsTheRfc) {
  auto enc = [](StringView s) {
    TBytes b = TEncoding::UTF7()->GetBytes(s);
    return std::string(b.begin(), b.end());
  };
  // The encoder writes '!' in its encoded form, "+ACE-", although the decoder below also accepts
  // it as is.
  EXPECT_EQ(enc(u"Hi Mom -☺-!"), "Hi Mom -+Jjo--+ACE-");
  EXPECT_EQ(enc(u"1 + 1"), "1 +- 1");
  const std::string rfc = "Hi Mom -+Jjo--!";  // the closing '-' is optional before a non-base64 byte
  EXPECT_EQ(TEncoding::UTF7()->GetString(reinterpret_cast<const uint8_t*>(rfc.data()), rfc.size()), u"Hi Mom -☺-!");
}

TEST(Encodages, Windows1252AndAscii) {
  TEncoding* ansi = TEncoding::ANSI();
  EXPECT_EQ(ansi->GetBytes(u"é€œ’"), (TBytes{0xE9, 0x80, 0x9C, 0x92}));
  // Takes all 256 byte values through text and back, so two bytes decoding to the same character
  // would show up.
  TBytes tous(256);
  for (int i = 0; i < 256; ++i) tous[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(ansi->GetBytes(ansi->GetString(tous)), tous);  // every byte survives, the free ones too
  EXPECT_EQ(ansi->GetString(TBytes{0x80, 0x9F}), u"€Ÿ");

  EXPECT_EQ(ConvertirParEncodage(u"café €", ansi), u"café €");
  // Accents are dropped and typographic dashes and quotes become plain ones. The euro sign has no
  // near match and becomes "?".
  EXPECT_EQ(ConvertirParEncodage(u"Ça coûte 5 € – “ok”", TEncoding::ASCII()), u"Ca coute 5 ? - \"ok\"");
  EXPECT_EQ(ConvertirParEncodage(u"ā ł 𝄞", ansi), u"a l ??");  // best fit, then "?" per code unit
  EXPECT_EQ(TEncoding::ASCII()->GetString(TBytes{0x41, 0xE9}), u"A\uFFFD");
}

TEST(Encodages, InvalidBytesDecodeAsReplacementCharacters) {
  // One replacement stands for 0xFF, which is invalid anywhere, and one for 0xC3, which announces
  // a second byte that never comes.
  EXPECT_EQ(TEncoding::UTF8()->GetString(TBytes{0x61, 0xFF, 0xC3}), u"a\uFFFD\uFFFD");
  // The odd last byte is half a unit and gives a replacement character instead of being dropped.
  EXPECT_EQ(TEncoding::Unicode()->GetString(TBytes{0x41, 0x00, 0x42}), u"A\uFFFD");
}

TEST(Encodages, OwnedEncodingsAndUnknownPages) {
  // Although the page is that of ANSI(), this is a separate object owned by the caller, hence the
  // unique_ptr.
  std::unique_ptr<TEncoding> e(TEncoding::GetEncoding(1252));
  EXPECT_FALSE(TEncoding::IsStandardEncoding(e.get()));
  EXPECT_TRUE(TEncoding::IsStandardEncoding(TEncoding::UTF8()));
  EXPECT_EQ(e->GetBytes(u"€"), TBytes{0x80});
  try {
    delete TEncoding::GetEncoding(932);
    FAIL();
  } catch (const ENotSupportedException& ex) {
    EXPECT_EQ(ex.Message(), u"La page de codes 932 n'est pas prise en charge.");
  }
}

TEST(Encodages, FileNames) {
  struct Case { const char16_t* texte; const char16_t* sansEspaces; const char16_t* nettoye; };
  // Both functions drop forbidden characters and fold accents and ligatures; they differ in
  // turning spaces into underscores or keeping them. A name made up of characters that cannot be
  // kept comes out empty, so a caller must expect that.
  const Case cases[] = {
      {u"Été 2024: bilan?", u"Ete_2024_bilan", u"Ete 2024 bilan"},
      {u"a/b", u"ab", u"ab"},
      {u"Œuvre «x» *,\"~\\<>|", u"OEuvre_x_", u"OEuvre x "},
      {u"ligne\r\nsuivante\t!", u"lignesuivante!", u"lignesuivante!"},
      {u"日本", u"", u""},
      {u"", u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NomFichierSansEspaces(c.texte), c.sansEspaces) << ToUtf8(c.texte);
    EXPECT_EQ(NettoyerNomFichier(c.texte), c.nettoye) << ToUtf8(c.texte);
  }
}
