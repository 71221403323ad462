/*
 * Converts bytes to hexadecimal text and back, two digits per byte. HexaEnOctets only adds an
 * exception to TryHexaEnOctets, which relies on ValeurChiffreHexa for each digit.
 */
#include "foundation/texts/Hexa.h"

#include "platform/core/Exception.h"

String OctetsEnHexa(const uint8_t* octets, size_t nombre, bool majuscules) {
  const char16_t* chiffres = majuscules ? u"0123456789ABCDEF" : u"0123456789abcdef";
  String r(2 * nombre, u'0');
  for (size_t i = 0; i < nombre; ++i) {
    // 0x3F gives index 3, then index 15: "3F".
    r[2 * i] = chiffres[octets[i] >> 4];
    r[2 * i + 1] = chiffres[octets[i] & 0x0F];
  }
  return r;
}

// Leaves `valeur` untouched when the character is no digit.
bool ValeurChiffreHexa(char16_t c, uint8_t& valeur) {
  if (c >= u'0' && c <= u'9') valeur = static_cast<uint8_t>(c - u'0');
  else if (c >= u'A' && c <= u'F') valeur = static_cast<uint8_t>(c - u'A' + 10);
  else if (c >= u'a' && c <= u'f') valeur = static_cast<uint8_t>(c - u'a' + 10);
  else return false;
  return true;
}

bool TryHexaEnOctets(StringView texte, uint8_t* destination, size_t nombre) {
  // Also refuses odd lengths, since 2 × count is even.
  if (texte.size() != 2 * nombre) return false;
  for (size_t i = 0; i < nombre; ++i) {
    uint8_t haut, bas;
    // Both digits must decode before the byte is stored: "3f" gives 3 << 4 | 15 = 63.
    if (!ValeurChiffreHexa(texte[2 * i], haut) || !ValeurChiffreHexa(texte[2 * i + 1], bas)) return false;
    destination[i] = static_cast<uint8_t>((haut << 4) | bas);
  }
  return true;
}

void HexaEnOctets(StringView texte, uint8_t* destination, size_t nombre) {
  if (!TryHexaEnOctets(texte, destination, nombre)) throw EConvertError(SValeurHexaIncorrecte);
}
