/*
 * Checks the digest functions against known values, against one another and on input they must
 * refuse. Text, byte, raw-buffer and stream entry points are compared, so a value fixed for one
 * route also vouches for the others. The stream tests start from a position other than zero and
 * expect both a digest of the whole content and an unmoved position. The last test drives the
 * per-thread provider cache directly, and finalises the thread's singletons once to force a
 * reopening and once to leave nothing open behind it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "communication/security/Hachage.h"
#include "communication/security/Md5Interne.h"
#include "communication/security/PseudoHandlesBCrypt.h"
#include "foundation/texts/Flux.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/support/TestSupport.h"

namespace {

// Writes the high half of each byte first, so 0xCB gives "CB". The length is a template parameter,
// which lets any digest array be compared with a literal.
template <size_t N>
String Hexa(const std::array<uint8_t, N>& octets) {
  static const char16_t* chiffres = u"0123456789ABCDEF";
  String s;
  for (uint8_t o : octets) {
    s += chiffres[o >> 4];
    s += chiffres[o & 15];
  }
  return s;
}

// The view ends at the literal's terminating zero, which is therefore not hashed: "abc" gives
// three bytes.
TBytes OctetsDe(std::string_view texte) { return TBytes(texte.begin(), texte.end()); }

TEST(Hachage, KnownDigestsOfEveryAlgorithm) {
  EXPECT_EQ(EmpreinteMD5EnTexte(HacherMD5(u"")), u"D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(EmpreinteMD5EnTexte(HacherMD5Octets(OctetsDe("abc"))), u"900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(EmpreinteSHA256EnTexte(HacherSHA256(u"abc")),
            u"BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
  TValeurEmpreinteSha1 sha1{};
  // The length given must be exactly the algorithm's digest length; a buffer that is merely large
  // enough is refused too, as DigestLengthsAndWrongDigestBuffers shows.
  HacherTexte(BCRYPT_SHA1_ALG_HANDLE, u"abc", sha1.data(), 20);
  EXPECT_EQ(EmpreinteSHA1EnTexte(sha1), u"A9993E364706816ABA3E25717850C26C9CD0D89D");
  TValeurEmpreinteSha384 sha384{};
  HacherOctets(BCRYPT_SHA384_ALG_HANDLE, OctetsDe("abc"), sha384.data(), 48);
  EXPECT_EQ(Hexa(sha384),
            u"CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7");
  // Texts are hashed as UTF-8: "é" is C3 A9.
  EXPECT_EQ(HacherSHA256(u"é"), HacherSHA256Octets(TBytes{0xC3, 0xA9}));
}

// The in-process MD5 (settings' mutex names, which other processes derive
// too) gives the crypto library's bytes: RFC 1321's suite, then every length
// around the padding's edges (55/56 bytes: one or two final blocks) and
// several whole blocks, of bytes of every value.
TEST(Hachage, InProcessMd5MatchesTheLibrary) {
  // The 62-character text needs 62 + 1 + 8 = 71 bytes once padded, so it spills into a second
  // 64-byte block; the 80-character one has a whole block before its tail.
  const std::pair<std::string_view, const char16_t*> rfc[] = {
      {"", u"D41D8CD98F00B204E9800998ECF8427E"},
      {"a", u"0CC175B9C0F1B6A831C399E269772661"},
      {"abc", u"900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", u"F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", u"C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", u"D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       u"57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const auto& [texte, attendu] : rfc)
    EXPECT_EQ(EmpreinteMD5EnTexte(Md5Interne(texte.data(), texte.size())), attendu) << texte;
  TBytes octets;
  for (size_t longueur = 0; longueur <= 300; ++longueur) {
    EXPECT_EQ(Md5Interne(octets.data(), octets.size()), HacherMD5Octets(octets)) << longueur;
    // Growing after the check keeps the size equal to longueur, starting from an empty buffer. As
    // 37 is odd, the bytes 200, 237, 18... go through all 256 values before repeating.
    octets.push_back(static_cast<uint8_t>(longueur * 37 + 200));
  }
}

TEST(Hachage, DigestLengthsAndWrongDigestBuffers) {
  EXPECT_EQ(TailleEmpreinte(BCRYPT_MD5_ALG_HANDLE), 16);
  EXPECT_EQ(TailleEmpreinte(BCRYPT_SHA1_ALG_HANDLE), 20);
  EXPECT_EQ(TailleEmpreinte(BCRYPT_SHA256_ALG_HANDLE), 32);
  EXPECT_EQ(TailleEmpreinte(BCRYPT_SHA384_ALG_HANDLE), 48);
  // One byte more than SHA-256 needs. The first byte is a marker that would change if a digest
  // were written before the length check.
  uint8_t tampon[33] = {0x55};
  try {
    HacherTampon(BCRYPT_SHA256_ALG_HANDLE, "x", 1, tampon, 33);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"La valeur de hachage n'a pas la taille attendue");
  }
  EXPECT_EQ(tampon[0], 0x55);  // nothing written
  // A cipher provider is not a hash: the property read fails with the CNG call's name.
  try {
    TailleEmpreinte(BCRYPT_AES_CBC_ALG_HANDLE);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              u"Erreur interne (BCryptGetProperty, 0xC00000BB) : La demande n'est pas prise en charge");
  }
}

TEST(Hachage, FileStreamIsHashedWholeByBlocksAndKeepsItsPosition) {
  auto dossier = nvtest::FreshFolder("hachage");
  // Taken in runs of 16384 bytes, these sizes give no run, one exact run, one run and a single
  // byte, and two runs with 7232 bytes left.
  for (size_t taille : {size_t{0}, size_t{16384}, size_t{16385}, size_t{40000}}) {
    SCOPED_TRACE(taille);
    TBytes contenu(taille);
    for (size_t i = 0; i < taille; ++i) contenu[i] = static_cast<uint8_t>(i * 7 + 3);
    auto chemin = dossier / ("f" + std::to_string(taille));
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before it is opened for reading.
    std::ofstream(chemin, std::ios::binary).write(reinterpret_cast<const char*>(contenu.data()), taille);
    TFileStream flux(FromUtf8(chemin.string()), fmOpenRead);
    // From the middle, a digest that began at the current position would cover only the second
    // half and differ from that of contenu.
    flux.SetPosition(static_cast<int64_t>(taille / 2));
    EXPECT_EQ(HacherSHA256Flux(flux), HacherSHA256Octets(contenu));
    EXPECT_EQ(flux.Position(), static_cast<int64_t>(taille / 2));
    EXPECT_EQ(HacherMD5Flux(flux), HacherMD5Octets(contenu));
  }
}

TEST(Hachage, MemoryStreamsAreHashedInPlaceWithoutMovingThem) {
  TBytes contenu = OctetsDe("contenu en mémoire");
  TFluxMemoire flux(contenu);
  flux.SetPosition(5);
  EXPECT_EQ(HacherSHA256Flux(flux), HacherSHA256Octets(contenu));
  EXPECT_EQ(flux.Position(), 5);
  TBytesStream octets(contenu);
  octets.SetPosition(3);
  EXPECT_EQ(HacherMD5Flux(octets), HacherMD5Octets(contenu));
  EXPECT_EQ(octets.Position(), 3);
}

TEST(Hachage, FingerprintRecordsAndHexadecimalForms) {
  TypeEmpreinteSha256 a, b;
  a.Valeur = HacherSHA256(u"x");
  b = a;
  EXPECT_TRUE(a == b);
  // Only the lowest bit of the last byte changes, so a comparison that stopped early would still
  // find the records equal.
  b.Valeur[31] ^= 1;
  EXPECT_FALSE(a == b);

  TValeurEmpreinteSha1 e{};
  // The values go from 0 to 19 * 13 = 247 without wrapping. The first two, 00 and 0D, also check
  // that leading zeros are written.
  for (size_t i = 0; i < e.size(); ++i) e[i] = static_cast<uint8_t>(i * 13);
  String texte = EmpreinteSHA1EnTexte(e);
  EXPECT_EQ(texte.size(), 40u);
  EXPECT_EQ(EmpreinteSHA1DepuisTexte(texte), e);
  EXPECT_EQ(EmpreinteSHA1DepuisTexte(u"a9993e364706816aba3e25717850c26c9cd0d89d"),
            EmpreinteSHA1DepuisTexte(u"A9993E364706816ABA3E25717850C26C9CD0D89D"));
  // The first text is too short; the second has the right 40 characters but one that is not a
  // hexadecimal digit. Both must give the same error.
  for (StringView faux : {StringView(u"A9993E"), StringView(u"Z9993E364706816ABA3E25717850C26C9CD0D89D")}) {
    try {
      EmpreinteSHA1DepuisTexte(faux);
      FAIL() << "no exception";
    } catch (const EConvertError& err) {
      EXPECT_EQ(err.Message(), u"Valeur héxadécimale incorrecte");
    }
  }
}

TEST(Hachage, ThreadCacheStandsInForPseudoHandles) {
  // This host accepts pseudo-handles: they pass unchanged.
  EXPECT_EQ(SubstituerPseudoHandle(BCRYPT_SHA256_ALG_HANDLE), BCRYPT_SHA256_ALG_HANDLE);
  // The cache itself, as hosts that refuse them use it: one opened provider per
  // pseudo-handle and thread, the same on every call.
  BCRYPT_ALG_HANDLE h1 = TSingletonCacheHandlesBCrypt::Substituer(BCRYPT_SHA256_ALG_HANDLE);
  BCRYPT_ALG_HANDLE h2 = TSingletonCacheHandlesBCrypt::Substituer(BCRYPT_SHA256_ALG_HANDLE);
  EXPECT_NE(h1, BCRYPT_SHA256_ALG_HANDLE);
  EXPECT_EQ(h1, h2);
  TValeurEmpreinteSha256 par{};
  HacherTampon(h1, "abc", 3, par.data(), 32);
  EXPECT_EQ(par, HacherSHA256(u"abc"));
  // The pseudo-handle implies CBC, so the provider opened in its place must report that mode
  // itself.
  for (BCRYPT_ALG_HANDLE chiffre : {BCRYPT_AES_CBC_ALG_HANDLE, BCRYPT_3DES_CBC_ALG_HANDLE}) {
    BCRYPT_ALG_HANDLE ouvert = TSingletonCacheHandlesBCrypt::Substituer(chiffre);
    char16_t mode[32] = {};
    ULONG taille = 0;
    ASSERT_EQ(BCryptGetProperty(ouvert, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(mode), sizeof mode, &taille, 0),
              STATUS_SUCCESS);
    EXPECT_EQ(String(mode), u"ChainingModeCBC");
  }
  try {
    // An arbitrary number with no provider behind it. The message prints it in hexadecimal, hence
    // 61.
    TSingletonCacheHandlesBCrypt::Substituer(reinterpret_cast<BCRYPT_ALG_HANDLE>(0x61));
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Le pseudo-handle cryptographique 61 n'est pas géré sur ce système");
  }
  // Finalising the thread's singletons closes the cache; the next use opens anew.
  TClasseFinalisable::FinaliserTout(cfFinalisationThread);
  // h1 and h2 are no longer valid here. h3 is not compared with them, because a new provider may
  // receive the same handle value; only its digest counts.
  BCRYPT_ALG_HANDLE h3 = TSingletonCacheHandlesBCrypt::Substituer(BCRYPT_SHA256_ALG_HANDLE);
  HacherTampon(h3, "abc", 3, par.data(), 32);
  EXPECT_EQ(par, HacherSHA256(u"abc"));
  TClasseFinalisable::FinaliserTout(cfFinalisationThread);
}

}  // namespace
