/*
 * Converts colours between packed values, channel bytes and hue, saturation and value, and finds
 * the most frequent colour of a bitmap. The HSV conversions unpack with GetRGB and repack with
 * SetRGB, narrowing intermediate results to float on purpose because the final rounding depends on
 * them. CouleurDominante reads rows in the order given by LignesDansLOrdreDeLaMemoire, and that
 * order decides ties.
 */
#include "drawing/colours/UtilitairesCouleur.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/forms/graphics/Bitmap.h"

using namespace forms;

namespace {

// Rounded to the nearest whole number, halves to even.
double ArrondiPair(double x) { return std::nearbyint(x); }

uint8_t CanalOctet(float canal) {
  // Clamped before the cast, since converting an out-of-range floating value to a byte is
  // undefined. A channel of 0.5 gives 127.5, rounded to the even 128.
  return static_cast<uint8_t>(std::clamp(ArrondiPair(static_cast<double>(canal) * 255), 0.0, 255.0));
}

}  // namespace

TypeCouleurRGB TUtilitairesCouleur::GetRGB(TColor ACol) {
  const auto c = static_cast<uint32_t>(ACol);
  TypeCouleurRGB r;
  r.Rouge = static_cast<uint8_t>(c & 0xFF);
  r.Vert = static_cast<uint8_t>((c >> 8) & 0xFF);
  r.Bleu = static_cast<uint8_t>((c >> 16) & 0xFF);
  r.Reserved = 0;
  return r;
}

TColor TUtilitairesCouleur::SetRGB(uint8_t AR, uint8_t AG, uint8_t AB) {
  return static_cast<TColor>(AB) * 65536 + static_cast<TColor>(AG) * 256 + AR;
}

TColor TUtilitairesCouleur::SetRGB(const TypeCouleurRGB& ACouleur) {
  return SetRGB(ACouleur.Rouge, ACouleur.Vert, ACouleur.Bleu);
}

void TUtilitairesCouleur::RGBtoHSV(TColor AColor, double& ATeinte, double& ASaturation, double& AValue) {
  const TypeCouleurRGB c = GetRGB(AColor);
  const float r = static_cast<float>(c.Rouge / 255.0);
  const float g = static_cast<float>(c.Vert / 255.0);
  const float b = static_cast<float>(c.Bleu / 255.0);
  const float max = std::max({r, g, b});
  const float min = std::min({r, g, b});
  const float delta = static_cast<float>(static_cast<double>(max) - min);
  float h = 0, s = 0;
  // A grey keeps hue and saturation at 0. A non-zero delta also means that max is above zero, so
  // both divisions are defined.
  if (delta != 0) {
    s = static_cast<float>(static_cast<double>(delta) / max);
    // Gives 1/2 for the highest channel and 2/3 for the lowest. The halves cancel in the
    // differences below, leaving at most a sixth of a turn either side of the main colour's hue.
    auto ecart = [&](float canal) {
      return static_cast<float>(((static_cast<double>(max) - canal) / 6 + static_cast<double>(delta) / 2) / delta);
    };
    const float dr = ecart(r), dg = ecart(g), db = ecart(b);
    if (r == max)
      h = static_cast<float>(static_cast<double>(db) - dg);
    else if (g == max)
      h = static_cast<float>(1.0 / 3 + dr - db);
    else
      h = static_cast<float>(2.0 / 3 + dg - dr);
    // (255, 0, 128) gives about -0.084, which becomes 0.916 and finally a hue of 330.
    if (h < 0) h = static_cast<float>(h + 1.0);
    if (h > 1) h = static_cast<float>(h - 1.0);
  }
  ATeinte = ArrondiPair(static_cast<double>(h) * 360);
  ASaturation = ArrondiPair(static_cast<double>(s) * 100);
  AValue = ArrondiPair(static_cast<double>(max) * 100);
}

