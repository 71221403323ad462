/*
 * Checks certificates and their stores: names, usages, serial numbers, signing, encryption, key
 * rights and XML signatures. The tests create a certificate with CreerCertificat and wrap it with
 * SansCle, for the public part alone, or AvecCle, which adds the private key, so that one
 * certificate can play both sides of an exchange. Thumbprints and the canonical XML are recomputed
 * with OpenSSL and libxml2 to have an independent answer. Store tests work on real folders below
 * the settings root; MagasinVide empties a folder before use and each caller has its own store
 * name.
 */
#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sys/stat.h>

#include <filesystem>

#include "communication/security/Certificat.h"
#include "communication/security/ExceptionChiffrement.h"
#include "communication/security/PlateformeBCrypt.h"
#include "platform/core/Exception.h"
#include "platform/system/SettingsRoot.h"
#include "tests/communication/CertificatsDeTest.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

// Gives back a marker text when nothing is thrown, so that a missing exception shows up as a
// failed comparison. Exceptions of other types pass through to the test runner.
template <class F>
String MessageDe(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return u"(pas d'exception)";
}

// For messages whose end is the system's text.
bool CommencePar(const String& s, const String& debut) { return s.compare(0, debut.size(), debut) == 0; }

// Has to match the layout the stores use on disk, because the tests place files there and look for
// them directly.
fs::path DossierStore(const char* sousDossier, const char* nom) {
  return SettingsAreaFolder(SettingsArea::CertificateStores) / sousDossier / nom;
}

// An empty store of the current user for one test.
RefPtr<IMagasinCertificats> MagasinVide(const char* nom) {
  // The folder must exist before the store is opened, as opening does not create it. Pass the name
  // in upper case: the tests open "my" and "TrustedPeople" and reach the folders MY and
  // TRUSTEDPEOPLE.
  std::error_code ec;
  fs::remove_all(DossierStore("CurrentUser", nom), ec);
  fs::create_directories(DossierStore("CurrentUser", nom), ec);
  return OuvrirMagasinCertificats(FromUtf8(nom), false);
}

}  // namespace

TEST(Certificat, NamesAreWrittenAsCertNameToStr) {
  OptionsCertificat o;
  // The comma inside the organisation name is what forces the quotes in the expected texts, and
  // what makes the unquoted form ambiguous to split.
  o.Sujet = {{"C", "FR"}, {"O", "Norvane, SA"}, {"CN", "serveur.exemple"}};
  RefPtr<ICertificat> c = SansCle(CreerCertificat(o));
  EXPECT_EQ(c->GetNomSujet(CERT_X500_NAME_STR), u"C=FR, O=\"Norvane, SA\", CN=serveur.exemple");
  EXPECT_EQ(c->GetNomSujet(CERT_X500_NAME_STR | CERT_NAME_STR_REVERSE_FLAG),
            u"CN=serveur.exemple, O=\"Norvane, SA\", C=FR");
  EXPECT_EQ(c->GetNomSujet(CERT_SIMPLE_NAME_STR | CERT_NAME_STR_NO_QUOTING_FLAG), u"FR, Norvane, SA, serveur.exemple");
  EXPECT_EQ(c->GetNomSujet(CERT_OID_NAME_STR | CERT_NAME_STR_SEMICOLON_FLAG),
            u"2.5.4.6=FR; 2.5.4.10=\"Norvane, SA\"; 2.5.4.3=serveur.exemple");
  // No authority was given to CreerCertificat, so the certificate is its own issuer.
  EXPECT_EQ(c->GetNomEmetteur(CERT_X500_NAME_STR), c->GetNomSujet(CERT_X500_NAME_STR));

  // Text to encoded name and back, multi-valued RDNs and quotes included.
  const String texte = u"CN=\"Jean \"\"Jo\"\" Dupont\" + E=jean@exemple.fr, OU=Équipe, C=FR";
  // Inside a quoted value a doubled quote stands for one, so the name holds Jean "Jo" Dupont. The
  // plus sign puts CN and E in the same RDN.
  TBytes encode = EncoderNomCertificat(X509_ASN_ENCODING, texte, CERT_X500_NAME_STR);
  EXPECT_EQ(NomCertificatEnTexte(X509_ASN_ENCODING, encode, CERT_X500_NAME_STR),
            u"CN=\"Jean \"\"Jo\"\" Dupont\" + E=jean@exemple.fr, OU=Équipe, C=FR");
  // Without plus signs the two attributes of the shared RDN are separated like distinct RDNs, so
  // this text no longer encodes back to the same name.
  EXPECT_EQ(NomCertificatEnTexte(X509_ASN_ENCODING, encode,
                                 CERT_X500_NAME_STR | CERT_NAME_STR_NO_PLUS_FLAG | CERT_NAME_STR_NO_QUOTING_FLAG),
            u"CN=Jean \"Jo\" Dupont, E=jean@exemple.fr, OU=Équipe, C=FR");

  // A key without a value, an unknown key, an unclosed quote, a trailing separator and text after
  // a closing quote must all give the same error.
  for (const char16_t* mauvais : {u"CN", u"XX=1", u"CN=\"ouvert", u"CN=a,", u"CN=a;O=\"b\"c"})
    EXPECT_PRED2(CommencePar, MessageDe([&] { EncoderNomCertificat(X509_ASN_ENCODING, mauvais, CERT_X500_NAME_STR); }),
                 u"Impossible d'obtenir le nom du certificat (CertStrToName, 0x80092023)")
        << ToUtf8(mauvais);
}

