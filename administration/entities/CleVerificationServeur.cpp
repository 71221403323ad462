/*
 * Picks the 32-byte key, the registry's when well formed and otherwise the built-in one, and
 * builds an AES cipher from it.
 */
#include "administration/entities/CleVerificationServeur.h"

#include "communication/security/Chiffreur.h"
#include "communication/security/ClesParDefaut.h"
#include "platform/system/Registry.h"

TBytes CleVerificationServeurAdministre() {
  TBytes cle = {0x3B, 0xC1, 0x7E, 0x52, 0x94, 0x0D, 0xA8, 0x6F, 0x21, 0xE7, 0x5C, 0xB0, 0x48, 0x13, 0xD9, 0x86,
                0x7A, 0x2F, 0xE4, 0x91, 0x05, 0xCB, 0x63, 0x3E, 0xAD, 0x58, 0x1F, 0x96, 0xC2, 0x74, 0x0B, 0xE8};
  RegistryValue lue;
  // The read is tested first, so lue is examined only after a success; a 16-byte value leaves cle
  // unchanged.
  if (RegReadValue(HKEY_LOCAL_MACHINE, kCleRegistreChiffrement, kNomCleVerificationServeur, lue) == ERROR_SUCCESS &&
      lue.Type == REG_BINARY && lue.Data.size() == cle.size())
    cle = std::move(lue.Data);
  return cle;
}

RefPtr<IChiffreur> CreerVerificateurCleConsole() { return CreerChiffreurAES(CleVerificationServeurAdministre()); }
