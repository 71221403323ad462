/*
 * Writes and reads registry values as text, turning failed registry calls into a flag and a
 * formatted message. Both are cleared before each operation, so they describe the last one alone.
 * The two public readers share one routine and differ only in the root key; it fetches the raw
 * bytes, then converts them by stored type.
 */
#include "foundation/system/ObjRegistre.h"

#include "platform/core/Format.h"
#include "platform/system/Registry.h"

namespace {

// Closes the key on every return path; a handle still null is skipped.
struct CleOuverte {
  HKEY cle = nullptr;
  ~CleOuverte() {
    if (cle) RegCloseKey(cle);
  }
};

uint64_t PetitBoutiste(const std::vector<uint8_t>& d) {
  uint64_t v = 0;
  // Runs from the last byte down, so the first ends up lowest: {0x34, 0x12} gives 0x12, then
  // 0x1234.
  for (size_t i = d.size(); i-- > 0;) v = (v << 8) | d[i];
  return v;
}

// The text of a value by its stored type.
String TexteValeur(const RegistryValue& v) {
  switch (v.Type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      return RegistryStringFromData(v.Data);
    case REG_MULTI_SZ: {
      String r;
      for (const auto& ligne : RegistryMultiStringFromData(v.Data)) {
        if (!r.empty()) r += u"\r\n";
        r += ligne;
      }
      return r;
    }
    case REG_DWORD:
    case REG_QWORD:
      // A number whose size does not match its type, such as a 3-byte REG_DWORD, falls through to
      // hexadecimal.
      if (v.Data.size() == (v.Type == REG_DWORD ? 4u : 8u)) return UIntToStr(PetitBoutiste(v.Data));
      [[fallthrough]];
    default: {
      String r;
      for (uint8_t b : v.Data) r += IntToHex(b, 2);
      return r;
    }
  }
}

}  // namespace

void TRegistre::EcrireUserClef(StringView chemin, StringView nom, StringView texte) {
  fWasError = false;
  fErrorMessage.clear();
  CleOuverte c;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, chemin, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, &c.cle) != ERROR_SUCCESS) {
    fWasError = true;
    fErrorMessage = Format(SRegistreCreateKeyEchec, chemin);
    return;
  }
  // The data holds the terminating zero, as the registry asks of string values;
  // readers accept values with or without it.
  std::vector<uint8_t> donnees = RegistryStringData(texte);
  if (RegSetValueEx(c.cle, nom, REG_SZ, donnees.data(), static_cast<DWORD>(donnees.size())) != ERROR_SUCCESS) {
    fWasError = true;
    fErrorMessage = Format(SRegistreSetValueEchec, chemin, nom);
  }
}

String TRegistre::LireClef(StringView chemin, StringView nom) { return Lire(true, chemin, nom); }

String TRegistre::LireUserClef(StringView chemin, StringView nom) { return Lire(false, chemin, nom); }

String TRegistre::Lire(bool machine, StringView chemin, StringView nom) {
  fWasError = false;
  fErrorMessage.clear();
  CleOuverte c;
  if (RegOpenKeyEx(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, chemin, 0, KEY_READ, &c.cle) != ERROR_SUCCESS) {
    fWasError = true;
    fErrorMessage = Format(SRegistreOpenKeyEchec, chemin);
    return String();
  }
  DWORD type = REG_NONE, taille = 0;
  DWORD e = RegQueryValueEx(c.cle, nom, &type, nullptr, &taille);
  RegistryValue v{type, std::vector<uint8_t>(taille)};
  // The value may change between the two calls: a grown value is asked again.
  while (e == ERROR_SUCCESS || e == ERROR_MORE_DATA) {
    // After ERROR_MORE_DATA the size holds what is needed, so the next pass has a larger buffer;
    // any other error, such as a value deleted meanwhile, leaves the loop.
    v.Data.resize(taille);
    e = RegQueryValueEx(c.cle, nom, &v.Type, v.Data.data(), &taille);
    if (e == ERROR_SUCCESS) {
      // The value may have shrunk since it was sized, so the unused tail is dropped before
      // converting.
      v.Data.resize(taille);
      return TexteValeur(v);
    }
  }
  fWasError = true;
  fErrorMessage = Format(SRegistreCleIntrouvable, nom, chemin);
  return String();
}