TColor TUtilitairesCouleur::HSVtoRGB(double ATeinte, double ASaturation, double AValue) {
  const float s = static_cast<float>(ASaturation / 100);
  const float v = static_cast<float>(AValue / 100);
  float rouge = v, vert = v, bleu = v;
  if (s != 0) {
    const float h = static_cast<float>(ATeinte / 360 * 6);
    const double plancher = std::floor(static_cast<double>(h));
    // Taking the floor keeps the fraction positive for a negative hue: -30 gives h = -0.5, floor
    // -1 and f = 0.5, in sector 5.
    const float f = static_cast<float>(h - plancher);
    const float p = static_cast<float>(v * (1.0 - s));
    const float q = static_cast<float>(v * (1.0 - static_cast<double>(s) * f));
    const float t = static_cast<float>(v * (1.0 - s * (1.0 - f)));
    // The sectors go round: a hue of 360 (sector 6) is red again, as 0 is,
    // and any hue outside 0..360 falls in the sector of its turn.
    const int i = static_cast<int>(std::fmod(std::fmod(plancher, 6.0) + 6.0, 6.0));
    // Hue 90 at full saturation and value is h = 1.5: sector 1 with q = 0.5, hence (128, 255, 0).
    switch (i) {
      case 0: rouge = v, vert = t, bleu = p; break;
      case 1: rouge = q, vert = v, bleu = p; break;
      case 2: rouge = p, vert = v, bleu = t; break;
      case 3: rouge = p, vert = q, bleu = v; break;
      case 4: rouge = t, vert = p, bleu = v; break;
      default: rouge = v, vert = p, bleu = q; break;  // 5
    }
  }
  return SetRGB(CanalOctet(rouge), CanalOctet(vert), CanalOctet(bleu));
}

bool TUtilitairesCouleur::EstUnNiveauDeGris(const TypeCouleurRGB& ACouleur) {
  return ACouleur.Rouge == ACouleur.Bleu && ACouleur.Rouge == ACouleur.Vert;
}

bool TUtilitairesCouleur::CouleursIdentique(const TypeCouleurRGB& A, const TypeCouleurRGB& B) {
  return A.Rouge == B.Rouge && A.Vert == B.Vert && A.Bleu == B.Bleu;
}

// A bitmap stored bottom-up has row 0 at the highest address, so its rows are listed from last to
// first. An empty list is returned before a row address is requested when there is no height.
std::vector<int> LignesDansLOrdreDeLaMemoire(TBitmap& ABitmap) {
  std::vector<int> lignes;
  const int h = ABitmap.Height();
  if (h <= 0) return lignes;
  lignes.resize(static_cast<size_t>(h));
  const bool descendantes = ABitmap.ScanLine(0) <= ABitmap.ScanLine(h - 1);
  for (int i = 0; i < h; ++i) lignes[static_cast<size_t>(i)] = descendantes ? i : h - 1 - i;
  return lignes;
}

TColor TUtilitairesCouleur::CouleurDominante(TBitmap& ABitmap) {
  if (ABitmap.Empty()) return 0;
  // Must precede the ScanLine calls: the loop steps four bytes per pixel and reads them as blue,
  // green, red.
  ABitmap.SetPixelFormat(pf32bit);
  const int largeur = ABitmap.Width();
  std::unordered_map<TColor, int> comptes;
  TColor dominante = 0;
  int meilleur = 0;
  for (int y : LignesDansLOrdreDeLaMemoire(ABitmap)) {
    const uint8_t* p = ABitmap.ScanLine(y);
    for (int x = 0; x < largeur; ++x, p += 4) {
      const TColor c = SetRGB(p[2], p[1], p[0]);
      const int n = ++comptes[c];
      // The strict comparison keeps the earlier leader on a tie: for A B B A, B reaches two first
      // and stays.
      if (n > meilleur) {
        meilleur = n;
        dominante = c;
      }
    }
  }
  return dominante;
}
