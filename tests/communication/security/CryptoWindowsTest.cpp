/*
 * Checks the layer between the program and the Windows cryptographic and security calls. The first
 * tests compare exact messages, since a wrapper turns a failing status into an exception that
 * names the call, its code and the system's text. Others call the functions directly to pin down
 * sizes, padding and error codes on which the wrappers depend. The SDDL tests follow a text into a
 * binary descriptor, back to text, and on to a POSIX mode applied to a file. A last test compares
 * a reused AES key with a fresh one, pass by pass.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "communication/security/ExceptionChiffrement.h"
#include "communication/security/I_DroitsWindows.h"
#include "communication/security/NVBCryptExcept.h"
#include "communication/security/NVCryptXmlExcept.h"
#include "communication/security/NVNCryptExcept.h"
#include "communication/security/NVWinCryptExcept.h"
#include "communication/security/SingletonFournisseurCryptoMS.h"
#include "tests/support/TestSupport.h"

namespace {

// Returns the message of the expected exception. A different standard exception, or none at all,
// records a test failure and gives an empty string, so the caller's comparison normally fails as
// well. Asking for a base class also accepts its subclasses.
template <class E>
String MessageDe(const std::function<void()>& action) {
  try {
    action();
  } catch (const E& e) {
    return e.Message();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "other exception: " << e.what();
    return {};
  }
  ADD_FAILURE() << "no exception";
  return {};
}

// A failed conversion comes back as a text with the error number, which matches no SDDL, so the
// comparison in the test shows the cause.
String Sddl(PSECURITY_DESCRIPTOR d, SECURITY_INFORMATION info = 0x1F) {
  char16_t* texte = nullptr;
  uint32_t longueur = 0;
  if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(d, SDDL_REVISION_1, info, &texte, &longueur))
    return u"<échec " + UIntToStr(GetLastError()) + u">";
  String s(texte);
  // The reported length includes the terminating zero, which String does not count.
  EXPECT_EQ(longueur, s.size() + 1);
  // The conversion allocated the text; it is released only after being copied into `s`.
  LocalFree(texte);
  return s;
}

TEST(CryptoWindows, WrappersRaiseTheMessageOfTheirCall) {
  // `chiffrement` tells which exception class the code and function must lead to. `attendu` is the
  // complete message for EExceptionChiffrement, but only its beginning for the others, as the
  // CertStrToName entry stops after the colon.
  struct Cas {
    uint32_t code;
    const char16_t* fonction;
    bool chiffrement;
    const char16_t* attendu;
  };
  const Cas cas[] = {
      {0xC000000D, u"BCryptEncrypt", true,
       u"Chiffrement impossible (BCryptEncrypt, 0xC000000D) : Un paramètre non valide a été passé à un service ou à "
       u"une fonction"},
      {0xC000A000, u"BCryptVerifySignature", true,
       u"La vérification de la signature a échoué (BCryptVerifySignature, 0xC000A000) : La signature "
       u"cryptographique n'est pas valide"},
      {0xC0000008, u"BCryptHashData", false,
       u"Échec de l'opération de hachage (BCryptHashData, 0xC0000008) : Un handle non valide a été spécifié"},
      {0x80090006, u"NCryptSignHash", true, u"Signature impossible (NCryptSignHash, 0x80090006) : Signature non valide"},
      {0x80090003, u"CryptImportKey", false, u"Erreur interne (CryptImportKey, 0x80090003) : Clé non valide"},
      {0x80092023, u"CertStrToName", false,
       u"Impossible d'obtenir le nom du certificat (CertStrToName, 0x80092023) : "},
      {5, u"CryptXmlSign", false, u"Erreur interne (CryptXmlSign, 0x00000005) : Accès refusé"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.fonction));
    try {
      LeverEchecAppelCryptographique(c.code, c.fonction);
    } catch (const EExceptionChiffrement& e) {
      EXPECT_TRUE(c.chiffrement);
      EXPECT_EQ(e.Message(), c.attendu);
    } catch (const Exception& e) {
      EXPECT_FALSE(c.chiffrement);
      // The exact class name is compared because a handler for Exception would also accept a
      // subclass.
      EXPECT_EQ(e.ClassName(), u"Exception");
      EXPECT_EQ(e.Message().substr(0, StringView(c.attendu).size()), c.attendu);
    }
  }
  // Informational statuses are not failures; negative ones are.
  EXPECT_EQ(NVBCryptExcept::VerifierStatut(0x00000103, u"BCryptHash"), STATUS_SUCCESS);
  // A positive status is not only tolerated but replaced by the plain success value: 1 becomes 0,
  // just as S_FALSE becomes S_OK below.
  EXPECT_EQ(NVNCryptExcept::VerifierStatut(1, u"NCryptSignHash"), 0);
  EXPECT_EQ(NVCryptXmlExcept::VerifierResultat(S_FALSE, u"CryptXmlSign"), S_OK);
  // The code -1 is printed as the unsigned 0xFFFFFFFF, and with no system text for it the message
  // ends after the colon.
  EXPECT_EQ(MessageDe<EExceptionChiffrement>([] { NVNCryptExcept::VerifierStatut(-1, u"NCryptSignHash"); }),
            u"Signature impossible (NCryptSignHash, 0xFFFFFFFF) : ");
  // A CryptoAPI wrapper reads the thread's last error.
  EXPECT_EQ(MessageDe<Exception>([] {
              HCRYPTPROV p = 0;
              NVWinCryptExcept::CryptAcquireContext(&p, nullptr, u"Fournisseur inconnu", PROV_RSA_AES,
                                                    CRYPT_VERIFYCONTEXT);
            }),
            u"Erreur interne (CryptAcquireContext, 0x80090019) : Le jeu de clés n'est pas défini");
}

TEST(CryptoWindows, CngStandInBehavesAsCng) {
  // The encrypt wrapper never passes a null input, which the function refuses.
  BCRYPT_KEY_HANDLE cle = nullptr;
  uint8_t secret[16] = {1, 2, 3};
  NVBCryptExcept::BCryptGenerateSymmetricKey(BCRYPT_AES_CBC_ALG_HANDLE, &cle, nullptr, 0, secret, 16, 0);
  uint8_t vecteur[16] = {}, sortie[16];
  ULONG n = 0;
  // The direct call shows the refusal, then the wrapper succeeds with the same arguments. Padding
  // adds 1 to 16 bytes, so an empty input still produces one full block and n is 16.
  EXPECT_EQ(::BCryptEncrypt(cle, nullptr, 0, nullptr, vecteur, 16, sortie, 16, &n, BCRYPT_BLOCK_PADDING),
            STATUS_INVALID_PARAMETER);
  NVBCryptExcept::BCryptEncrypt(cle, nullptr, 0, nullptr, vecteur, 16, sortie, 16, &n, BCRYPT_BLOCK_PADDING);
  EXPECT_EQ(n, 16u);
  // The vector given is overwritten with the last cipher block.
  EXPECT_EQ(std::memcmp(vecteur, sortie, 16), 0);
  // Too small an output, a wrong vector length.
  EXPECT_EQ(MessageDe<EExceptionChiffrement>([&] {
              // Sixteen bytes already fill a block, so padding adds another: 32 bytes are needed
              // and `sortie` has 16.
              NVBCryptExcept::BCryptEncrypt(cle, secret, 16, nullptr, vecteur, 16, sortie, 16, &n,
                                            BCRYPT_BLOCK_PADDING);
            }),
            u"Chiffrement impossible (BCryptEncrypt, 0xC0000023) : La mémoire tampon est trop petite pour contenir "
            u"l'entrée");
  // The vector must be as long as the AES block, 16 bytes. The function is called directly here so
  // that its status can be compared.
  EXPECT_EQ(::BCryptEncrypt(cle, secret, 16, nullptr, vecteur, 12, sortie, 16, &n, 0), STATUS_INVALID_PARAMETER);
  EXPECT_EQ(BCryptDestroyKey(cle), STATUS_SUCCESS);

  // Providers opened by name; ECB on demand; pseudo-handles cannot be closed.
  BCRYPT_ALG_HANDLE aes = nullptr;
  NVBCryptExcept::BCryptOpenAlgorithmProvider(&aes, BCRYPT_AES_ALGORITHM, nullptr, 0);
  char16_t ecb[] = u"ChainingModeECB";
  // The size is in bytes: 15 characters of two bytes make 30, leaving out the terminating zero.
  // Reading the property back counts it, hence 32.
  NVBCryptExcept::BCryptSetProperty(aes, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(ecb), 30, 0);
  char16_t mode[32] = {};
  ULONG taille = 0;
  NVBCryptExcept::BCryptGetProperty(aes, BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(mode), sizeof mode, &taille,
                                    0);
  EXPECT_EQ(String(mode), u"ChainingModeECB");
  EXPECT_EQ(taille, 32u);  // with its terminating zero
  NVBCryptExcept::BCryptCloseAlgorithmProvider(aes, 0);
  EXPECT_EQ(MessageDe<Exception>([] { NVBCryptExcept::BCryptCloseAlgorithmProvider(BCRYPT_SHA1_ALG_HANDLE, 0); }),
            u"Erreur interne (BCryptCloseAlgorithmProvider, 0xC0000008) : Un handle non valide a été spécifié");
  EXPECT_EQ(MessageDe<Exception>([] {
              BCRYPT_ALG_HANDLE h;
              NVBCryptExcept::BCryptOpenAlgorithmProvider(&h, u"RC4", nullptr, 0);
            }),
            u"Erreur interne (BCryptOpenAlgorithmProvider, 0xC0000225) : L'objet est introuvable");
  // The buffer is null as well, yet the missing algorithm handle is what gets reported.
  EXPECT_EQ(MessageDe<Exception>([] { NVBCryptExcept::BCryptGenRandom(nullptr, nullptr, 4, 0); }),
            u"Erreur interne (BCryptGenRandom, 0xC0000008) : Un handle non valide a été spécifié");
}

TEST(CryptoWindows, CryptoApiStandInAndThreadContext) {
  // The same handle must come back for every call on this thread. The test does not release it;
  // the thread's finalisation at the end does.
  HCRYPTPROV contexte = TSingletonFournisseurCryptoMS::GetContexte();
  EXPECT_NE(contexte, 0u);
  EXPECT_EQ(TSingletonFournisseurCryptoMS::GetContexte(), contexte);
  // A hash on the context.
  HCRYPTHASH h = 0;
  NVWinCryptExcept::CryptCreateHash(contexte, CALG_SHA_256, 0, 0, &h);
  NVWinCryptExcept::CryptHashData(h, reinterpret_cast<const BYTE*>("abc"), 3, 0);
  BYTE valeur[32];
  DWORD taille = sizeof valeur;
  ASSERT_TRUE(CryptGetHashParam(h, HP_HASHVAL, valeur, &taille, 0));
  // The first and last bytes of the well-known SHA-256 of "abc" are enough to recognise the right
  // result.
  EXPECT_EQ(valeur[0], 0xBA);
  EXPECT_EQ(valeur[31], 0xAD);
  // Reading the value completes the hash, so adding data afterwards must fail.
  EXPECT_FALSE(CryptHashData(h, reinterpret_cast<const BYTE*>("x"), 1, 0));
  EXPECT_EQ(GetLastError(), NTE_BAD_HASH_STATE);
  CryptDestroyHash(h);
  // A buffer too small for the padded result.
  BYTE blob[28] = {PLAINTEXTKEYBLOB, CUR_BLOB_VERSION, 0, 0, 0x0E, 0x66, 0, 0, 16, 0, 0, 0};
  HCRYPTKEY cle = 0;
  NVWinCryptExcept::CryptImportKey(contexte, blob, sizeof blob, 0, CRYPT_EXPORTABLE, &cle);
  BYTE donnees[32] = {};
  // On input `n` is the length of the data, on output the length of the result. When the buffer is
  // too small it receives the size needed, 32 here, which is why it must be set back to 16 before
  // the second attempt.
  DWORD n = 16;
  EXPECT_FALSE(CryptEncrypt(cle, 0, TRUE, 0, donnees, &n, 16));
  EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
  EXPECT_EQ(n, 32u);
  n = 16;
  ASSERT_TRUE(CryptEncrypt(cle, 0, TRUE, 0, donnees, &n, 32));
  ASSERT_EQ(n, 32u);
  // Changing one bit of the last cipher block garbles the whole last block of plain text, padding
  // included, so the decryption reports bad data.
  donnees[31] ^= 1;
  EXPECT_FALSE(CryptDecrypt(cle, 0, TRUE, 0, donnees, &n));
  EXPECT_EQ(GetLastError(), NTE_BAD_DATA);
  // 31 is not a multiple of the 16-byte block, which is a different error from wrong padding.
  n = 31;
  EXPECT_FALSE(CryptDecrypt(cle, 0, TRUE, 0, donnees, &n));
  EXPECT_EQ(GetLastError(), NTE_BAD_LEN);
  CryptDestroyKey(cle);
  // This releases what was registered for the thread, including the context, so `contexte` must
  // not be used afterwards. The hash and the key made from it are destroyed before.
  TClasseFinalisable::FinaliserTout(cfFinalisationThread);
  EXPECT_EQ(TClasseFinalisable::NombreRecenses(cfFinalisationThread), 0u);
}

TEST(CryptoWindows, NoAccessControlGivesANullDaclOf40Bytes) {
  RefPtr<IDroitsWindows> d = CreerDroitsWindows(u"D:NO_ACCESS_CONTROL", false);
  // An absolute descriptor holds four pointers after eight bytes of header and alignment: 8 + 4 *
  // 8 = 40 in a 64-bit build. The 24 bytes of SECURITY_ATTRIBUTES below also assume 8-byte
  // pointers.
  EXPECT_EQ(d->GetTailleDescripteur(), 40u);
  SECURITY_ATTRIBUTES* a = d->GetAttributsSecurite();
  EXPECT_EQ(a->nLength, 24u);
  EXPECT_EQ(a->lpSecurityDescriptor, d->GetDescripteurSecurite());
  EXPECT_EQ(a->bInheritHandle, FALSE);
  uint16_t controle = 0;
  DWORD revision = 0;
  ASSERT_TRUE(GetSecurityDescriptorControl(d->GetDescripteurSecurite(), &controle, &revision));
  EXPECT_EQ(controle & SE_SELF_RELATIVE, 0);  // absolute, built, not converted
  // `present` and `acl` start with the opposite of what is expected, so the checks prove that the
  // call wrote them. A DACL that is present but null grants everyone full access, whereas an empty
  // one grants nothing.
  BOOL present = FALSE, parDefaut = TRUE;
  PACL acl = reinterpret_cast<PACL>(1);
  ASSERT_TRUE(GetSecurityDescriptorDacl(d->GetDescripteurSecurite(), &present, &acl, &parDefaut));
  EXPECT_TRUE(present);
  EXPECT_EQ(acl, nullptr);
  EXPECT_EQ(Sddl(d->GetDescripteurSecurite()), u"D:NO_ACCESS_CONTROL");
  // Inheritance is stored as -1, not 1: code that reads bInheritHandle should test for non-zero
  // rather than compare with TRUE.
  EXPECT_EQ(CreerDroitsWindows(u"D:(A;;GA;;;WD)", true)->GetAttributsSecurite()->bInheritHandle, -1);
}

TEST(CryptoWindows, SddlRoundTripsThroughTheBinaryDescriptor) {
  struct Cas {
    const char16_t* entree;
    const char16_t* sortie;
  };
  // The text that comes back is normalised, not copied. 0x1F01FF becomes FA and S-1-5-32-544
  // becomes BA, while 0x1200a9 stays a number. The owner is written before the group whatever the
  // order of the input, and "D:" keeps its empty DACL.
  const Cas cas[] = {
      {u"D:(A;;GA;;;WD)", u"D:(A;;GA;;;WD)"},
      {u"O:BAG:SYD:PAI(A;OICI;FA;;;BA)(A;;0x1200a9;;;BU)(D;;GW;;;AN)",
       u"O:BAG:SYD:PAI(A;OICI;FA;;;BA)(A;;0x1200a9;;;BU)(D;;GW;;;AN)"},
      {u"D:(A;;GRGW;;;S-1-5-21-1-2-3-1001)", u"D:(A;;GRGW;;;S-1-5-21-1-2-3-1001)"},
      {u"D:(A;;0x1F01FF;;;S-1-5-32-544)", u"D:(A;;FA;;;BA)"},
      {u"D:(A;;GA;;;WD)S:(ML;;NW;;;LW)", u"D:(A;;GA;;;WD)S:(ML;;NW;;;LW)"},
      {u"D:", u"D:"},
      {u"", u""},
      {u"G:S-1-22-2-1000O:S-1-22-1-1000", u"O:S-1-22-1-1000G:S-1-22-2-1000"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.entree));
    PSECURITY_DESCRIPTOR d = nullptr;
    uint32_t taille = 0;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(c.entree, SDDL_REVISION_1, &d, &taille))
        << GetLastError();
    EXPECT_TRUE(IsValidSecurityDescriptor(d));
    EXPECT_EQ(GetSecurityDescriptorLength(d), taille);
    EXPECT_EQ(Sddl(d), c.sortie);
    // The conversion allocated the descriptor, so each case frees its own.
    LocalFree(d);
  }
  // Only the parts asked for.
  RefPtr<IDroitsWindows> d = CreerDroitsWindows(u"O:SYD:(A;;GA;;;WD)S:(ML;;NW;;;HI)", false);
  EXPECT_EQ(Sddl(d->GetDescripteurSecurite(), DACL_SECURITY_INFORMATION), u"D:(A;;GA;;;WD)");
  // The integrity label is selected by its own flag, yet it is written in the S: part; the DACL,
  // not requested, is absent.
  EXPECT_EQ(Sddl(d->GetDescripteurSecurite(), OWNER_SECURITY_INFORMATION | LABEL_SECURITY_INFORMATION),
            u"O:SYS:(ML;;NW;;;HI)");
}

TEST(CryptoWindows, InvalidSddlRaisesWithTheConversionError) {
  struct Cas {
    const char16_t* texte;
    const char16_t* message;
  };
  // The first three cases tell three errors apart: an unknown alias, a malformed SID, and a valid
  // alias that has no account here. The others break the syntax in turn, with five fields instead
  // of six, an unknown entry type or right, a missing parenthesis, a repeated or unknown section,
  // an entry after NO_ACCESS_CONTROL, and an access entry in the S: part. A null message stands
  // for the common 0x57 error.
  const Cas cas[] = {
      {u"D:(A;;GA;;;ZZ)",
       u"Le descripteur de sécurité n'a pas pu être créé [0x00000057] : Paramètre incorrect"},
      {u"D:(A;;GA;;;S-1-5-x)",
       u"Le descripteur de sécurité n'a pas pu être créé [0x00000539] : La structure de l'ID de sécurité n'est pas "
       u"valide"},
      {u"D:(A;;GA;;;DA)",
       u"Le descripteur de sécurité n'a pas pu être créé [0x00000534] : Le mappage entre les noms de compte et les "
       u"ID de sécurité n'a pas été effectué"},
      {u"D:(A;;GA;;WD)", nullptr},
      {u"D:(X;;GA;;;WD)", nullptr},
      {u"D:(A;;QQ;;;WD)", nullptr},
      {u"D:(A;;GA;;;WD", nullptr},
      {u"D:(A;;GA;;;WD)D:(A;;GA;;;WD)", nullptr},
      {u"X:(A;;GA;;;WD)", nullptr},
      {u"D:NO_ACCESS_CONTROL(A;;GA;;;WD)", nullptr},
      {u"S:(A;;GA;;;WD)", nullptr},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.texte));
    String m = MessageDe<Exception>([&] { CreerDroitsWindows(c.texte, false); });
    EXPECT_EQ(m, c.message ? c.message
                           : u"Le descripteur de sécurité n'a pas pu être créé [0x00000057] : Paramètre incorrect");
  }
}

TEST(CryptoWindows, RightsBecomePosixModes) {
  // `avecMode` is false when the descriptor has no DACL, as with "O:SY": there is then no mode to
  // apply, which differs from a mode of 0.
  struct Cas {
    const char16_t* sddl;
    bool repertoire;
    bool avecMode;
    uint32_t mode;
  };
  const uint32_t uid = 1000, gid = 100;
  // Entries are read in order and the first to decide a right wins: denying GW before granting GA
  // to WD gives 0555, the reverse order 0777. SY and BA count towards the owner, OW is the owner
  // and CG the group. With uid 1000 and gid 100, the S-1-22 entries give read to the owner and
  // write to the group, 0420, and the entry for uid 0 is ignored. An inherit-only entry has no
  // effect. NO_ACCESS_CONTROL gives a file 0666, without execution, unlike an explicit GA.
  const Cas cas[] = {
      {u"D:NO_ACCESS_CONTROL", false, true, 0666},
      {u"D:NO_ACCESS_CONTROL", true, true, 0777},
      {u"O:SY", false, false, 0},
      {u"D:", false, true, 0},
      {u"D:(A;;GA;;;SY)(A;;GA;;;BA)", false, true, 0700},
      {u"D:(A;;GRGW;;;WD)", false, true, 0666},
      {u"D:(A;;FR;;;AU)(A;;FA;;;OW)", false, true, 0744},
      {u"D:(D;;GW;;;WD)(A;;GA;;;WD)", false, true, 0555},
      {u"D:(A;;GA;;;WD)(D;;GW;;;WD)", false, true, 0777},
      {u"D:(A;;GR;;;S-1-22-1-1000)(A;;GW;;;S-1-22-2-100)(A;;GA;;;S-1-22-1-0)", false, true, 0420},
      {u"D:(A;IO;GA;;;WD)(A;;GX;;;CG)", false, true, 0010},
      {u"D:(A;;GA;;;NS)", false, true, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.sddl));
    RefPtr<IDroitsWindows> d = CreerDroitsWindows(c.sddl, false);
    TypeDroitsPosix droits;
    ASSERT_TRUE(DroitsPosixDepuisDescripteur(d->GetDescripteurSecurite(), uid, gid, c.repertoire, droits));
    EXPECT_EQ(droits.AvecMode, c.avecMode);
    EXPECT_EQ(droits.Mode, c.mode);
  }
  auto fichier = nvtest::FreshFolder("droits") / "cle.pem";
  std::ofstream(fichier) << "x";
  ASSERT_EQ(AppliquerDroitsFichier(CreerDroitsWindows(u"D:(A;;GA;;;SY)(A;;GR;;;BU)", false).get(), fichier),
            ERROR_SUCCESS);
  struct stat etat;
  ASSERT_EQ(::stat(fichier.c_str(), &etat), 0);
  // SY gives the owner 7 and BU gives read to everyone, hence 0744. The mask removes the file type
  // bits from st_mode.
  EXPECT_EQ(etat.st_mode & 0777, 0744u);
  // A missing file is reported through the returned code, not by an exception.
  EXPECT_EQ(AppliquerDroitsFichier(CreerDroitsWindows(u"D:(A;;GA;;;SY)", false).get(), fichier.string() + ".absent"),
            ERROR_FILE_NOT_FOUND);
}

}  // namespace

// A key keeps its contexts from one pass to the next: every pass still
// gives what a new key gives for it, whatever came before (the other
// direction, the other padding, a failed pass, the output in the input).
TEST(CryptoWindows, AKeyUsedAgainGivesWhatANewKeyGives) {
  uint8_t secret[16];
  for (int i = 0; i < 16; ++i) secret[i] = static_cast<uint8_t>(7 * i + 1);
  // The secret is the same every time, so a new key differs from the reused one only in having no
  // past. The caller destroys the key.
  auto nouvelleCle = [&] {
    BCRYPT_KEY_HANDLE cle = nullptr;
    NVBCryptExcept::BCryptGenerateSymmetricKey(BCRYPT_AES_CBC_ALG_HANDLE, &cle, nullptr, 0, secret, 16, 0);
    return cle;
  };
  struct Passe {
    bool chiffrer;
    bool remplissage;
    size_t taille;
    bool surPlace;
  };
  // The order matters, since each pass leaves its trace in the reused key: directions and paddings
  // alternate, and some passes feed on the output of an earlier one. The 48-byte pass finds no
  // cipher text of its size and deciphers made-up bytes; the last one enciphers 100 bytes without
  // padding, which is not a whole number of blocks.
  const Passe passes[] = {{true, true, 5, false},   {true, false, 32, false}, {false, true, 48, false},
                          {false, false, 32, false}, {true, true, 16, true},   {false, true, 32, true},
                          {true, true, 0, false},    {false, true, 16, false}, {true, false, 100, false}};
  BCRYPT_KEY_HANDLE reutilisee = nouvelleCle();
  std::vector<uint8_t> chiffre;  // the last enciphered text, deciphered by the next passes
  for (const Passe& p : passes) {
    SCOPED_TRACE(std::to_string(p.chiffrer) + "/" + std::to_string(p.remplissage) + "/" + std::to_string(p.taille));
    std::vector<uint8_t> entree(p.taille);
    for (size_t i = 0; i < entree.size(); ++i) entree[i] = static_cast<uint8_t>(i * 13 + p.taille);
    // The last cipher text is used only if its size fits. Enciphering 16 bytes with padding leaves
    // 32 bytes, for example, which the following 32-byte pass deciphers.
    if (!p.chiffrer && chiffre.size() == p.taille) entree = chiffre;
    auto passe = [&](BCRYPT_KEY_HANDLE cle, std::vector<uint8_t>& sortie) {
      // The call overwrites the vector, so each pass starts from its own copy and returns the
      // updated one for comparison.
      uint8_t vecteur[16] = {9, 9, 9};
      // Exactly the room the pass needs (the sanitizers see any byte past it).
      const size_t place = p.chiffrer ? (p.remplissage ? 16 * (p.taille / 16 + 1) : p.taille) : p.taille;
      // At least one byte is allocated so that data() would point to real storage even if no room
      // were needed. For the listed passes the room is 16 bytes for 5 with padding, 32 for 16, and
      // 16 for none.
      sortie.assign(std::max<size_t>(place, 1), 0);
      uint8_t* source = entree.data();
      if (p.surPlace) {
        // The room is never smaller than the input, so the copy fits; source and destination are
        // then the same buffer.
        std::copy(entree.begin(), entree.end(), sortie.begin());
        source = sortie.data();
      }
      ULONG n = 0;
      const ULONG drapeaux = p.remplissage ? BCRYPT_BLOCK_PADDING : 0;
      const NTSTATUS status =
          p.chiffrer ? ::BCryptEncrypt(cle, source, static_cast<ULONG>(p.taille), nullptr, vecteur, 16, sortie.data(),
                                       static_cast<ULONG>(sortie.size()), &n, drapeaux)
                     : ::BCryptDecrypt(cle, source, static_cast<ULONG>(p.taille), nullptr, vecteur, 16, sortie.data(),
                                       static_cast<ULONG>(sortie.size()), &n, drapeaux);
      // After a failure the output is emptied, so two failed passes compare equal whatever bytes
      // they left behind.
      sortie.resize(NT_SUCCESS(status) ? n : 0);
      sortie.shrink_to_fit();
      return std::make_pair(status, std::vector<uint8_t>(vecteur, vecteur + 16));
    };
    std::vector<uint8_t> attendu, obtenu;
    BCRYPT_KEY_HANDLE neuve = nouvelleCle();
    // The fresh key provides the reference, which avoids fixed cipher texts in the test. A pass
    // that fails must fail with the same status on both keys.
    const auto refAttendue = passe(neuve, attendu);
    BCryptDestroyKey(neuve);
    const auto refObtenue = passe(reutilisee, obtenu);
    EXPECT_EQ(refObtenue.first, refAttendue.first);
    EXPECT_EQ(obtenu, attendu);
    EXPECT_EQ(refObtenue.second, refAttendue.second);  // the next vector
    // Only a successful encryption replaces the saved text, and it comes from the fresh key, so an
    // error in the reused key cannot spread to the input of later passes.
    if (p.chiffrer && NT_SUCCESS(refAttendue.first)) chiffre = attendu;
  }
  BCryptDestroyKey(reutilisee);
}
