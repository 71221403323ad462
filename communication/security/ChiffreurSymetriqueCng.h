// AES or Triple DES in CBC mode with PKCS#7 padding over CNG.
//
// The initialisation vector is given at creation (all zeros when none is) and
// copied into a working vector before every operation, because CNG overwrites
// the vector it is given: every call starts from the same vector.
#pragma once

#include "communication/security/Chiffreur.h"

class TChiffreurSymetriqueCng : public TChiffreur {
  NV_CLASSE(TChiffreurSymetriqueCng, TChiffreur);

 public:
  // `algorithme`: a CBC provider or its pseudo-handle. Raises "Échec de
  // l'opération de chiffrement" for a vector that is not one block long, and
  // the CNG errors for a refused key.
  TChiffreurSymetriqueCng(BCRYPT_ALG_HANDLE algorithme, const TBytes& cle, const TBytes& vecteur = {});
  ~TChiffreurSymetriqueCng() override;

  TBytes ChiffrerTampon(const void* tampon, int32_t longueur) override;
  bool PeutDechiffrer() override { return true; }
  bool TryDechiffrerTampon(const void* tampon, int32_t longueur, TBytes& resultat) override;

  int32_t TailleBloc() const { return FTailleBloc; }

 private:
  int32_t FTailleBloc = 0;
  BCRYPT_KEY_HANDLE FCle = nullptr;
  TBytes FVecteur;
  TBytes FVecteurTravail;
};
