// Helpers of the icon-font tests: the font file the build made, and its
// registration with the form library.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <vector>

#include "drawing/glyphs/NVArdelFontPolice.h"

namespace essai_police {

inline std::vector<uint8_t> OctetsPoliceArdelFont() {
  QFile f(QStringLiteral(NV_ARDELFONT_TTF));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.readAll();
  return std::vector<uint8_t>(b.begin(), b.end());
}

inline void ChargerPoliceArdelFontEssai() {
  const std::vector<uint8_t> octets = OctetsPoliceArdelFont();
  ASSERT_FALSE(octets.empty()) << NV_ARDELFONT_TTF;
  ASSERT_TRUE(ChargerPoliceArdelFontOctets(octets));
}

}  // namespace essai_police
