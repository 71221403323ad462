/*
 * Packs a scrambled value and its comparison mode into one hexadecimal text, and unpacks it. The
 * text carries no length, so reading takes the last 8 digits as the mode and the rest as the
 * value.
 */
#include "communication/security/ValeurBrouillee.h"

#include "communication/security/Brouillage.h"
#include "foundation/texts/Hexa.h"
#include "platform/core/Exception.h"

String HexaValeurBrouillee(const std::vector<uint8_t>& valeur, TCompareOptions mode) {
  const uint32_t code = CodeModeComparaison(mode);
  // Shifts fix the byte order on any machine: code 0x0102 is written 02010000.
  const uint8_t octetsCode[4] = {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8),
                                 static_cast<uint8_t>(code >> 16), static_cast<uint8_t>(code >> 24)};
  return OctetsEnHexa(valeur.data(), valeur.size()) + OctetsEnHexa(octetsCode, 4);
}

void LireHexaValeurBrouillee(StringView hexa, std::vector<uint8_t>& valeur, TCompareOptions& mode) {
  if (hexa.size() < 8 || hexa.size() % 2 != 0) throw EConvertError(SValeurHexaIncorrecte);
  // 12 digits leave (12 - 8) / 2 = 2 bytes; exactly 8 leave an empty value.
  std::vector<uint8_t> octets((hexa.size() - 8) / 2);
  uint8_t octetsCode[4];
  HexaEnOctets(hexa.substr(0, hexa.size() - 8), octets.data(), octets.size());
  HexaEnOctets(hexa.substr(hexa.size() - 8), octetsCode, 4);
  const uint32_t code = static_cast<uint32_t>(octetsCode[0]) | (static_cast<uint32_t>(octetsCode[1]) << 8) |
                        (static_cast<uint32_t>(octetsCode[2]) << 16) | (static_cast<uint32_t>(octetsCode[3]) << 24);
  valeur = std::move(octets);
  mode = ModeComparaisonDepuisCode(code);
}
