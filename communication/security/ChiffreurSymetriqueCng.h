// AES or Triple DES in CBC mode with PKCS#7 padding over CNG.
//
// The initialisation vector is given at creation (all zeros when none is) and
// copied into a working vector before every operation, because CNG overwrites
// the vector it is given: every call starts from the same vector.
#pragma once

#include <span>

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

  // The enciphered length of `longueur` clear bytes.
  size_t TailleChiffree(size_t longueur) const {
    const auto bloc = static_cast<size_t>(FTailleBloc);
    return bloc * (longueur / bloc + 1);
  }
  // The pieces enciphered one after the other at `sortie` (room for
  // TailleChiffree of their total), as ChiffrerTampon enciphers their
  // concatenation, without gathering them first: the vector carries from one
  // pass to the next. Answers the length written; raises as ChiffrerTampon.
  size_t ChiffrerMorceaux(std::span<const std::span<const uint8_t>> morceaux, uint8_t* sortie);
  // Deciphers `longueur` bytes at `tampon` whose clear text starts with a head
  // of `tailleTete` bytes (at most two blocks, and the cipher text longer than
  // those blocks): the head goes to `tete`, the rest to `suite`, from its first
  // byte, without a clear copy of the whole to cut it from. `suite` may hold
  // an earlier result: it is resized and written over (a buffer kept from
  // one large message to the next is zero-filled only where it grows).
  // False, with neither to be used, when the cipher text is not valid.
  bool TryDechiffrerScinde(const uint8_t* tampon, size_t longueur, uint8_t* tete, size_t tailleTete, TBytes& suite);

 private:
  int32_t FTailleBloc = 0;
  BCRYPT_KEY_HANDLE FCle = nullptr;
  TBytes FVecteur;
  TBytes FVecteurTravail;
};
