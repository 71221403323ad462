// The symmetric cipher of the whole system: byte strings in, byte strings out.
//
// Every operation starts again from the cipher's initialisation vector: no
// chaining state carries over from one call to the next, so the same input
// always gives the same output with the same cipher. A cipher object holds a
// working vector and is used by one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Interface.h"

using TBytes = std::vector<uint8_t>;

struct IChiffreur : IInterface {
  NV_IID("{AEFB2AB8-A4F1-437F-9E91-6694BBEFD430}", IInterface);

  // The enciphered form of `longueur` bytes at `tampon`.
  virtual TBytes ChiffrerTampon(const void* tampon, int32_t longueur) = 0;
  virtual TBytes Chiffrer(const TBytes& octets) = 0;
  virtual bool PeutDechiffrer() = 0;
  // False when the cipher text is not valid (wrong length, padding or key);
  // `resultat` must then not be used.
  virtual bool TryDechiffrerTampon(const void* tampon, int32_t longueur, TBytes& resultat) = 0;
  virtual bool TryDechiffrer(const TBytes& octets, TBytes& resultat) = 0;
  // Deciphers or raises EExceptionChiffrement "Échec de l'opération de chiffrement".
  virtual TBytes DechiffrerTampon(const void* tampon, int32_t longueur) = 0;
  virtual TBytes Dechiffrer(const TBytes& octets) = 0;
  // Whether `chiffre` deciphers to exactly `clair`.
  virtual bool EstChiffrementDe(const TBytes& clair, const TBytes& chiffre) = 0;
  // Raises EExceptionChiffrement "Échec de l'opération de chiffrement" unless it does.
  virtual void VerifierChiffrementDe(const TBytes& clair, const TBytes& chiffre) = 0;
};
