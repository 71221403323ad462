// What the certificate units share below their interfaces: the OpenSSL form of
// a certificate context, the store folders, the chain engine and the texts of
// the codes that the certificate and TLS layers answer. Only the sources of
// this folder include it; nothing here is part of the interfaces.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "communication/security/Certificat.h"
#include "communication/security/Hachage.h"

// Codes of the certificate layer, as CryptoAPI answers them.
inline constexpr uint32_t kCodeObjetIntrouvable = 0x80092004u;      // CRYPT_E_NOT_FOUND
inline constexpr uint32_t kCodeBaliseAsn1Incorrecte = 0x8009310Bu;  // CRYPT_E_ASN1_BADTAG
inline constexpr uint32_t kCodeJeuDeClesAbsent = 0x80090016u;       // NTE_BAD_KEYSET
inline constexpr uint32_t kCodeParametreIncorrect = 0x80070057u;    // E_INVALIDARG
inline constexpr uint32_t kCodeNomX500Invalide = 0x80092023u;       // CRYPT_E_INVALID_X500_STRING

// The context: immutable once made; the reference count alone changes.
struct TContexteCertificat {
  std::atomic<int32_t> References{1};
  X509* Certificat = nullptr;      // one reference, owned
  EVP_PKEY* CleePrivee = nullptr;  // one reference, owned; null without key
  bool CleeCryptoApi = false;      // key held by an older CryptoAPI provider
  String NomConvivial;
  std::vector<X509*> Chaine;      // the certificates that came with it, owned
  std::filesystem::path Fichier;  // the store file it was read from, if any
  bool RacineSysteme = false;     // one of the system's read-only trust anchors

  TContexteCertificat() = default;
  TContexteCertificat(const TContexteCertificat&) = delete;
  TContexteCertificat& operator=(const TContexteCertificat&) = delete;
  ~TContexteCertificat();
};

// A new context (count 1) taking over one reference to `certificat` and `cle`.
PContexteCertificat CreerContexteCertificat(X509* certificat, EVP_PKEY* cle = nullptr);

// The store behind a store handle.
struct TMagasinSysteme {
  String Nom;  // upper case
  bool Machine = false;
  std::filesystem::path Dossier;
};

// The contexts of a store, files first (by name), then, for the machine's
// "ROOT", the system's trust anchors.
std::vector<PContexteCertificat> ContextesDuMagasin(const TMagasinSysteme& magasin);
// The folder of a store (not created).
std::filesystem::path DossierMagasin(StringView nom, bool machine);

TValeurEmpreinteSha1 EmpreinteSha1Certificat(const X509* certificat);

// The chain engine: builds and checks the chain of `certificat` with the
// trusted roots of the machine's "ROOT" store (and the current user's when
// asked) and the system's anchors, the intermediates of the "CA" stores and
// `supplementaires`. `nomHote`, when not empty, must name the certificate.
struct TResultatChaine {
  uint32_t Erreur = 0;          // 0, or the CERT_E_* / TRUST_E_* code of the verdict
  std::vector<X509*> Elements;  // the chain built, leaf first (owned references)
  TResultatChaine() = default;
  TResultatChaine(TResultatChaine&& autre) noexcept : Erreur(autre.Erreur), Elements(std::move(autre.Elements)) {}
  TResultatChaine(const TResultatChaine&) = delete;
  TResultatChaine& operator=(const TResultatChaine&) = delete;
  ~TResultatChaine();
};
TResultatChaine ConstruireChaineCertificat(X509* certificat, const std::vector<X509*>& supplementaires,
                                           bool avecMagasinsUtilisateur, StringView nomHote);
// A store of the trusted roots and the known intermediates, as the TLS client
// checks its peers with; the caller frees it.
X509_STORE* CreerMagasinConfianceTLS();
// The Windows-style code of an OpenSSL verification error.
uint32_t CodeErreurVerification(int erreurX509);

// The system's text of a code of the certificate and TLS layers (CryptoAPI,
// trust and SSPI codes), then of the cryptographic layer; without final period.
String TexteErreurSecurite(uint32_t code);

// The digest that a CNG algorithm handle names (pseudo-handle or provider),
// null when unknown.
const EVP_MD* MethodeHachage(void* algorithmeHachage);

// Starts xmlsec1 and its OpenSSL engine once for the process; raises the
// XML-signature failure when they cannot start.
void InitialiserXmlSec();
