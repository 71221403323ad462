/*
 * Enciphers and deciphers whole messages with a CryptoAPI key handle. The constructor checks the
 * algorithm and key length, imports the key as a plain-text blob and selects CBC; the destructor
 * releases the handle. CryptoAPI works in place, so both operations copy the input into their
 * result buffer first.
 */
#include "communication/security/ChiffreurSymetriqueCapi.h"

#include <openssl/crypto.h>

#include <cstring>

#include "communication/security/ExceptionChiffrement.h"
#include "communication/security/NVWinCryptExcept.h"
#include "communication/security/SingletonFournisseurCryptoMS.h"

TChiffreurSymetriqueCapi::TChiffreurSymetriqueCapi(BCRYPT_ALG_HANDLE algorithme, const TBytes& cle) {
  ALG_ID algo = 0;
  if (algorithme == BCRYPT_AES_CBC_ALG_HANDLE) {
    FTailleBloc = 16;
    switch (cle.size()) {
      case 16: algo = CALG_AES_128; break;
      case 24: algo = CALG_AES_192; break;
      case 32: algo = CALG_AES_256; break;
      default: LeverEchecOperationChiffrement();
    }
  } else if (algorithme == BCRYPT_3DES_CBC_ALG_HANDLE) {
    FTailleBloc = 8;
    if (cle.size() != 24) LeverEchecOperationChiffrement();
    algo = CALG_3DES;
  } else {
    LeverEchecOperationChiffrement();
  }
  // Plain-text key blob: type, version, two reserved bytes, algorithm, key length, key.
  TBytes blob(cle.size() + 12, 0);
  blob[0] = PLAINTEXTKEYBLOB;
  blob[1] = CUR_BLOB_VERSION;
  const DWORD longueur = static_cast<DWORD>(cle.size());
  std::memcpy(blob.data() + 4, &algo, 4);
  std::memcpy(blob.data() + 8, &longueur, 4);
  std::memcpy(blob.data() + 12, cle.data(), cle.size());
  try {
    NVWinCryptExcept::CryptImportKey(TSingletonFournisseurCryptoMS::GetContexte(), blob.data(),
                                     static_cast<DWORD>(blob.size()), 0, CRYPT_EXPORTABLE, &FCle);
  } catch (...) {
    OPENSSL_cleanse(blob.data(), blob.size());
    throw;
  }
  OPENSSL_cleanse(blob.data(), blob.size());
  const DWORD mode = CRYPT_MODE_CBC;
  NVWinCryptExcept::CryptSetKeyParam(FCle, KP_MODE, reinterpret_cast<const BYTE*>(&mode), 0);
}

TChiffreurSymetriqueCapi::~TChiffreurSymetriqueCapi() {
  if (FCle) ::CryptDestroyKey(FCle);
}

TBytes TChiffreurSymetriqueCapi::ChiffrerTampon(const void* tampon, int32_t longueur) {
  if (longueur < 0) LeverEchecOperationChiffrement();
  // Padding adds 1 to FTailleBloc bytes: with blocks of 16, 20 clear bytes give 32, and 16 also
  // give 32.
  const DWORD attendu = static_cast<DWORD>(FTailleBloc * (longueur / FTailleBloc + 1));
  TBytes sortie(attendu, 0);
  if (longueur > 0) std::memcpy(sortie.data(), tampon, static_cast<size_t>(longueur));
  DWORD obtenu = static_cast<DWORD>(longueur);
  // `obtenu` goes in as the clear length and comes back as the enciphered one. TRUE marks the
  // final block, which adds the padding and resets the chaining for the next message.
  NVWinCryptExcept::CryptEncrypt(FCle, 0, TRUE, 0, sortie.data(), &obtenu, attendu);
  if (obtenu != attendu) LeverEchecOperationChiffrement();
  return sortie;
}

bool TChiffreurSymetriqueCapi::TryDechiffrerTampon(const void* tampon, int32_t longueur, TBytes& resultat) {
  if (longueur < 0) return false;
  resultat.assign(tampon ? static_cast<const uint8_t*>(tampon) : nullptr,
                  tampon ? static_cast<const uint8_t*>(tampon) + longueur : nullptr);
  DWORD obtenu = static_cast<DWORD>(longueur);
  // Called directly, not through the raising wrapper, because a failure here is an answer and not
  // an exception.
  if (!::CryptDecrypt(FCle, 0, TRUE, 0, resultat.data(), &obtenu)) {
    resultat.clear();
    return false;
  }
  resultat.resize(obtenu);
  return true;
}