TEST(Certificat, KeyUsagesAndEnhancedUsages) {
  // Usages add up as bits: three usages give 0x019 = 0x010 + 0x008 + 0x001. cRLSign is the
  // exception, since alone it sets two bits, 0x004 and 0x002.
  struct Cas {
    const char* usages;
    uint16_t attendu;
  } cas[] = {
      {"cRLSign", 0x006},
      {"", 0x000},
      {"digitalSignature,keyEncipherment", 0x140},
      {"keyCertSign,encipherOnly,keyAgreement", 0x019},
      {"nonRepudiation,dataEncipherment", 0x0A0},
  };
  for (const Cas& c : cas) {
    OptionsCertificat o;
    o.Ec = true;
    o.UsagesCle = c.usages;
    EXPECT_EQ(ValeurUsagesCle(SansCle(CreerCertificat(o))->GetUsagesCle()), c.attendu) << c.usages;
  }
  OptionsCertificat o;
  o.Ec = true;
  EXPECT_TRUE(SansCle(CreerCertificat(o))->GetUsagesEtendus().Empty());
  // codeSigning leaves no trace in the expected set: a usage without a member there is dropped and
  // does not cause an error.
  o.UsagesEtendus = "serverAuth,codeSigning";
  EXPECT_EQ(SansCle(CreerCertificat(o))->GetUsagesEtendus(), TypeUsagesEtendus{ueAuthentificationServeur});
  o.UsagesEtendus = "clientAuth,msSmartcardLogin";
  EXPECT_EQ(SansCle(CreerCertificat(o))->GetUsagesEtendus(),
            (TypeUsagesEtendus{ueAuthentificationClient, ueConnexionCarteAPuce}));
}

TEST(Certificat, SerialNumbersCompareLeastSignificantFirst) {
  // The certificate's number comes first and the wanted one second. One final zero of the
  // certificate's number may be missing from the wanted one, but the wanted one may not bring
  // extra zeros.
  EXPECT_TRUE(NumeroSerieCorrespond({0x01, 0x00}, {0x01}));
  EXPECT_FALSE(NumeroSerieCorrespond({0x01, 0x00}, {0x01, 0x00, 0x00}));
  EXPECT_TRUE(NumeroSerieCorrespond({0x01, 0x00}, {0x01, 0x00}));
  EXPECT_FALSE(NumeroSerieCorrespond({0x01, 0x00}, {0x02}));
  // Here the last byte is 02, a real part of the number, so it cannot be left out.
  EXPECT_FALSE(NumeroSerieCorrespond({0x01, 0x02}, {0x01}));

  // Serial 0x80 is encoded 00 80: kept as 80 00.
  CertificatDeTest autorite = CreerCertificat([] {
    OptionsCertificat o;
    o.Ec = true;
    o.Autorite = true;
    o.Sujet = {{"C", "FR"}, {"O", "Norvane"}, {"CN", "Autorite de test"}};
    return o;
  }());
  OptionsCertificat o;
  o.Ec = true;
  // 0x80 has its top bit set, so DER puts a 00 in front to keep the integer positive. Stored least
  // significant byte first, that 00 comes last, and callers may give the number with or without
  // it.
  o.Serie = 0x80;
  RefPtr<ICertificat> c = SansCle(CreerCertificat(o, &autorite));
  const String emetteur = u"C=FR, O=Norvane, CN=Autorite de test";
  EXPECT_TRUE(c->EstEmisPar(emetteur, {0x80}));
  EXPECT_TRUE(c->EstEmisPar(emetteur, {0x80, 0x00}));
  EXPECT_FALSE(c->EstEmisPar(emetteur, {0x80, 0x00, 0x00}));
  EXPECT_FALSE(c->EstEmisPar(emetteur, {0x81}));
  // Names compare in canonical form: case and blanks do not matter.
  EXPECT_TRUE(c->EstEmisPar(u"c=fr,o=NORVANE,  cn=autorite   de test", {0x80}));
  EXPECT_FALSE(c->EstEmisPar(u"C=FR, O=Autre, CN=Autorite de test", {0x80}));
  EXPECT_FALSE(c->EstEmisPar(u"CN=Autorite de test, O=Norvane, C=FR", {0x80}));  // RDN order matters

  RefPtr<IMagasinCertificats> m = MagasinVide("SERIES");
  m->Ajouter(c.get(), u"");
  // The store search must follow the same rules as EstEmisPar, for the optional zero as well as
  // for the issuer.
  EXPECT_TRUE(m->TrouverParEmetteurEtNumero(emetteur, {0x80}));
  EXPECT_FALSE(m->TrouverParEmetteurEtNumero(emetteur, {0x80, 0x00, 0x00}));
  EXPECT_FALSE(m->TrouverParEmetteurEtNumero(u"CN=Autre", {0x80}));
}

