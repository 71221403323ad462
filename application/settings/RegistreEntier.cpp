/*
 * Opens a key of HKEY_LOCAL_MACHINE read-only, copies one value into a four-byte buffer and closes
 * the key again. Both failures end in the caller's default and a kept message rather than an
 * exception.
 */
#include "application/settings/RegistreEntier.h"

#include "platform/core/Format.h"
#include "platform/system/Registry.h"

namespace composants {

int32_t TRegistre::LireEntier(StringView ANomValeur, int32_t ADefaut, TypeVueRegistre AVue) {
  // Cleared first, so the error state describes the latest call only.
  FMessageErreur.clear();
  FEnErreur = false;
  REGSAM acces = KEY_READ;
  if (AVue == 1) acces |= KEY_WOW64_32KEY;
  if (AVue == 2) acces |= KEY_WOW64_64KEY;
  HKEY cle = nullptr;
  const DWORD erreur = RegOpenKeyEx(HKEY_LOCAL_MACHINE, Racine, 0, acces, &cle);
  if (erreur != ERROR_SUCCESS) {
    FEnErreur = true;
    FMessageErreur = Format(SEchecOuvertureCleRegistre, Racine, static_cast<int32_t>(erreur));
    return ADefaut;
  }
  // Zeroed, so a shorter value keeps zero high bytes: 05 01 reads as 261. A value longer than four
  // bytes fails the query.
  uint8_t octets[4] = {};
  DWORD taille = sizeof octets;
  int32_t resultat = ADefaut;
  if (RegQueryValueEx(cle, ANomValeur, nullptr, octets, &taille) != ERROR_SUCCESS) {
    FEnErreur = true;
    FMessageErreur = Format(SValeurRegistreAbsente, ANomValeur, Racine);
  } else {
    // The four bytes as a little-endian integer, whatever the value's type.
    resultat = static_cast<int32_t>(static_cast<uint32_t>(octets[0]) | static_cast<uint32_t>(octets[1]) << 8 |
                                    static_cast<uint32_t>(octets[2]) << 16 | static_cast<uint32_t>(octets[3]) << 24);
  }
  RegCloseKey(cle);
  return resultat;
}

}  // namespace composants
