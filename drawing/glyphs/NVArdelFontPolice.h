// The icon font's file, registered with the form library so that a canvas
// font named "Ardel-Font" draws it. The console registers it at start-up
// from its resources (RCDATA "ARDELFONT", built from resources/ardelfont/).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Strings.h"

inline constexpr char16_t kRessourcePoliceArdelFont[] = u"ARDELFONT";

// The font's bytes from the resource module of the program; false when
// the resource is missing.
bool LireRessourcePoliceArdelFont(std::vector<uint8_t>& octets);
// From the resource module of the program; false when the resource is
// missing or is not the icon font. Registers it once.
bool ChargerPoliceArdelFont();
// From the bytes of a TrueType file.
bool ChargerPoliceArdelFontOctets(const std::vector<uint8_t>& octets);
bool PoliceArdelFontChargee();