TEST(Certificat, DatesThumbprintAndProperties) {
  OptionsCertificat o;
  o.Ec = true;
  o.Debut = 1700000000;
  o.Fin = 1800000000;
  CertificatDeTest t = CreerCertificat(o);
  RefPtr<ICertificat> c = AvecCle(t);
  // Dates are milliseconds counted from 1601, and 11644473600 is the number of seconds from then
  // to 1970. The start is thus (1700000000 + 11644473600) * 1000 = 13344473600000.
  EXPECT_EQ(c->GetDebutValidite(), (1700000000LL + 11644473600LL) * 1000);
  EXPECT_EQ(c->GetFinValidite(), (1800000000LL + 11644473600LL) * 1000);

  // The thumbprint is the SHA-1 of the whole encoded certificate, computed here by OpenSSL for
  // comparison.
  TBytes der = Der(t.x509());
  uint8_t attendu[20];
  SHA1(der.data(), der.size(), attendu);
  uint8_t empreinte[20] = {};
  c->GetEmpreinteSha1(empreinte, 20);
  EXPECT_EQ(TBytes(empreinte, empreinte + 20), TBytes(attendu, attendu + 20));
  EXPECT_EQ(c->GetPropriete(CERT_SHA1_HASH_PROP_ID), TBytes(attendu, attendu + 20));
  EXPECT_EQ(c->GetPropriete(CERT_SHA256_HASH_PROP_ID).size(), 32u);
  // The buffer size must be exactly 20; a shorter one is refused, not filled in part.
  EXPECT_EQ(MessageDe([&] { c->GetEmpreinteSha1(empreinte, 19); }), u"La valeur de hachage n'a pas la taille attendue");
  // A property that is not set and an identifier that is not known both answer with an empty array
  // and no exception.
  EXPECT_TRUE(c->GetPropriete(CERT_FRIENDLY_NAME_PROP_ID).empty());
  EXPECT_TRUE(c->GetPropriete(9999).empty());
  EXPECT_EQ(OctetsEncodesContexte(c->GetContexteCertificat(false)), der);

  RefPtr<ICertificat> nomme = CertificatDepuisPkcs12(Pkcs12(t, {}, "mdp", nullptr, "Mon éc"), u"mdp");
  EXPECT_EQ(nomme->GetNomConvivial(), u"Mon éc");
  // The raw property is UTF-16, low byte first, with its final null character: six characters and
  // the null make 14 bytes, whereas GetNomConvivial gives the text without the null.
  EXPECT_EQ(nomme->GetPropriete(CERT_FRIENDLY_NAME_PROP_ID),
            (TBytes{'M', 0, 'o', 0, 'n', 0, ' ', 0, 0xE9, 0, 'c', 0, 0, 0}));

  EXPECT_PRED2(CommencePar, MessageDe([] {
                 CertificatDepuisOctets({1, 2, 3});
               }),
               u"Impossible de charger le certificat [0x8009310B] ");
  EXPECT_PRED2(CommencePar, MessageDe([&] { CertificatDepuisPkcs12(Pkcs12(t, {}, "bon"), u"mauvais"); }),
               u"Impossible de charger le certificat ");
}

