// A face added from memory after its name was already drawn with (a list
// painted before the icon font was registered): what is drawn afterwards
// uses the added face, not the fallback realised before it existed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFontInfo>
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/Font.h"
#include "platform/forms/qt/FontMapper.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"

namespace {

// The icon font's bytes under a family name this process has never seen
// (same length, in the name table's ASCII and UTF-16BE records), so that the
// test does not depend on what ran before it.
std::vector<uint8_t> PoliceRenommee(const std::string& nom) {
  std::vector<uint8_t> octets = essai_police::OctetsPoliceArdelFont();
  const std::string ancien = "Ardel-Font";
  auto remplacer = [&](const std::string& de, const std::string& par) {
    for (auto it = std::search(octets.begin(), octets.end(), de.begin(), de.end()); it != octets.end();
         it = std::search(it + 1, octets.end(), de.begin(), de.end()))
      std::copy(par.begin(), par.end(), it);
  };
  auto utf16be = [](const std::string& s) {
    std::string r;
    for (char c : s) r += std::string{'\0', c};
    return r;
  };
  remplacer(ancien, nom);
  remplacer(utf16be(ancien), utf16be(nom));
  return octets;
}

}  // namespace

TEST(PoliceAjoutee, UnNomDejaUtiliseDessineLaFaceAjouteeEnsuite) {
  static int rang = 0;
  char texte[16];
  std::snprintf(texte, sizeof texte, "EssaiF%04x", static_cast<unsigned>(::getpid() * 7 + rang++) & 0xFFFFu);
  const std::string nom = texte;
  ASSERT_EQ(nom.size(), 10u);
  const std::vector<uint8_t> octets = PoliceRenommee(nom);
  ASSERT_FALSE(octets.empty()) << NV_ARDELFONT_TTF;

  forms::TFont police;
  police.SetName(FromUtf8(nom));
  police.SetHeight(-24);
  // Used before the face exists: a canvas draws the name with a fallback face.
  forms::TBitmap avant;
  avant.SetSize(40, 40);
  avant.Canvas().Font().Assign(police);
  const String glyphe(1, char16_t(0xF00C));
  const int largeurAvant = avant.Canvas().TextWidth(glyphe);
  ASSERT_NE(QFontInfo(forms::qt::MapFont(police)).family().toStdString(), nom);

  ASSERT_EQ(forms::AddFontMemResource(octets.data(), octets.size()), FromUtf8(nom));
  // Realised again: the added face, for a new canvas and for the one that drew before.
  EXPECT_EQ(QFontInfo(forms::qt::MapFont(police)).family().toStdString(), nom);
  forms::TBitmap apres;
  apres.SetSize(40, 40);
  apres.Canvas().Font().Assign(police);
  const int largeurApres = apres.Canvas().TextWidth(glyphe);
  EXPECT_EQ(avant.Canvas().TextWidth(glyphe), largeurApres);
  EXPECT_NE(largeurAvant, largeurApres) << "the fallback face measured the icon as the added face does";
}
