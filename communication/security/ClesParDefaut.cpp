/*
 * Supplies the built-in keys, vectors and self-test text, each through one helper that prefers a
 * matching registry value to the literal bytes given by its caller. The length of that literal is
 * the only one accepted, so each size is fixed here: 16 bytes for the keys and vectors, 24 for the
 * text. Nothing is cached, and each call hands back its own copy.
 */
#include "communication/security/ClesParDefaut.h"

#include <initializer_list>

#include "platform/system/Registry.h"

namespace {

// The built-in value, or the registry's override when it is a REG_BINARY of
// exactly the same length.
TBytes ValeurReglable(const char16_t* nom, std::initializer_list<uint8_t> parDefaut) {
  TBytes valeur(parDefaut);
  RegistryValue lue;
  // The tests run in this order so that type and data are looked at only after a successful read;
  // with a 16-byte default, a 15-byte value leaves `valeur` as it was.
  if (RegReadValue(HKEY_LOCAL_MACHINE, kCleRegistreChiffrement, nom, lue) == ERROR_SUCCESS &&
      lue.Type == REG_BINARY && lue.Data.size() == valeur.size())
    valeur = std::move(lue.Data);
  return valeur;
}

}  // namespace

TBytes CleCanalParDefaut() {
  return ValeurReglable(u"CleCanalParDefaut", {0x9C, 0x62, 0xB3, 0x95, 0xA3, 0xE5, 0xD5, 0x12, 0x02, 0x41, 0x07,
                                               0x4C, 0x16, 0x7F, 0x55, 0x4B});
}

TBytes CleAutoTestChiffrement() {
  return ValeurReglable(u"CleAutoTest", {0x20, 0x41, 0x5D, 0x41, 0x32, 0xD3, 0x69, 0x58, 0x25, 0x6A, 0xD8, 0xE1,
                                         0x81, 0x19, 0xDC, 0x64});
}

TBytes TexteAutoTestChiffrement() {
  return ValeurReglable(u"TexteAutoTest", {0xED, 0x91, 0x53, 0x80, 0xC2, 0x5D, 0xA1, 0x7D, 0x3A, 0xA2, 0x31, 0xD1,
                                           0x09, 0x40, 0xE9, 0x35, 0x8F, 0x0C, 0x38, 0xEE, 0xCF, 0x88, 0xEE, 0x0C});
}

TBytes CleSecretBaseParDefaut() {
  return ValeurReglable(u"CleSecretParDefaut", {0x87, 0x55, 0x20, 0x4F, 0x37, 0x12, 0xF1, 0xF4, 0x5E, 0xD2, 0x9A,
                                                0xA3, 0x1A, 0xC8, 0x90, 0x03});
}

TBytes VecteurSecretBaseParDefaut() {
  return ValeurReglable(u"VecteurSecretParDefaut", {0xD5, 0xF3, 0x82, 0xB3, 0x8C, 0x9C, 0xC9, 0xEC, 0x4E, 0xE2, 0xCB,
                                                    0x63, 0x9F, 0x9A, 0x44, 0x09});
}