TEST(Certificat, StoresAreLiveFoldersOfFiles) {
  EXPECT_EQ(MessageDe([] { OuvrirMagasinCertificats(u"Inexistant", false); }),
            u"Impossible d'ouvrir le magasin de certificats \"Inexistant\" [0x00000002] : Le fichier spécifié est "
            u"introuvable");
  EXPECT_PRED2(CommencePar, MessageDe([] { OuvrirMagasinCertificats(u"../MY", false); }),
               u"Impossible d'ouvrir le magasin de certificats \"../MY\" [0x0");

  RefPtr<IMagasinCertificats> m = MagasinVide("MY");
  EXPECT_TRUE(m->GetCertificats().empty());
  OptionsCertificat o;
  o.Sujet = {{"CN", "Serveur Alpha"}};
  CertificatDeTest alpha = CreerCertificat(o);
  o.Sujet = {{"CN", "Serveur Beta"}};
  CertificatDeTest beta = CreerCertificat(o);

  // Ajouter returns an object for the stored certificate. It is kept because the deletion further
  // down is checked through its thumbprint.
  RefPtr<ICertificat> ajoute = m->Ajouter(SansCle(alpha).get(), u"");
  EXPECT_FALSE(ajoute->ACleePrivee());
  m->Ajouter(AvecCle(beta).get(), u"");
  m->Ajouter(SansCle(alpha).get(), u"");  // replaces, does not duplicate
  ASSERT_EQ(m->GetCertificats().size(), 2u);

  uint8_t empreinte[20];
  ajoute->GetEmpreinteSha1(empreinte, 20);
  const String hexa = [&] {
    String s;
    for (uint8_t b : empreinte) s += IntToHex(b, 2);
    return s;
  }();
  // The file is named after the thumbprint, so adding the same certificate again lands on the same
  // file. The extension is .pem without a private key; PrivateKeyRightsFollowSddl finds a
  // certificate with its key under .p12.
  EXPECT_TRUE(fs::exists(DossierStore("CurrentUser", "MY") / (ToUtf8(hexa) + ".pem")));

  // Another handle sees the same store; the key came back with its certificate.
  RefPtr<IMagasinCertificats> autre = OuvrirMagasinCertificats(u"my", false);
  // The store name was given in lower case, and so is the subject, which needs to match only part
  // of the name: "beta" finds "Serveur Beta".
  RefPtr<ICertificat> b = autre->TrouverParSujet(u"beta");
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->ACleePrivee());
  EXPECT_EQ(b->GetNomSujet(CERT_SIMPLE_NAME_STR), u"Serveur Beta");
  EXPECT_TRUE(autre->TrouverParEmpreinte(empreinte));
  EXPECT_FALSE(autre->TrouverParSujet(u"gamma"));

  // A certificate dropped in the folder by hand is read too; a broken file is skipped.
  o.Sujet = {{"CN", "Serveur Gamma"}};
  // Written in binary DER under a free name, to show that neither PEM nor a thumbprint as file
  // name is required for reading.
  TBytes gamma = Der(CreerCertificat(o).x509());
  FILE* f = std::fopen((DossierStore("CurrentUser", "MY") / "gamma.cer").c_str(), "wb");
  std::fwrite(gamma.data(), 1, gamma.size(), f);
  std::fclose(f);
  f = std::fopen((DossierStore("CurrentUser", "MY") / "casse.pem").c_str(), "wb");
  std::fputs("-----BEGIN CERTIFICATE-----\nnimporte quoi\n", f);
  std::fclose(f);
  // m was opened before these files were written, so the folder is read again on each call. Alpha,
  // Beta and Gamma make 3; casse.pem does not count and does not make the call fail.
  EXPECT_EQ(m->GetCertificats().size(), 3u);

  // Deleting hands the context over: the object is left without one.
  RefPtr<ICertificat> aSupprimer = m->TrouverParEmpreinte(empreinte);
  m->Supprimer(aSupprimer.get());
  EXPECT_EQ(aSupprimer->GetContexteCertificat(false), nullptr);
  EXPECT_EQ(MessageDe([&] { aSupprimer->GetNomSujet(CERT_X500_NAME_STR); }),
            u"Le certificat n'est plus disponible : son contexte a été libéré.");
  // The other handle was opened before the deletion and must notice it as well.
  EXPECT_FALSE(autre->TrouverParEmpreinte(empreinte));
  EXPECT_EQ(m->GetCertificats().size(), 2u);
  // Alpha was deleted just above, so this new object for the same certificate matches nothing in
  // the store.
  EXPECT_PRED2(CommencePar, MessageDe([&] { m->Supprimer(SansCle(alpha).get()); }),
               u"Échec de la suppression d'un certificat d'un magasin de certificats [0x80092004] : Impossible de tr");
}

