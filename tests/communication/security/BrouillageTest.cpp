/*
 * Checks the scrambled value format and the login and password records built on it. A value is a
 * four-byte seed followed by padded data that BrouillerTampon scrambles from that seed. Since the
 * same call also unscrambles, the tests use it to open a value, look at or alter the plain bytes,
 * and close it again. The records pair such a value with a comparison mode, and the tests follow
 * both parts through creation, comparison, hexadecimal text and the older stored forms. The tests
 * share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "communication/security/Brouillage.h"
#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "platform/core/Exception.h"
#include "tests/support/TestSupport.h"

namespace {

TBytes Utf8(StringView texte) {
  std::string s = ToUtf8(texte);
  return TBytes(s.begin(), s.end());
}

// An older fixed field (seed and zero-padded UTF-16 characters) built as the
// older versions wrote it.
template <size_t F>
std::array<uint8_t, F> ChampFixe(StringView texte, uint32_t graine) {
  // The array starts zeroed, so whatever the text leaves unused is the zero padding. The caller
  // must keep 4 + 2 * texte.size() within F: the 12 characters of "MotDePasse12" need 4 + 24 = 28
  // bytes, exactly the ChampFixe<28> used below.
  std::array<uint8_t, F> champ{};
  // Seed and characters are written low byte first: 0x12345678 becomes 78 56 34 12.
  for (int k = 0; k < 4; ++k) champ[k] = static_cast<uint8_t>(graine >> (8 * k));
  for (size_t i = 0; i < texte.size(); ++i) {
    champ[4 + 2 * i] = static_cast<uint8_t>(texte[i]);
    champ[5 + 2 * i] = static_cast<uint8_t>(texte[i] >> 8);
  }
  // Scrambles in place and leaves the seed readable, since it is needed to undo the work. F - 4
  // must be even, because BrouillerTampon refuses odd sizes.
  BrouillerTampon(champ.data() + 4, champ.data() + 4, F - 4, champ.data(), 4);
  return champ;
}

TEST(Brouillage, ValueFormatAndPadding) {
  // The size is 4 + 16 * (length / 16 + 1). A length of 15 gives 4 + 16 = 20, while 16 gives 4 +
  // 32 = 36: a full block is added when the data already ends on a block, so there is at least one
  // padding byte to hold the count.
  for (auto [longueur, taille] : {std::pair{0, 20}, {1, 20}, {15, 20}, {16, 36}, {17, 36}, {31, 36}, {32, 52}}) {
    SCOPED_TRACE(longueur);
    TBytes clair(static_cast<size_t>(longueur), 'x');
    TBytes valeur = ChiffrerOctetsBrouilles(clair);
    ASSERT_EQ(valeur.size(), static_cast<size_t>(taille));
    // The padding bytes hold the padding count once unscrambled.
    TBytes brut(valeur.size() - 4);
    BrouillerTampon(valeur.data() + 4, brut.data(), brut.size(), valeur.data(), 4);
    // For a length of 17 the unscrambled part has 32 bytes, so p is 15 and the last 15 bytes must
    // each hold 15.
    const size_t p = brut.size() - static_cast<size_t>(longueur);
    for (size_t i = static_cast<size_t>(longueur); i < brut.size(); ++i) EXPECT_EQ(brut[i], p);
    EXPECT_EQ(DechiffrerOctetsBrouilles(valeur), clair);
  }
  // The keystream is a pure function of the seed: scrambling twice restores.
  uint8_t graine[4] = {1, 2, 3, 4};
  TBytes donnees = Utf8(u"une valeur de test assez longue!");
  TBytes a(donnees.size()), b(donnees.size());
  BrouillerTampon(donnees.data(), a.data(), a.size(), graine, 4);
  EXPECT_NE(a, donnees);
  BrouillerTampon(a.data(), b.data(), b.size(), graine, 4);
  EXPECT_EQ(b, donnees);
  try {
    // Three bytes is an odd size. FAIL returns from the test instead of throwing, so the catch
    // below cannot hide a missing exception.
    BrouillerTampon(donnees.data(), a.data(), 3, graine, 4);
    FAIL() << "no exception";
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), u"La mémoire tampon de chiffrement doit être de taille paire");
  }
}

TEST(Brouillage, CorruptValuesDoNotUnscramble) {
  TBytes bon = ChiffrerTexteBrouille(u"identifiant");
  TBytes mauvaisRemplissage = bon;
  {
    // Rewrite the last padding byte with another count, scrambled back.
    TBytes brut(bon.size() - 4);
    BrouillerTampon(bon.data() + 4, brut.data(), brut.size(), bon.data(), 4);
    // This is the byte before the last one. The final byte still gives the right count, so a
    // reader must check the padding bytes one by one to refuse the value.
    brut[brut.size() - 2] ^= 1;
    BrouillerTampon(brut.data(), mauvaisRemplissage.data() + 4, brut.size(), bon.data(), 4);
  }
  // In order: a seed with 15 bytes, which is not a whole block; a seed alone; nothing at all; a
  // valid value cut by one byte; and a value of the right size with wrong padding.
  const TBytes cas[] = {TBytes(19, 1), TBytes(4, 1), TBytes{}, TBytes(bon.begin(), bon.end() - 1), mauvaisRemplissage};
  for (const TBytes& v : cas) {
    SCOPED_TRACE(v.size());
    // Starts non-empty so that finding it empty afterwards proves the failed call cleared it.
    TBytes clair{9};
    String texte = u"x";
    EXPECT_FALSE(TryDechiffrerOctetsBrouilles(v, clair));
    EXPECT_TRUE(clair.empty());
    EXPECT_FALSE(TryDechiffrerTexteBrouille(v, texte));
    try {
      DechiffrerTexteBrouille(v);
      FAIL() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Erreur de déchiffrement.");
    }
  }
}

TEST(Brouillage, LoginsScrambleDifferentlyButHoldTheSameValue) {
  TypeLoginChiffre vide = TypeLoginChiffre::Create(u"");
  EXPECT_EQ(vide.FValeurChiffree.size(), 20u);
  EXPECT_EQ(vide.GetValeur(), u"");
  TypeLoginChiffre seize = TypeLoginChiffre::Create(u"abcdefghijklmnop");
  // Sixteen letters fit in 36 bytes, so the text is stored as one byte per ASCII letter; UTF-16
  // would have needed 52.
  EXPECT_EQ(seize.FValeurChiffree.size(), 36u);

  TypeLoginChiffre a = TypeLoginChiffre::Create(u"  Jean.Dupont \t");
  TypeLoginChiffre b = TypeLoginChiffre::Create(u"Jean.Dupont");
  EXPECT_EQ(a.GetValeur(), u"Jean.Dupont");
  // Two records of one login hold different bytes, so equality has to go through MemeValeurQue and
  // not through FValeurChiffree.
  EXPECT_NE(a.FValeurChiffree, b.FValeurChiffree);
  EXPECT_TRUE(a.MemeValeurQue(b));
  EXPECT_TRUE(a.MemeValeurQue(TypeLoginChiffre::Create(u"JEAN.DUPONT")));
  EXPECT_FALSE(a.MemeValeurQue(TypeLoginChiffre::Create(u"Jean.Dupond")));
  EXPECT_FALSE(a.MemeValeurQue(TypeLoginChiffre::Create(u"Jéan.Dupont")));
  // By character code 'B' (0x42) comes before 'a' (0x61), so a negative result shows that ordering
  // ignores case too.
  EXPECT_LT(TypeLoginChiffre::Create(u"alain").Comparer(TypeLoginChiffre::Create(u"Bruno")), 0);
  // The index comparison ignores accents as well.
  EXPECT_EQ(TypeLoginChiffre::ComparerPourIndex(a, TypeLoginChiffre::Create(u"JÉAN.DUPONT"),
                                                TCompareOptions{coIgnoreCase, coIgnoreNonSpace}),
            0);
  TypeLoginChiffre copie = a.Dupliquer();
  copie.FValeurChiffree[0] ^= 1;
  EXPECT_NE(copie.FValeurChiffree, a.FValeurChiffree);

  TypeMotDePasseChiffre p1 = TypeMotDePasseChiffre::Create(u"Secret");
  EXPECT_TRUE(p1.MemeValeurQue(TypeMotDePasseChiffre::Create(u"Secret")));
  EXPECT_FALSE(p1.MemeValeurQue(TypeMotDePasseChiffre::Create(u"secret")));
  // A corrupt value cannot be compared but the same bytes always are.
  TypeMotDePasseChiffre corrompu;
  // Nineteen bytes cannot be unscrambled, so the comparison with its own copy has to be settled on
  // the raw bytes, while the one with p1 needs the text and throws.
  corrompu.FValeurChiffree = TBytes(19, 3);
  EXPECT_EQ(corrompu.Comparer(corrompu.Dupliquer()), 0);
  EXPECT_THROW(corrompu.Comparer(p1), Exception);
}

TEST(Brouillage, HexadecimalFormKeepsBytesAndMode) {
  TypeLoginChiffre l = TypeLoginChiffre::Create(u"admin");
  String hexa = l.GetHexa();
  // Two digits per byte, then eight for the mode as a 32-bit number, low byte first. "admin" takes
  // 20 bytes, hence 40 + 8 = 48 digits, and "01000000" is mode 1.
  EXPECT_EQ(hexa.size(), 2 * l.FValeurChiffree.size() + 8);
  EXPECT_EQ(hexa.substr(hexa.size() - 8), u"01000000");
  TypeLoginChiffre relu = TypeLoginChiffre::CreateHexa(hexa);
  EXPECT_EQ(relu.FValeurChiffree, l.FValeurChiffree);
  EXPECT_EQ(relu.FModeComparaison, l.FModeComparaison);

  String hexaMdp = TypeMotDePasseChiffre::Create(u"pw").GetHexa();
  EXPECT_EQ(hexaMdp.substr(hexaMdp.size() - 8), u"00000000");
  // Only the mode digits are replaced. Mode 3 is 1 (case) plus 2 (accents), and the text still
  // reads because the mode plays no part in the scrambling.
  TypeMotDePasseChiffre mixte = TypeMotDePasseChiffre::CreateHexa(hexaMdp.substr(0, hexaMdp.size() - 8) + u"03000000");
  EXPECT_EQ(mixte.FModeComparaison, (TCompareOptions{coIgnoreCase, coIgnoreNonSpace}));
  EXPECT_EQ(mixte.GetValeur(), u"pw");

  // Seven digits are too few for the mode; "ABC" leaves half a byte; "XY" is not hexadecimal.
  for (StringView faux : {StringView(u"0100000"), StringView(u"ABC01000000"), StringView(u"XY01000000")}) {
    TypeLoginChiffre inchange = l;
    try {
      inchange.SetHexa(faux);
      FAIL() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"Valeur héxadécimale incorrecte");
    }
    // A refused text must leave the record as it was, so SetHexa may not store anything before the
    // whole input is accepted.
    EXPECT_EQ(inchange.FValeurChiffree, l.FValeurChiffree);
  }
}

TEST(Brouillage, OlderStoredFormsConvert) {
  // 68 bytes are the seed and room for 32 characters. The zero padding and the blanks around the
  // text must both be gone from the value.
  TypeLoginChiffre login(ChampFixe<68>(u" Ancien.Login ", 0x12345678));
  EXPECT_EQ(login.GetValeur(), u"Ancien.Login");
  EXPECT_EQ(login.FModeComparaison, TCompareOptions{coIgnoreCase});
  // A first-form password compares without regard to case.
  TypeMotDePasseChiffre mdp(ChampFixe<28>(u"MotDePasse12", 0xCAFE));
  EXPECT_EQ(mdp.GetValeur(), u"MotDePasse12");
  EXPECT_EQ(mdp.FModeComparaison, TCompareOptions{coIgnoreCase});
  // The right-hand password is created case-sensitive, so the mode of the converted one on the
  // left is enough to ignore case.
  EXPECT_TRUE(mdp.MemeValeurQue(TypeMotDePasseChiffre::Create(u"motdepasse12")));

  TypeLoginChiffreV2 v2;
  v2.FValeurChiffree = ChiffrerTexteBrouille(u"v2");
  v2.FModeComparaison = 2;
  TypeLoginChiffre depuisV2(v2);
  // The bytes are taken over as they are, not unscrambled and scrambled again.
  EXPECT_EQ(depuisV2.FValeurChiffree, v2.FValeurChiffree);
  EXPECT_EQ(depuisV2.FModeComparaison, TCompareOptions{coIgnoreNonSpace});
  TypeMotDePasseChiffreV2 m2;
  m2.FValeurChiffree = ChiffrerTexteBrouille(u"m2");
  m2.FModeComparaison = 0xFFFFFFFC;  // only the two known bits count
  EXPECT_TRUE(TypeMotDePasseChiffre(m2).FModeComparaison.EstVide());

  // coIgnoreSymbols has no bit in the stored code, so it is dropped and 1 + 2 = 3 remains.
  EXPECT_EQ(CodeModeComparaison(TCompareOptions{coIgnoreCase, coIgnoreNonSpace, coIgnoreSymbols}), 3u);
  EXPECT_EQ(ModeComparaisonDepuisCode(1), TCompareOptions{coIgnoreCase});
}

TEST(Brouillage, RecordsAreDescribedForTheFormatters) {
  const TTypeInfo* t = TypeInfo<TypeLoginChiffre>();
  ASSERT_EQ(t->Fields.size(), 2u);
  EXPECT_EQ(String(t->Fields[0].Name), u"FValeurChiffree");
  EXPECT_EQ(t->Fields[1].Type()->Kind, tkSet);
  // The set takes two bytes in memory while the stored mode takes four, so the two are not
  // interchangeable byte for byte.
  EXPECT_EQ(t->Fields[1].Type()->Size, 2);
}

}  // namespace
