// AES or Triple DES in CBC mode with PKCS#7 padding over the older CryptoAPI,
// with the CryptoAPI's all-zero vector. The key is imported into the provider
// context of the creating thread, and the cipher is used in that thread.
#pragma once

#include "communication/security/Chiffreur.h"
#include "communication/security/PlateformeWinCrypt.h"

class TChiffreurSymetriqueCapi : public TChiffreur {
  NV_CLASSE(TChiffreurSymetriqueCapi, TChiffreur);

 public:
  // `algorithme`: BCRYPT_AES_CBC_ALG_HANDLE with a 16, 24 or 32-byte key, or
  // BCRYPT_3DES_CBC_ALG_HANDLE with a 24-byte key; anything else raises
  // "Échec de l'opération de chiffrement".
  TChiffreurSymetriqueCapi(BCRYPT_ALG_HANDLE algorithme, const TBytes& cle);
  ~TChiffreurSymetriqueCapi() override;

  TBytes ChiffrerTampon(const void* tampon, int32_t longueur) override;
  bool PeutDechiffrer() override { return true; }
  bool TryDechiffrerTampon(const void* tampon, int32_t longueur, TBytes& resultat) override;

  int32_t TailleBloc() const { return FTailleBloc; }

 private:
  int32_t FTailleBloc = 0;
  HCRYPTKEY FCle = 0;
};
