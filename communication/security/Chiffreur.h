// The base class of the symmetric ciphers, the factory that chooses their
// implementation, the derivation of an AES-256 cipher from a secret, and the
// system's random bytes.
//
// All ciphers are AES or Triple DES in CBC mode with PKCS#7 padding:
// enciphering n bytes gives BlockSize × (n div BlockSize + 1) bytes. A wrong
// algorithm, key length or vector length raises EExceptionChiffrement "Échec
// de l'opération de chiffrement". An empty vector argument means "none": the
// vector is then all zeros.
//
// Random bytes come from the system's cryptographic generator (never a seeded
// pseudo-random one).
#pragma once

#include <cstdint>
#include <vector>

#include "communication/security/I_Chiffreur.h"
#include "communication/security/PlateformeBCrypt.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"

// Implements the IChiffreur operations over three virtual ones.
class TChiffreur : public TAvecInterfaces<TObjetInterfacable, IChiffreur> {
  NV_CLASSE(TChiffreur, TObjetInterfacable);

 public:
  TChiffreur() : TAvecInterfaces(true) {}

  TBytes Chiffrer(const TBytes& octets) override;
  bool TryDechiffrer(const TBytes& octets, TBytes& resultat) override;
  TBytes DechiffrerTampon(const void* tampon, int32_t longueur) override;
  TBytes Dechiffrer(const TBytes& octets) override;
  bool EstChiffrementDe(const TBytes& clair, const TBytes& chiffre) override;
  void VerifierChiffrementDe(const TBytes& clair, const TBytes& chiffre) override;

  // The three operations a cipher writes.
  TBytes ChiffrerTampon(const void* tampon, int32_t longueur) override = 0;
  bool PeutDechiffrer() override = 0;
  bool TryDechiffrerTampon(const void* tampon, int32_t longueur, TBytes& resultat) override = 0;
};

// Without a vector, and once the self-test has found CNG unusable, the
// CryptoAPI cipher; otherwise the CNG one. `algorithme`:
// BCRYPT_AES_CBC_ALG_HANDLE or BCRYPT_3DES_CBC_ALG_HANDLE.
RefPtr<IChiffreur> CreerChiffreurSymetrique(BCRYPT_ALG_HANDLE algorithme, const TBytes& cle,
                                            const TBytes& vecteur = {});
// AES in CBC mode; the key length (16, 24 or 32 bytes) chooses AES-128, -192 or -256.
RefPtr<IChiffreur> CreerChiffreurAES(const TBytes& cle, const TBytes& vecteur = {});
// AES-256-CBC whose key is the first 32 bytes of the SHA-384 of the secret
// and whose vector is the last 16; the key copies are wiped after use.
RefPtr<IChiffreur> CreerChiffreurAESDepuisSecret(const TBytes& secret);
// The same over the text's UTF-8 bytes.
RefPtr<IChiffreur> CreerChiffreurAESDepuisTexte(StringView secret);

// Fills `nombre` bytes at `tampon` from the system's preferred random generator.
void GenererOctetsAleatoires(void* tampon, int32_t nombre);
// `nombre` random bytes; empty for 0, without calling the generator.
TBytes OctetsAleatoires(int32_t nombre);

// The self-test of CNG that the application's initialisation runs once, in the
// main thread, before any cipher without a vector is asked for: an AES cipher
// from the built-in test key (ClesParDefaut.h) must encipher the built-in test
// text into something it recognises, twice; otherwise ciphers without a vector
// are built over CryptoAPI from then on. Exceptions are not caught.
void AutoTestChiffrementCng();
// Whether the self-test found CNG unusable for ciphers without a vector.
bool ChiffrementCngSansVecteurInutilisable();
