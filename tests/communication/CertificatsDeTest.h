// Certificates made on the spot with OpenSSL for the certificate and TLS
// suites: self-signed or issued by a test authority, with the extensions a
// test needs, and their DER and PKCS#12 forms.
#pragma once

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "communication/security/Certificat.h"

namespace nvtest {

// Makes X.509 certificates and their keys in memory, so that the suites need no certificate files.
// The options go to CreerCertificat, which generates a key, fills in the fields and extensions,
// and signs with the issuer's key or with the new one. The result can in turn serve as issuer of
// another certificate. Der and Pkcs12 encode it, and AvecCle and SansCle pass those encodings to
// the program's own loaders, giving a certificate with or without its private key.
struct OptionsCertificat {
  // Subject entries in encoded order.
  std::vector<std::pair<std::string, std::string>> Sujet = {{"C", "FR"}, {"O", "Norvane"}, {"CN", "localhost"}};
  std::string NomsAlternatifs = "DNS:localhost";  // empty: no extension
  std::string UsagesCle;                          // "cRLSign", "digitalSignature,keyEncipherment"...
  std::string UsagesEtendus;                      // "serverAuth,clientAuth"...
  long Serie = 1;
  // Both dates are computed when the options are created. Starting an hour in the past keeps the
  // certificate valid at once; an expired one is made by moving Fin into the past as well.
  time_t Debut = time(nullptr) - 3600;
  time_t Fin = time(nullptr) + 30 * 24 * 3600;
  bool Autorite = false;
  bool Ec = false;
};

// Copies share the same certificate and key, which are freed with the last copy.
struct CertificatDeTest {
  std::shared_ptr<X509> Certificat;
  std::shared_ptr<EVP_PKEY> Cle;
  X509* x509() const { return Certificat.get(); }
  EVP_PKEY* cle() const { return Cle.get(); }
};

// Generates a new key at each call, so two certificates made with the same options still differ.
inline std::shared_ptr<EVP_PKEY> NouvelleCle(bool ec) {
  EVP_PKEY* k = ec ? EVP_EC_gen("P-256") : EVP_RSA_gen(2048);
  return std::shared_ptr<EVP_PKEY>(k, EVP_PKEY_free);
}

// The value is in OpenSSL's configuration syntax, such as "critical,CA:TRUE". The issuer and
// subject given to the context are what "keyid" and "hash" are worked out from.
inline void AjouterExtension(X509* x, X509* emetteur, int nid, const std::string& valeur) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, emetteur, x, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valeur.c_str());
  // The certificate takes a copy, placed last by the -1, so the extension is still to be freed
  // here.
  X509_add_ext(x, ext, -1);
  X509_EXTENSION_free(ext);
}

// Issued by `emetteur` (self-signed when it is null).
inline CertificatDeTest CreerCertificat(const OptionsCertificat& o, const CertificatDeTest* emetteur = nullptr) {
  CertificatDeTest r;
  r.Cle = NouvelleCle(o.Ec);
  X509* x = X509_new();
  r.Certificat = std::shared_ptr<X509>(x, X509_free);
  // The field counts from zero: 2 means version 3, the version that allows extensions.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), o.Serie);
  ASN1_TIME_set(X509_getm_notBefore(x), o.Debut);
  ASN1_TIME_set(X509_getm_notAfter(x), o.Fin);
  X509_NAME* nom = X509_get_subject_name(x);
  // Each entry is appended as a separate component, so the encoded name keeps the order of Sujet.
  for (const auto& [cle, valeur] : o.Sujet)
    X509_NAME_add_entry_by_txt(nom, cle.c_str(), MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(valeur.c_str()),
                               -1, -1, 0);
  // The name is copied, so the subject must be complete by now, or a self-signed certificate would
  // have an issuer different from its subject.
  X509_set_issuer_name(x, emetteur ? X509_get_subject_name(emetteur->x509()) : nom);
  // Must come before the extensions: the subject key identifier is a hash of this public key.
  X509_set_pubkey(x, r.cle());
  X509* signataire = emetteur ? emetteur->x509() : x;
  AjouterExtension(x, signataire, NID_subject_key_identifier, "hash");
  // The identifier is copied from the issuer's subject key identifier, which the line above gives
  // to each certificate made here.
  if (emetteur) AjouterExtension(x, signataire, NID_authority_key_identifier, "keyid:always");
  if (o.Autorite) AjouterExtension(x, signataire, NID_basic_constraints, "critical,CA:TRUE");
  if (!o.UsagesCle.empty()) AjouterExtension(x, signataire, NID_key_usage, o.UsagesCle);
  if (!o.UsagesEtendus.empty()) AjouterExtension(x, signataire, NID_ext_key_usage, o.UsagesEtendus);
  if (!o.NomsAlternatifs.empty()) AjouterExtension(x, signataire, NID_subject_alt_name, o.NomsAlternatifs);
  // Signing comes last, as the signature covers all the fields and extensions; any later change
  // would make it invalid.
  X509_sign(x, emetteur ? emetteur->cle() : r.cle(), EVP_sha256());
  return r;
}