TEST(Certificat, FindByThumbprintText) {
  // An empty thumbprint answers none without opening the store.
  EXPECT_FALSE(TrouverCertificatParEmpreinte(u"PasDeMagasin", u"", {}, false));
  // "12AB" is proper hexadecimal but only two bytes long, and a thumbprint needs 20.
  EXPECT_THROW(TrouverCertificatParEmpreinte(u"MY", u"12AB", {}, false), EConvertError);

  RefPtr<IMagasinCertificats> m = MagasinVide("TRUSTEDPEOPLE");
  OptionsCertificat o;
  o.Ec = true;
  o.UsagesCle = "digitalSignature";
  RefPtr<ICertificat> c = m->Ajouter(SansCle(CreerCertificat(o)).get(), u"");
  uint8_t e[20];
  c->GetEmpreinteSha1(e, 20);
  String hexa;
  for (uint8_t b : e) hexa += IntToHex(b, 2);
  EXPECT_TRUE(TrouverCertificatParEmpreinte(u"TrustedPeople", hexa, {}, false));
  EXPECT_TRUE(TrouverCertificatParEmpreinte(u"TrustedPeople", LowerCase(hexa), {ucSignatureNumerique}, false));
  // The certificate must have all the usages asked for. This one has the signature usage only, so
  // adding key encipherment to the request makes the search fail.
  EXPECT_FALSE(TrouverCertificatParEmpreinte(u"TrustedPeople", hexa, {ucSignatureNumerique, ucChiffrementCle}, false));
  EXPECT_FALSE(TrouverCertificatParEmpreinte(u"TrustedPeople", hexa, {}, true));  // not in the machine's store
}

TEST(Certificat, SignAndVerify) {
  CertificatDeTest rsa = CreerCertificat(OptionsCertificat());
  RefPtr<ICertificat> cng = AvecCle(rsa);
  // Same key as cng, but naming a provider sends the private key operations through the older
  // CryptoAPI path.
  RefPtr<ICertificat> capi = AvecCle(rsa, {}, "Microsoft Enhanced Cryptographic Provider v1.0");
  RefPtr<ICertificat> publicSeul = SansCle(rsa);
  const TBytes donnees = {'b', 'o', 'n', 'j', 'o', 'u', 'r'};

  for (void* algo : {BCRYPT_SHA1_ALG_HANDLE, BCRYPT_SHA256_ALG_HANDLE, BCRYPT_SHA384_ALG_HANDLE}) {
    TBytes signature = cng->Signer(donnees, algo);
    EXPECT_EQ(signature.size(), 256u);
    // VerifierSignature returns nothing and throws on a mismatch, so the bare call is the check.
    // The 256 bytes above are the size of a 2048-bit RSA modulus.
    publicSeul->VerifierSignature(donnees, signature, algo);
  }
  // The older provider knows SHA-1 and SHA-256 only; its signatures are the standard ones.
  EXPECT_EQ(capi->Signer(donnees, BCRYPT_SHA256_ALG_HANDLE), cng->Signer(donnees, BCRYPT_SHA256_ALG_HANDLE));
  EXPECT_EQ(MessageDe([&] { capi->Signer(donnees, BCRYPT_SHA384_ALG_HANDLE); }),
            u"L'algorithme de hachage 0x00000051 n'est pas géré par l'ancienne API cryptographque.");

  TBytes signature = cng->Signer(donnees, BCRYPT_SHA256_ALG_HANDLE);
  // A single changed bit must be enough for the check to fail.
  signature[10] ^= 1;
  try {
    publicSeul->VerifierSignature(donnees, signature, BCRYPT_SHA256_ALG_HANDLE);
    FAIL();
  } catch (const EExceptionChiffrement& e) {
    EXPECT_EQ(e.Message(),
              u"La vérification de la signature a échoué (BCryptVerifySignature, 0xC000A000) : La "
              u"signature cryptographique n'est pas valide");
  }
  EXPECT_THROW(publicSeul->VerifierSignature(donnees, {}, BCRYPT_SHA256_ALG_HANDLE), EExceptionChiffrement);
  try {
    publicSeul->Signer(donnees, BCRYPT_SHA256_ALG_HANDLE);
    FAIL();
  } catch (const EExceptionChiffrement& e) {
    EXPECT_EQ(e.Message(), u"Impossible d'accéder à la clé privée du certificat.");
  }

  // ECDSA signatures are r then s, as CNG writes them.
  OptionsCertificat o;
  o.Ec = true;
  CertificatDeTest ec = CreerCertificat(o);
  TBytes signatureEc = AvecCle(ec)->Signer(donnees, BCRYPT_SHA256_ALG_HANDLE);
  // r and s take 32 bytes each. A DER signature would vary in length, so the fixed 64 also shows
  // that the form has been converted.
  EXPECT_EQ(signatureEc.size(), 64u);
  SansCle(ec)->VerifierSignature(donnees, signatureEc, BCRYPT_SHA256_ALG_HANDLE);
}

