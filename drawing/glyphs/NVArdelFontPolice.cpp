/*
 * Loads the icon font from the program's resources or from given bytes and remembers success in
 * one atomic flag, so that later calls return at once.
 */
#include "drawing/glyphs/NVArdelFontPolice.h"

#include <atomic>

#include "drawing/glyphs/NVArdelFontCodes.h"
#include "foundation/translation/ModulesRessources.h"
#include "platform/forms/graphics/Font.h"

namespace {
std::atomic<bool> gPoliceChargee{false};
}  // namespace

bool ChargerPoliceArdelFontOctets(const std::vector<uint8_t>& octets) {
  if (gPoliceChargee) return true;
  // The flag is set only when registration answers the expected family name; after a failure the
  // next call tries again.
  if (forms::AddFontMemResource(octets.data(), octets.size()) != kArdelFontFamily) return false;
  gPoliceChargee = true;
  return true;
}

bool LireRessourcePoliceArdelFont(std::vector<uint8_t>& octets) {
  return TrouverRessourceToutesLangues(FindResourceHInstance(ModulePrincipal()), RT_RCDATA_NOM,
                                       kRessourcePoliceArdelFont, octets);
}

bool ChargerPoliceArdelFont() {
  if (gPoliceChargee) return true;
  TOctets octets;
  return LireRessourcePoliceArdelFont(octets) && ChargerPoliceArdelFontOctets(octets);
}

bool PoliceArdelFontChargee() { return gPoliceChargee; }
