/*
 * Builds the rest of the IChiffreur interface on the three operations a concrete cipher writes,
 * and creates the ciphers themselves. The vector forms pass pointer and size to the buffer forms,
 * the raising forms wrap the Try forms, and the comparison deciphers before it compares. The AES
 * factories end in CreerChiffreurSymetrique, which chooses the implementation by a process-wide
 * flag. AutoTestChiffrementCng sets that flag, and a cipher built earlier keeps the implementation
 * it was given.
 */
#include "communication/security/Chiffreur.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <atomic>

#include "communication/security/ChiffreurSymetriqueCapi.h"
#include "communication/security/ChiffreurSymetriqueCng.h"
#include "communication/security/ClesParDefaut.h"
#include "communication/security/ExceptionChiffrement.h"
#include "communication/security/Hachage.h"
#include "communication/security/NVBCryptExcept.h"

namespace {

// Written once by the self-test during the application's initialisation.
std::atomic<bool> gCngSansVecteurInutilisable{false};

}  // namespace

TBytes TChiffreur::Chiffrer(const TBytes& octets) {
  return ChiffrerTampon(octets.data(), static_cast<int32_t>(octets.size()));
}

// The two arguments must be different vectors, because clearing the result first would empty the
// input. The clearing also leaves no stale bytes when the buffer form answers false early, as it
// does for a negative length.
bool TChiffreur::TryDechiffrer(const TBytes& octets, TBytes& resultat) {
  resultat.clear();
  return TryDechiffrerTampon(octets.data(), static_cast<int32_t>(octets.size()), resultat);
}

TBytes TChiffreur::DechiffrerTampon(const void* tampon, int32_t longueur) {
  TBytes resultat;
  if (!TryDechiffrerTampon(tampon, longueur, resultat)) LeverEchecOperationChiffrement();
  return resultat;
}

TBytes TChiffreur::Dechiffrer(const TBytes& octets) {
  TBytes resultat;
  if (!TryDechiffrer(octets, resultat)) LeverEchecOperationChiffrement();
  return resultat;
}

bool TChiffreur::EstChiffrementDe(const TBytes& clair, const TBytes& chiffre) {
  TBytes dechiffre;
  // The size test must come before std::equal, which reads as many bytes of `clair` as `dechiffre`
  // holds. A failed deciphering counts as "not identical" and raises nothing.
  bool identique = TryDechiffrer(chiffre, dechiffre) && dechiffre.size() == clair.size() &&
                   std::equal(dechiffre.begin(), dechiffre.end(), clair.begin());
  if (!dechiffre.empty()) OPENSSL_cleanse(dechiffre.data(), dechiffre.size());
  return identique;
}

void TChiffreur::VerifierChiffrementDe(const TBytes& clair, const TBytes& chiffre) {
  if (!EstChiffrementDe(clair, chiffre)) LeverEchecOperationChiffrement();
}

RefPtr<IChiffreur> CreerChiffreurSymetrique(BCRYPT_ALG_HANDLE algorithme, const TBytes& cle, const TBytes& vecteur) {
  // The CryptoAPI cipher takes no vector argument, so a request with an explicit vector goes to
  // CNG whatever the self-test found.
  if (vecteur.empty() && gCngSansVecteurInutilisable.load(std::memory_order_relaxed))
    return New<TChiffreurSymetriqueCapi>(algorithme, cle);
  return New<TChiffreurSymetriqueCng>(algorithme, cle, vecteur);
}

RefPtr<IChiffreur> CreerChiffreurAES(const TBytes& cle, const TBytes& vecteur) {
  return CreerChiffreurSymetrique(BCRYPT_AES_CBC_ALG_HANDLE, cle, vecteur);
}

RefPtr<IChiffreur> CreerChiffreurAESDepuisSecret(const TBytes& secret) {
  TValeurEmpreinteSha384 empreinte{};
  HacherOctets(BCRYPT_SHA384_ALG_HANDLE, secret, empreinte.data(), static_cast<int32_t>(empreinte.size()));
  TBytes cle(empreinte.begin(), empreinte.begin() + 32);
  // SHA-384 gives 48 bytes: 0 to 31 make the key, 32 to 47 the vector. The vector is thus never
  // empty, and these ciphers are built over CNG.
  TBytes vecteur(empreinte.begin() + 32, empreinte.end());
  RefPtr<IChiffreur> chiffreur;
  try {
    chiffreur = CreerChiffreurAES(cle, vecteur);
  } catch (...) {
    OPENSSL_cleanse(cle.data(), cle.size());
    OPENSSL_cleanse(empreinte.data(), empreinte.size());
    throw;
  }
  OPENSSL_cleanse(cle.data(), cle.size());
  OPENSSL_cleanse(empreinte.data(), 32);
  return chiffreur;
}

RefPtr<IChiffreur> CreerChiffreurAESDepuisTexte(StringView secret) {
  std::string utf8 = ToUtf8(secret);
  TBytes octets(utf8.begin(), utf8.end());
  OPENSSL_cleanse(utf8.data(), utf8.size());
  RefPtr<IChiffreur> chiffreur = CreerChiffreurAESDepuisSecret(octets);
  OPENSSL_cleanse(octets.data(), octets.size());
  return chiffreur;
}

void GenererOctetsAleatoires(void* tampon, int32_t nombre) {
  // A negative count would become a huge unsigned one in the cast below: -1 would ask for
  // 4294967295 bytes.
  if (nombre < 0) LeverEchecOperationChiffrement();
  NVBCryptExcept::BCryptGenRandom(nullptr, static_cast<PUCHAR>(tampon), static_cast<ULONG>(nombre),
                                  BCRYPT_USE_SYSTEM_PREFERRED_RNG);
}

TBytes OctetsAleatoires(int32_t nombre) {
  if (nombre <= 0) return {};
  TBytes octets(static_cast<size_t>(nombre));
  GenererOctetsAleatoires(octets.data(), nombre);
  return octets;
}

void AutoTestChiffrementCng() {
  RefPtr<IChiffreur> chiffreur = CreerChiffreurAES(CleAutoTestChiffrement());
  const TBytes texte = TexteAutoTestChiffrement();
  const TBytes chiffre = chiffreur->Chiffrer(texte);
  const bool premier = chiffreur->EstChiffrementDe(texte, chiffre);
  // The second comparison uses the same cipher object, so it also fails if the first one left
  // chaining state behind. An exception before the store leaves the flag as it was.
  const bool second = chiffreur->EstChiffrementDe(texte, chiffre);
  gCngSansVecteurInutilisable.store(!(premier && second), std::memory_order_relaxed);
}

bool ChiffrementCngSansVecteurInutilisable() { return gCngSansVecteurInutilisable.load(std::memory_order_relaxed); }