inline TBytes Der(X509* x) {
  // Starting from null makes OpenSSL allocate the buffer, which is why it is released with
  // OPENSSL_free once copied.
  unsigned char* der = nullptr;
  int n = i2d_X509(x, &der);
  TBytes r(der, der + n);
  OPENSSL_free(der);
  return r;
}

// A PKCS#12 of the certificate, its key and `chaine`; `csp` names the key's
// Microsoft provider (a CryptoAPI key) when not empty.
inline TBytes Pkcs12(const CertificatDeTest& c, const std::vector<X509*>& chaine = {},
                     const char* motDePasse = "secret", const char* csp = nullptr, const char* nomConvivial = nullptr) {
  STACK_OF(PKCS12_SAFEBAG)* sacs = nullptr;
  STACK_OF(PKCS12_SAFEBAG)* sacsCle = nullptr;
  STACK_OF(PKCS7)* safes = nullptr;
  unsigned char id[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  // The certificate's SHA-1 digest serves as the local key identifier. The same bytes are put on
  // the certificate's bag and on the key's, which is how a reader pairs them.
  X509_digest(c.x509(), EVP_sha1(), id, &n);
  PKCS12_SAFEBAG* sac = PKCS12_add_cert(&sacs, c.x509());
  PKCS12_add_localkeyid(sac, id, static_cast<int>(n));
  if (nomConvivial) PKCS12_add_friendlyname_utf8(sac, nomConvivial, -1);
  // The chain's certificates get no local identifier, so none of them can be taken for the owner
  // of the key.
  for (X509* x : chaine) PKCS12_add_cert(&sacs, x);
  PKCS12_SAFEBAG* sacCle = PKCS12_add_key(&sacsCle, c.cle(), 0, PKCS12_DEFAULT_ITER, NID_aes_256_cbc, motDePasse);
  PKCS12_add_localkeyid(sacCle, id, static_cast<int>(n));
  if (csp) PKCS12_add_CSPName_asc(sacCle, csp, -1);
  PKCS12_add_safe(&safes, sacs, NID_aes_256_cbc, PKCS12_DEFAULT_ITER, motDePasse);
  // The -1 leaves this safe unencrypted, because the key's bag has already been encrypted with the
  // password.
  PKCS12_add_safe(&safes, sacsCle, -1, 0, nullptr);
  PKCS12* p12 = PKCS12_add_safes(safes, 0);
  // The MAC is computed over the assembled safes, so it must follow them, and it uses the same
  // password as the encryption.
  PKCS12_set_mac(p12, motDePasse, -1, nullptr, 0, PKCS12_DEFAULT_ITER, EVP_sha256());
  unsigned char* der = nullptr;
  int taille = i2d_PKCS12(p12, &der);
  TBytes r(der, der + taille);
  OPENSSL_free(der);
  PKCS12_free(p12);
  // The safes hold encoded copies of the bags, so the stacks and their bags still belong to this
  // function.
  sk_PKCS12_SAFEBAG_pop_free(sacs, PKCS12_SAFEBAG_free);
  sk_PKCS12_SAFEBAG_pop_free(sacsCle, PKCS12_SAFEBAG_free);
  sk_PKCS7_pop_free(safes, PKCS7_free);
  return r;
}

// The password is written twice, narrow for OpenSSL and UTF-16 for the loader; the two must stay
// the same.
inline RefPtr<ICertificat> AvecCle(const CertificatDeTest& c, const std::vector<X509*>& chaine = {},
                                   const char* csp = nullptr) {
  return CertificatDepuisPkcs12(Pkcs12(c, chaine, "secret", csp), u"secret");
}

// The DER form holds the certificate only, so the private key is left behind.
inline RefPtr<ICertificat> SansCle(const CertificatDeTest& c) { return CertificatDepuisOctets(Der(c.x509())); }

}  // namespace nvtest
