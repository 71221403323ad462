/*
 * Builds channel ciphers on the general AES factories; an empty secret gives a null pointer, which
 * callers must test before they use the result.
 */
#include "communication/security/ChiffreurCanal.h"

#include <openssl/crypto.h>

#include "communication/security/Chiffreur.h"
#include "communication/security/ClesParDefaut.h"

RefPtr<IChiffreur> CreerChiffreurCanal(const TBytes& secret) {
  if (secret.empty()) return nullptr;
  return CreerChiffreurAESDepuisSecret(secret);
}

RefPtr<IChiffreur> CreerChiffreurCanalParDefaut() {
  TBytes cle = CleCanalParDefaut();
  RefPtr<IChiffreur> chiffreur = CreerChiffreurAES(cle);
  OPENSSL_cleanse(cle.data(), cle.size());
  return chiffreur;
}