TEST(Certificat, EncryptAndDecrypt) {
  CertificatDeTest rsa = CreerCertificat(OptionsCertificat());
  RefPtr<ICertificat> prive = AvecCle(rsa);
  RefPtr<ICertificat> capi = AvecCle(rsa, {}, "Microsoft Enhanced RSA and AES Cryptographic Provider");
  RefPtr<ICertificat> publicSeul = SansCle(rsa);
  const TBytes secret = {1, 2, 3, 4, 5, 6, 7, 8, 9};

  // PKCS #1 v1.5 encryption pads with random bytes, so the test checks the size and the way back,
  // not the encrypted bytes themselves.
  TBytes chiffre = publicSeul->ChiffrerCleePublique(secret.data(), 9, nullptr, BCRYPT_PAD_PKCS1, 0);
  EXPECT_EQ(chiffre.size(), 256u);
  TBytes clair;
  EXPECT_TRUE(prive->DechiffrerCleePrivee(chiffre.data(), 256, nullptr, BCRYPT_PAD_PKCS1, 0, clair));
  EXPECT_EQ(clair, secret);
  // On this path the flags in the last numeric argument choose the padding: 0 means PKCS #1 v1.5,
  // and CRYPT_OAEP is passed further down.
  EXPECT_TRUE(capi->DechiffrerCleePrivee(chiffre.data(), 256, nullptr, 0, 0, clair));
  EXPECT_EQ(clair, secret);

  // The hash name and the label take part in the padding, so decryption has to be given the same
  // pair.
  TypeInfoRemplissageOaep oaep{u"SHA256", {'e', 't'}};
  // A random OAEP block reads as a PKCS #1 v1.5 one about once in 10^5
  // (it starts 00 02 and holds a zero later): one that cannot is taken, so
  // that the refusal below is certain.
  for (TBytes brut; brut.size() < 2 || (brut[0] == 0 && brut[1] == 2);) {
    // brut starts empty, so this body runs at least once and leaves chiffre holding an OAEP
    // message for the checks below.
    chiffre = publicSeul->ChiffrerCleePublique(secret.data(), 9, &oaep, BCRYPT_PAD_OAEP, 0);
    // With no padding mode the decrypted block comes back whole, which makes its first two bytes
    // visible to the loop condition.
    ASSERT_TRUE(prive->DechiffrerCleePrivee(chiffre.data(), 256, nullptr, BCRYPT_PAD_NONE, 0, brut));
    ASSERT_EQ(brut.size(), 256u);
  }
  EXPECT_TRUE(prive->DechiffrerCleePrivee(chiffre.data(), 256, &oaep, BCRYPT_PAD_OAEP, 0, clair));
  EXPECT_EQ(clair, secret);
  TypeInfoRemplissageOaep autreEtiquette{u"SHA256", {'x'}};
  EXPECT_FALSE(prive->DechiffrerCleePrivee(chiffre.data(), 256, &autreEtiquette, BCRYPT_PAD_OAEP, 0, clair));
  // clair held the secret from the previous success; a refused decryption must not leave it there.
  EXPECT_TRUE(clair.empty());
  EXPECT_FALSE(prive->DechiffrerCleePrivee(chiffre.data(), 256, nullptr, BCRYPT_PAD_PKCS1, 0, clair));

  // CryptoAPI's OAEP is SHA-1 without a label.
  TypeInfoRemplissageOaep sha1{u"SHA1", {}};
  chiffre = publicSeul->ChiffrerCleePublique(secret.data(), 9, &sha1, BCRYPT_PAD_OAEP, 0);
  EXPECT_TRUE(capi->DechiffrerCleePrivee(chiffre.data(), 256, nullptr, 0, CRYPT_OAEP, clair));
  EXPECT_EQ(clair, secret);

  // A missing private key throws, whereas wrong padding only returns false: callers have to handle
  // the two cases separately.
  EXPECT_THROW(publicSeul->DechiffrerCleePrivee(chiffre.data(), 256, nullptr, BCRYPT_PAD_PKCS1, 0, clair),
               EExceptionChiffrement);
  // With a 256-byte modulus, PKCS #1 v1.5 can carry at most 256 - 11 = 245 bytes.
  TBytes tropLong(300, 7);
  EXPECT_THROW(publicSeul->ChiffrerCleePublique(tropLong.data(), 300, nullptr, BCRYPT_PAD_PKCS1, 0),
               EExceptionChiffrement);
}

