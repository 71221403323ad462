/*
 * Checks the symmetric ciphers against each other, against expected sizes and, where the tool is
 * installed, against openssl. A predictable byte sequence supplies test keys, vectors and texts,
 * so results can be compared byte for byte. Bad input is answered in two ways: the Try calls and
 * the comparison return false, while the plain calls raise an exception. Later tests follow the
 * ways to obtain a cipher: from a secret, from the default key with its registry override, and
 * from a serialised object. The override is a machine-wide value, so its test deletes it again
 * before ending.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "communication/security/Chiffreur.h"
#include "communication/security/ChiffreurAESSerialisable.h"
#include "communication/security/ChiffreurCanal.h"
#include "communication/security/ChiffreurSymetriqueCapi.h"
#include "communication/security/ChiffreurSymetriqueCng.h"
#include "communication/security/ClesParDefaut.h"
#include "communication/security/ExceptionChiffrement.h"
#include "communication/security/Hachage.h"
#include "foundation/texts/Encodages.h"
#include "platform/system/Registry.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/Serialisation.h"
#include "tests/support/TestSupport.h"

namespace {

// One text serves for the different causes tested below, so a caller cannot tell a bad padding
// from a bad length by the message.
constexpr StringView kEchec = u"Échec de l'opération de chiffrement";

// Each byte is depart + 11 * i modulo 256, so Suite(3) is 1, 12, 23. As 11 is odd, a value comes
// back only after 256 bytes. With the same start, a shorter sequence is a prefix of a longer one,
// which the comparisons of near-equal texts below rely on.
TBytes Suite(size_t n, uint8_t depart = 1) {
  TBytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(depart + i * 11);
  return b;
}

// Passes only when the action raises EExceptionChiffrement with the common message. An exception
// of another type is not caught here and fails the calling test.
void AttendreEchecChiffrement(const std::function<void()>& action) {
  try {
    action();
    ADD_FAILURE() << "no exception";
  } catch (const EExceptionChiffrement& e) {
    EXPECT_EQ(e.Message(), kEchec);
  }
}

// Both implementations, as the factory may give either.
std::vector<std::pair<const char*, RefPtr<IChiffreur>>> ChiffreursAes(const TBytes& cle) {
  // The order matters: BothImplementationsAgreeWithAZeroVector takes index 0 as CNG and index 1 as
  // CryptoAPI.
  return {{"CNG", New<TChiffreurSymetriqueCng>(BCRYPT_AES_CBC_ALG_HANDLE, cle)},
          {"CryptoAPI", New<TChiffreurSymetriqueCapi>(BCRYPT_AES_CBC_ALG_HANDLE, cle)}};
}

TEST(Chiffreur, PaddingAlwaysAddsOneToABlockAndRoundTrips) {
  for (size_t longueurCle : {16u, 24u, 32u}) {
    for (auto& [nom, chiffreur] : ChiffreursAes(Suite(longueurCle))) {
      SCOPED_TRACE(std::string(nom) + " key " + std::to_string(longueurCle));
      // Each pair is a clear size and its cipher size, (n / 16 + 1) * 16. A text of 16 bytes
      // therefore takes 32, a full block of padding being added, and 100 bytes take 112.
      for (auto [clair, chiffre] : {std::pair{0, 16}, {1, 16}, {15, 16}, {16, 32}, {17, 32}, {100, 112}}) {
        TBytes donnees = Suite(static_cast<size_t>(clair), 7);
        TBytes c = chiffreur->Chiffrer(donnees);
        EXPECT_EQ(c.size(), static_cast<size_t>(chiffre));
        EXPECT_EQ(chiffreur->Dechiffrer(c), donnees);
        EXPECT_EQ(chiffreur->Chiffrer(donnees), c);  // no state carried between calls
        EXPECT_TRUE(chiffreur->EstChiffrementDe(donnees, c));
        EXPECT_TRUE(chiffreur->PeutDechiffrer());
      }
    }
  }
  // Triple DES: blocks of 8.
  for (RefPtr<IChiffreur> c : {RefPtr<IChiffreur>(New<TChiffreurSymetriqueCng>(BCRYPT_3DES_CBC_ALG_HANDLE, Suite(24))),
                               RefPtr<IChiffreur>(New<TChiffreurSymetriqueCapi>(BCRYPT_3DES_CBC_ALG_HANDLE, Suite(24)))}) {
    // The same rule with blocks of 8: an empty text still gives one block, and 8 bytes give 16.
    EXPECT_EQ(c->Chiffrer({}).size(), 8u);
    EXPECT_EQ(c->Chiffrer(Suite(8)).size(), 16u);
    EXPECT_EQ(c->Dechiffrer(c->Chiffrer(Suite(13))), Suite(13));
  }
}

TEST(Chiffreur, BothImplementationsAgreeWithAZeroVector) {
  TBytes cle = Suite(16, 42);
  TBytes donnees = Suite(45);
  auto deux = ChiffreursAes(cle);
  EXPECT_EQ(deux[0].second->Chiffrer(donnees), deux[1].second->Chiffrer(donnees));
  // Giving sixteen zero bytes must equal giving no vector at all; the cipher with another vector
  // below shows that the argument does count.
  RefPtr<IChiffreur> avecZeros = New<TChiffreurSymetriqueCng>(BCRYPT_AES_CBC_ALG_HANDLE, cle, TBytes(16, 0));
  EXPECT_EQ(avecZeros->Chiffrer(donnees), deux[0].second->Chiffrer(donnees));
  RefPtr<IChiffreur> autreVecteur = New<TChiffreurSymetriqueCng>(BCRYPT_AES_CBC_ALG_HANDLE, cle, Suite(16));
  EXPECT_NE(autreVecteur->Chiffrer(donnees), deux[0].second->Chiffrer(donnees));
}

// Refusals come from the constructors, before any text is enciphered. Triple DES is given 16 bytes
// where the other tests use 24, AES is given 20, and SHA-256 is a hash, not a cipher.
TEST(Chiffreur, WrongAlgorithmsKeysAndVectorsAreRefused) {
  AttendreEchecChiffrement([] { New<TChiffreurSymetriqueCapi>(BCRYPT_3DES_CBC_ALG_HANDLE, Suite(16)); });
  AttendreEchecChiffrement([] { New<TChiffreurSymetriqueCapi>(BCRYPT_AES_CBC_ALG_HANDLE, Suite(20)); });
  AttendreEchecChiffrement([] { New<TChiffreurSymetriqueCapi>(BCRYPT_SHA256_ALG_HANDLE, Suite(16)); });
  // The vector must be as long as the block: 12 bytes do not fit AES's 16, and neither do the 8
  // passed to the factory on the next line.
  AttendreEchecChiffrement([] { New<TChiffreurSymetriqueCng>(BCRYPT_AES_CBC_ALG_HANDLE, Suite(16), Suite(12)); });
  AttendreEchecChiffrement([] { CreerChiffreurAES(Suite(32), Suite(8)); });
  // A key CNG refuses: the message names the call.
  try {
    New<TChiffreurSymetriqueCng>(BCRYPT_AES_CBC_ALG_HANDLE, Suite(20));
    FAIL() << "no exception";
  } catch (const EExceptionChiffrement&) {
    // Handled ahead of the general Exception, so that a cipher failure cannot be accepted as the
    // internal error expected below.
    FAIL() << "a refused key is an internal error, not a cipher failure";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              u"Erreur interne (BCryptGenerateSymmetricKey, 0xC000000D) : Un paramètre non valide a été passé à un "
              u"service ou à une fonction");
  }
}

// Gives the same invalid cipher texts to each entry point: TryDechiffrer and EstChiffrementDe must
// return false, Dechiffrer and DechiffrerTampon must raise.
TEST(Chiffreur, InvalidCipherTextsAnswerFalseOrRaise) {
  for (auto& [nom, chiffreur] : ChiffreursAes(Suite(16))) {
    SCOPED_TRACE(nom);
    TBytes bon = chiffreur->Chiffrer(Suite(20));
    // The 20 clear bytes give 32 cipher bytes; the 31 left here are not whole blocks.
    TBytes tronque(bon.begin(), bon.end() - 1);
    TBytes corrompu = bon;
    // Changing one byte of the last block scrambles that whole block once deciphered, padding
    // included. Key and text are fixed, so the outcome is the same at each run.
    corrompu.back() ^= 0x5A;
    // Despite its name this holds a cipher text, of the same clear text but made under another
    // key.
    TBytes autreCle = New<TChiffreurSymetriqueCng>(BCRYPT_AES_CBC_ALG_HANDLE, Suite(16, 99))->Chiffrer(Suite(20));
    for (const TBytes& faux : {tronque, corrompu, TBytes{}}) {
      TBytes sortie{1, 2, 3};
      EXPECT_FALSE(chiffreur->TryDechiffrer(faux, sortie));
      AttendreEchecChiffrement([&] { chiffreur->Dechiffrer(faux); });
      AttendreEchecChiffrement([&] { chiffreur->DechiffrerTampon(faux.data(), static_cast<int32_t>(faux.size())); });
      EXPECT_FALSE(chiffreur->EstChiffrementDe(Suite(20), faux));
    }
    TBytes sortie;
    // A wrong key nearly always breaks the padding; when it does not, the text differs.
    EXPECT_FALSE(chiffreur->TryDechiffrer(autreCle, sortie) && sortie == Suite(20));
    // Texts of 19 and 20 bytes both encipher to 32 and share their first 19 bytes, so neither the
    // cipher size nor a comparison of the common part would tell them apart.
    EXPECT_FALSE(chiffreur->EstChiffrementDe(Suite(19), bon));  // other length
    EXPECT_TRUE(chiffreur->EstChiffrementDe(Suite(20), bon));
    // Success here is simply returning: an exception would end the test as a failure.
    chiffreur->VerifierChiffrementDe(Suite(20), bon);
    AttendreEchecChiffrement([&] { chiffreur->VerifierChiffrementDe(Suite(21), bon); });
  }
}

// Pieces enciphered one after the other give the very bytes of their
// concatenation enciphered at once, whatever the cuts (inside a block, on a
// boundary, empty pieces, a last piece of whole blocks), and a cipher text
// deciphered as a head and the rest gives the same clear text cut there,
// into a fresh buffer or one that held the rest of every message before
// (longer and shorter, as a buffer kept from one request to the next).
TEST(Chiffreur, PiecesAndSplitDecipheringMatchTheWholeMessage) {
  // Not zero, because CBC combines the vector with the first block by XOR and a zero vector would
  // hide a step left out.
  const TBytes vecteur = Suite(16, 7);
  for (auto* algorithme : {BCRYPT_AES_CBC_ALG_HANDLE, BCRYPT_3DES_CBC_ALG_HANDLE}) {
    const bool aes = algorithme == BCRYPT_AES_CBC_ALG_HANDLE;
    // Key and vector follow the algorithm: 32 and 16 bytes for AES, 24 and 8 for triple DES.
    RefPtr<TChiffreurSymetriqueCng> c =
        New<TChiffreurSymetriqueCng>(algorithme, Suite(aes ? 32 : 24), aes ? vecteur : Suite(8, 7));
    // One message, given as the length of each of its pieces. In the table {4096, 1} means two
    // pieces of 4096 bytes and 1 byte, and the first entry has no piece at all, unlike the second,
    // which has one empty piece.
    struct TCas {
      std::vector<size_t> Tailles;
    };
    const TCas cas[] = {{{}},          {{0}},           {{28}},          {{28, 0, 0}},        {{28, 4}},
                        {{28, 5, 3}},  {{1, 1, 1, 1}},  {{16, 16}},      {{15, 1, 15, 1, 32}}, {{28, 100000, 7}},
                        {{28, 65536}}, {{0, 28, 0, 37}}, {{3, 0, 0, 13}}, {{28, 1048576, 0}},
                        // Past the size gathered in one pass: the pieces chained.
                        {{4096, 1}},   {{1, 1, 1, 5000}}, {{15, 1, 15, 1, 5000}}, {{5000, 0, 17, 4096}},
                        {{4097}},      {{28, 4069}}};
    // Declared outside the loop on purpose: it keeps the rest of the previous message, and each
    // deciphering must replace it entirely, whether the new rest is longer or shorter.
    TBytes repris;
    for (const TCas& k : cas) {
      std::vector<TBytes> morceaux;
      TBytes ensemble;
      uint8_t depart = 1;
      for (size_t t : k.Tailles) {
        morceaux.push_back(Suite(t, depart));
        ensemble.insert(ensemble.end(), morceaux.back().begin(), morceaux.back().end());
        // Moving the start makes neighbouring pieces of equal length differ, so that pieces
        // swapped or taken twice would show.
        depart = static_cast<uint8_t>(depart + 17);
      }
      // The views own nothing; they point into morceaux, which must stay unchanged while they are
      // used.
      const std::vector<std::span<const uint8_t>> vues(morceaux.begin(), morceaux.end());
      SCOPED_TRACE(::testing::Message() << (aes ? "AES" : "3DES") << ", " << ensemble.size() << " octets en "
                                        << morceaux.size() << " morceaux");
      const TBytes attendu = c->Chiffrer(ensemble);
      // Fatal on failure, as callers size their output buffer from this value before anything is
      // enciphered.
      ASSERT_EQ(c->TailleChiffree(ensemble.size()), attendu.size());
      // Eight marker bytes follow the cipher text. One triple DES block too many would overwrite
      // the last of them, the one checked below.
      TBytes obtenu(attendu.size() + 8, 0xEE);
      EXPECT_EQ(c->ChiffrerMorceaux(vues, obtenu.data()), attendu.size());
      EXPECT_TRUE(std::equal(attendu.begin(), attendu.end(), obtenu.begin()));
      EXPECT_EQ(obtenu.back(), 0xEE);  // nothing past the cipher text
      // The same cipher again: each use starts from the vector.
      EXPECT_EQ(c->Chiffrer(ensemble), attendu);

      // A clear text of 28 bytes gives 32 under both algorithms and is skipped. One of 32 bytes
      // gives 48 with AES and 40 with triple DES, so it goes on, and a head of 32 then leaves an
      // empty rest.
      if (attendu.size() <= 32) continue;  // the head's blocks alone: not split
      // For AES these heads end inside the second block, on the first boundary, after a single
      // byte and on the second boundary.
      for (size_t tete : {size_t{28}, size_t{16}, size_t{1}, size_t{32}}) {
        if (tete > ensemble.size()) continue;
        uint8_t enTete[32] = {};
        // Starts with stray bytes, to show that the rest replaces the content instead of being
        // appended to it.
        TBytes suite{9, 9};
        ASSERT_TRUE(c->TryDechiffrerScinde(attendu.data(), attendu.size(), enTete, tete, suite)) << tete;
        EXPECT_TRUE(std::equal(enTete, enTete + tete, ensemble.begin())) << tete;
        EXPECT_EQ(suite, TBytes(ensemble.begin() + static_cast<ptrdiff_t>(tete), ensemble.end())) << tete;
        ASSERT_TRUE(c->TryDechiffrerScinde(attendu.data(), attendu.size(), enTete, tete, repris)) << tete;
        EXPECT_EQ(repris, suite) << tete;
      }
    }
    // Invalid cipher texts: a broken padding, a length that is not whole
    // blocks, nothing past the head's blocks.
    const TBytes bon = c->Chiffrer(Suite(100));
    TBytes corrompu = bon;
    corrompu.back() ^= 0x5A;
    // Exactly the head asked for. Its blocks go up to byte 32 in both algorithms, and the four
    // bytes beyond the head belong to the rest.
    uint8_t tete[28];
    TBytes suite;
    EXPECT_FALSE(c->TryDechiffrerScinde(corrompu.data(), corrompu.size(), tete, 28, suite));
    EXPECT_FALSE(c->TryDechiffrerScinde(bon.data(), bon.size() - 1, tete, 28, suite));
    EXPECT_FALSE(c->TryDechiffrerScinde(bon.data(), 32, tete, 28, suite));
    // The same cipher must still work after the three refusals above.
    EXPECT_TRUE(c->TryDechiffrerScinde(bon.data(), bon.size(), tete, 28, suite));
    const TBytes clair = Suite(100);
    EXPECT_EQ(suite, TBytes(clair.begin() + 28, clair.end()));
  }
}

TEST(Chiffreur, FactoryRandomBytesAndSelfTest) {
  // Has no result to test; it passes by not raising.
  AutoTestChiffrementCng();
  EXPECT_FALSE(ChiffrementCngSansVecteurInutilisable());
  RefPtr<IChiffreur> c = CreerChiffreurSymetrique(BCRYPT_AES_CBC_ALG_HANDLE, Suite(16));
  EXPECT_NE(dynamic_cast<TChiffreurSymetriqueCng*>(c.get()), nullptr);

  EXPECT_TRUE(OctetsAleatoires(0).empty());
  // Two draws of 32 bytes could be equal by chance, but at odds of 1 in 2^256.
  TBytes a = OctetsAleatoires(32), b = OctetsAleatoires(32);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  // Zeroed first, so that a call leaving the buffer untouched is noticed.
  uint8_t tampon[64] = {};
  GenererOctetsAleatoires(tampon, sizeof tampon);
  EXPECT_NE(TBytes(tampon, tampon + 64), TBytes(64, 0));
}

TEST(Chiffreur, CipherFromASecretUsesTheSha384Digest) {
  TBytes secret = Suite(37);
  TValeurEmpreinteSha384 empreinte{};
  HacherOctets(BCRYPT_SHA384_ALG_HANDLE, secret, empreinte.data(), 48);
  // The 48 digest bytes are split in two: the first 32 are the AES key, the last 16 the vector.
  RefPtr<IChiffreur> attendu = New<TChiffreurSymetriqueCng>(
      BCRYPT_AES_CBC_ALG_HANDLE, TBytes(empreinte.begin(), empreinte.begin() + 32),
      TBytes(empreinte.begin() + 32, empreinte.end()));
  EXPECT_EQ(CreerChiffreurAESDepuisSecret(secret)->Chiffrer(Suite(30)), attendu->Chiffrer(Suite(30)));
  EXPECT_EQ(CreerChiffreurCanal(secret)->Chiffrer(Suite(30)), attendu->Chiffrer(Suite(30)));
  // The text form must hash the UTF-8 bytes: 11 characters here, but 13 bytes, as each accented
  // letter takes two.
  std::string utf8 = "clé secrète";
  EXPECT_EQ(CreerChiffreurAESDepuisTexte(u"clé secrète")->Chiffrer(Suite(5)),
            CreerChiffreurAESDepuisSecret(TBytes(utf8.begin(), utf8.end()))->Chiffrer(Suite(5)));
  // An empty secret gives a null reference, not an exception, so callers have to test the result.
  EXPECT_FALSE(CreerChiffreurCanal({}));
}

// The channel cipher, checked against the openssl command-line tool.
TEST(Chiffreur, ChannelCipherMatchesTheOpensslTool) {
  if (std::system("openssl version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl tool";
  auto dossier = nvtest::FreshFolder("openssl");
  TBytes secret = Suite(50, 3), clair = Suite(77, 9);
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // openssl reads it.
  auto ecrire = [&](const char* nom, const TBytes& octets) {
    std::ofstream(dossier / nom, std::ios::binary).write(reinterpret_cast<const char*>(octets.data()), octets.size());
  };
  ecrire("secret", secret);
  ecrire("clair", clair);
  auto executer = [&](const std::string& commande) {
    std::string sortie;
    FILE* f = popen(("cd '" + dossier.string() + "' && " + commande).c_str(), "r");
    char tampon[256];
    while (f && fgets(tampon, sizeof tampon, f)) sortie += tampon;
    if (f) pclose(f);
    return sortie;
  };
  std::string digest = executer("openssl dgst -sha384 -r secret | cut -d' ' -f1");
  // At least 96 and not exactly: fgets keeps the line end after the 96 hexadecimal digits.
  ASSERT_GE(digest.size(), 96u);
  // Two digits per byte: 64 digits make the 32-byte key and the next 32 the 16-byte vector.
  executer("openssl enc -aes-256-cbc -K " + digest.substr(0, 64) + " -iv " + digest.substr(64, 32) +
           " -in clair -out chiffre");
  std::ifstream lu(dossier / "chiffre", std::ios::binary);
  TBytes attendu((std::istreambuf_iterator<char>(lu)), std::istreambuf_iterator<char>());
  // 77 bytes padded to whole blocks give 80. This also stops the test if a command failed and left
  // no file.
  ASSERT_EQ(attendu.size(), 80u);
  EXPECT_EQ(CreerChiffreurCanal(secret)->Chiffrer(clair), attendu);
}

TEST(Chiffreur, DefaultChannelCipherFollowsTheSetting) {
  RefPtr<IChiffreur> parDefaut = CreerChiffreurCanalParDefaut();
  TBytes cle = CleCanalParDefaut();
  ASSERT_EQ(cle.size(), 16u);
  EXPECT_EQ(parDefaut->Chiffrer(Suite(10)), CreerChiffreurAES(cle)->Chiffrer(Suite(10)));
  // A wrong-sized override is ignored; a right one takes effect at the next cipher.
  ASSERT_EQ(RegWriteBinary(HKEY_LOCAL_MACHINE, kCleRegistreChiffrement, u"CleCanalParDefaut", Suite(15)), ERROR_SUCCESS);
  // With the 15-byte value in the registry, the built-in key must still be the answer.
  EXPECT_EQ(CleCanalParDefaut(), cle);
  ASSERT_EQ(RegWriteBinary(HKEY_LOCAL_MACHINE, kCleRegistreChiffrement, u"CleCanalParDefaut", Suite(16)), ERROR_SUCCESS);
  EXPECT_EQ(CleCanalParDefaut(), Suite(16));
  EXPECT_EQ(CreerChiffreurCanalParDefaut()->Chiffrer(Suite(10)), CreerChiffreurAES(Suite(16))->Chiffrer(Suite(10)));
  // Removes the override, after which the built-in key must be back for whatever runs next in the
  // process.
  ASSERT_EQ(RegDeleteKeyValue(HKEY_LOCAL_MACHINE, kCleRegistreChiffrement, u"CleCanalParDefaut"), ERROR_SUCCESS);
  EXPECT_EQ(CleCanalParDefaut(), cle);

  EXPECT_EQ(CleAutoTestChiffrement().size(), 16u);
  EXPECT_EQ(TexteAutoTestChiffrement().size(), 24u);
  EXPECT_EQ(CleSecretBaseParDefaut().size(), 16u);
  EXPECT_EQ(VecteurSecretBaseParDefaut().size(), 16u);
  EXPECT_NE(CleSecretBaseParDefaut(), cle);
}

TEST(Chiffreur, SerialisableCipherTravelsMaskedAndReadsBack) {
  RecenserSerialisation();
  // Both registrations come before the first object is written or read.
  RecenserChiffreurAESSerialisable();
  TBytes cle = Suite(32, 5), vecteur = Suite(16, 77);
  RefPtr<TChiffreurAESSerialisable> envoye = TChiffreurAESSerialisable::Creer(cle, vecteur);
  TBytes clair = Suite(40);
  TBytes chiffre = envoye->Chiffrer(clair);
  EXPECT_EQ(chiffre, CreerChiffreurAES(cle, vecteur)->Chiffrer(clair));

  // The formatter works on the address of flux, so flux is declared first and destroyed last.
  auto ecrire = [](IInterface* objet) {
    TFluxMemoire flux;
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    f.EcrireObjetInterface(objet, ClasseFormat<TFSTout>());
    return flux.Octets();
  };
  TBytes octets = ecrire(envoye->InterfaceDeBase());
  // The key travels masked, as a counted byte array, never in clear.
  TBytes masque = cle;
  for (uint8_t& o : masque) o ^= kMasqueChiffreurAESSerialisable;
  // The count is 32 as four bytes, lowest first, followed by the masked key.
  TBytes compteEtMasque{32, 0, 0, 0};
  compteEtMasque.insert(compteEtMasque.end(), masque.begin(), masque.end());
  EXPECT_NE(std::search(octets.begin(), octets.end(), compteEtMasque.begin(), compteEtMasque.end()), octets.end());
  EXPECT_EQ(std::search(octets.begin(), octets.end(), cle.begin(), cle.end()), octets.end());

  TFluxMemoire flux(octets);
  TBinaryFormatter lecteur(TEncoding::UTF8(), &flux, false);
  RefPtr<IChiffreur> recu = QueryRef<IChiffreur>(lecteur.LireObjetInterface(ClasseFormat<TFSTout>()));
  ASSERT_TRUE(recu);
  // Nothing may be left over: the reader has consumed exactly what the writer produced.
  EXPECT_EQ(flux.Restant(), 0);
  EXPECT_EQ(recu->Dechiffrer(chiffre), clair);
  EXPECT_EQ(recu->Chiffrer(clair), chiffre);
  EXPECT_EQ(ecrire(recu.get()), octets);  // written back unchanged

  // An object never read has no cipher.
  RefPtr<TChiffreurAESSerialisable> vide = New<TChiffreurAESSerialisable>(true);
  TBytes sortie;
  EXPECT_FALSE(vide->PeutDechiffrer());
  // Without a cipher the two styles still hold: the Try call returns false, and Chiffrer raises
  // the common failure.
  EXPECT_FALSE(vide->TryDechiffrer(chiffre, sortie));
  AttendreEchecChiffrement([&] { vide->Chiffrer(clair); });
}

}  // namespace