TEST(Certificat, PrivateKeyRightsFollowSddl) {
  RefPtr<IMagasinCertificats> m = MagasinVide("WEBHOSTING");
  CertificatDeTest t = CreerCertificat(OptionsCertificat());
  // The first entry gives read access (FR) to everyone (WD), the second full access (FA) to the
  // owner (OW). They are turned into the mode bits of the store file.
  RefPtr<ICertificat> ajoute = m->Ajouter(AvecCle(t).get(), u"D:(A;;FR;;;WD)(A;;FA;;;OW)");
  PContexteCertificat c = ajoute->GetContexteCertificat(false);
  ASSERT_TRUE(c);
  uint8_t e[20];
  ajoute->GetEmpreinteSha1(e, 20);
  String hexa;
  for (uint8_t b : e) hexa += IntToHex(b, 2);
  fs::path fichier = DossierStore("CurrentUser", "WEBHOSTING") / (ToUtf8(hexa) + ".p12");
  struct stat s {};
  ASSERT_EQ(stat(fichier.c_str(), &s), 0);
  // The mask 0077 keeps the group and other bits; 0044 means that both may read and neither may
  // write.
  EXPECT_EQ(s.st_mode & 0077, 0044u);  // everyone may read

  // The new rights replace the old ones on the existing file: the read access for everyone
  // disappears because this text no longer grants it.
  ajoute->DefinirDroitsCleePrivee(u"D:P(A;;FA;;;OW)");
  ASSERT_EQ(stat(fichier.c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0077, 0u);
  EXPECT_EQ(s.st_mode & 0600, 0600u);

  // A key that lives in no store file has no container to protect.
  EXPECT_PRED2(CommencePar, MessageDe([&] { AvecCle(t)->DefinirDroitsCleePrivee(u"D:P(A;;FA;;;OW)"); }),
               u"Impossible de modifier les droits du conteneur de la clé privée du certificat importé [0x80090016] : "
               u"Le ");
  // This certificate does have a store file, so the failure comes from the text itself, and the
  // message differs from the one above.
  EXPECT_PRED2(CommencePar, MessageDe([&] { ajoute->DefinirDroitsCleePrivee(u"pas du SDDL"); }),
               u"Le descripteur de sécurité n'a pas pu être créé [0x");
}

namespace {

// Accepts a null parent and then returns null, so calls can be nested without checking each level.
// The name is compared without its prefix: "Signature" finds ds:Signature. Only direct children
// are searched, and the first match wins.
xmlNodePtr Enfant(xmlNodePtr parent, const char* nom) {
  for (xmlNodePtr n = parent ? parent->children : nullptr; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(n->name)) == nom) return n;
  return nullptr;
}

TBytes DepuisBase64(const std::string& texte) {
  // White space has to go first, because EVP_DecodeBlock does not accept line breaks inside the
  // text.
  std::string propre;
  for (char ch : texte)
    if (!isspace(static_cast<unsigned char>(ch))) propre += ch;
  TBytes r(propre.size());
  int n =
      EVP_DecodeBlock(r.data(), reinterpret_cast<const unsigned char*>(propre.data()), static_cast<int>(propre.size()));
  if (n < 0) return {};
  // EVP_DecodeBlock counts the bytes that '=' stands for as decoded zeros. "QQ==" gives n = 3 with
  // two padding signs, so one byte is kept.
  size_t bourrage = propre.size() >= 2 ? (propre[propre.size() - 1] == '=') + (propre[propre.size() - 2] == '=') : 0;
  r.resize(static_cast<size_t>(n) - bourrage);
  return r;
}

// Copies the text before freeing the buffer that libxml2 allocated. A missing element gives an
// empty string.
std::string Contenu(xmlNodePtr n) {
  xmlChar* c = xmlNodeGetContent(n);
  std::string r = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return r;
}

}  // namespace

TEST(Certificat, SignsXmlDocuments) {
  const char* document =
      "<Racine xmlns=\"urn:test\"><Donnee ID=\"d1\">Bonjour</Donnee>"
      "<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"><ds:SignedInfo>"
      "<ds:Reference URI=\"#d1\"><ds:Transforms>"
      "<ds:Transform Algorithm=\"http://www.w3.org/2001/10/xml-exc-c14n#\"/></ds:Transforms>"
      "<ds:DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><ds:DigestValue/>"
      "</ds:Reference></ds:SignedInfo></ds:Signature></Racine>";
  // The nodes found below belong to doc, so it has to stay alive until the last call that uses
  // signature.
  xmlDocPtr doc = xmlReadMemory(document, static_cast<int>(strlen(document)), "test.xml", nullptr, 0);
  ASSERT_TRUE(doc);
  xmlNodePtr signature = Enfant(xmlDocGetRootElement(doc), "Signature");
  CertificatDeTest t = CreerCertificat(OptionsCertificat());
  RefPtr<ICertificat> c = AvecCle(t);
  // The template gives only the reference and an empty digest. This call must fill in the digest
  // and add the two method elements, the signature value and the key information.
  c->SignerXml(signature, u"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256",
               u"http://www.w3.org/2001/10/xml-exc-c14n#");

  // The certificate is in the key information; the signature covers SignedInfo.
  xmlNodePtr signedInfo = Enfant(signature, "SignedInfo");
  ASSERT_TRUE(Enfant(signedInfo, "CanonicalizationMethod"));
  ASSERT_TRUE(Enfant(signedInfo, "SignatureMethod"));
  xmlNodePtr certificat = Enfant(Enfant(Enfant(signature, "KeyInfo"), "X509Data"), "X509Certificate");
  ASSERT_TRUE(certificat);
  EXPECT_EQ(DepuisBase64(Contenu(certificat)), Der(t.x509()));
  EXPECT_FALSE(Contenu(Enfant(Enfant(signedInfo, "Reference"), "DigestValue")).empty());

  // Exclusive canonical form of SignedInfo alone: copy it into its own document.
  xmlDocPtr seul = xmlNewDoc(BAD_CAST "1.0");
  // The copy needs its own namespace declaration, as ds is declared on the parent Signature. The
  // exclusive form writes only the namespaces in use, so the default urn:test of the root does not
  // enter the bytes and the copy gives what was signed. seul then owns the copied node and frees
  // it.
  xmlDocSetRootElement(seul, xmlDocCopyNode(signedInfo, seul, 1));
  xmlChar* canonique = nullptr;
  int n = xmlC14NDocDumpMemory(seul, nullptr, XML_C14N_EXCLUSIVE_1_0, nullptr, 0, &canonique);
  ASSERT_GT(n, 0);
  TBytes octets(canonique, canonique + n);
  xmlFree(canonique);
  xmlFreeDoc(seul);
  // Verifies with the public part alone over the bytes rebuilt here, and throws if they differ
  // from those that were signed.
  SansCle(t)->VerifierSignature(octets, DepuisBase64(Contenu(Enfant(signature, "SignatureValue"))),
                                BCRYPT_SHA256_ALG_HANDLE);

  // A key of an older CryptoAPI provider cannot sign XML.
  RefPtr<ICertificat> capi = AvecCle(t, {}, "Microsoft Base Cryptographic Provider v1.0");
  EXPECT_PRED2(CommencePar, MessageDe([&] {
                 capi->SignerXml(signature, u"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256",
                                 u"http://www.w3.org/2001/10/xml-exc-c14n#");
               }),
               u"Erreur interne (CryptXmlSign, 0x80070057) : Paramètre incorrect");
  xmlFreeDoc(doc);
}
