// Colour functions on the form library's TColor ($00BBGGRR) and on the bytes
// of a 32-bit pixel: conversions to and from hue, saturation and value (hue
// 0..360, saturation and value 0..100, whole numbers), grey and equality
// tests, and the most frequent colour of a bitmap.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/forms/core/Types.h"

namespace forms {
class TBitmap;
}

// The bytes of a 32-bit bitmap pixel, in memory order.
struct TypeCouleurRGB {
  uint8_t Bleu = 0;
  uint8_t Vert = 0;
  uint8_t Rouge = 0;
  uint8_t Reserved = 0;
};
static_assert(sizeof(TypeCouleurRGB) == 4);

class TUtilitairesCouleur {
 public:
  TUtilitairesCouleur() = delete;

  // The high byte of the colour is ignored; Reserved is 0.
  static TypeCouleurRGB GetRGB(forms::TColor ACol);
  static forms::TColor SetRGB(uint8_t AR, uint8_t AG, uint8_t AB);
  static forms::TColor SetRGB(const TypeCouleurRGB& ACouleur);
  // Each intermediate value is held in single precision and the results
  // rounded half to even, so that the same colours give the same numbers as
  // the pictures' recolouring always gave.
  static void RGBtoHSV(forms::TColor AColor, double& ATeinte, double& ASaturation, double& AValue);
  // The hue goes round (360 is red again, as 0 is); channels past 0..255 (a
  // value above 100) are kept in range.
  static forms::TColor HSVtoRGB(double ATeinte, double ASaturation, double AValue);
  static bool EstUnNiveauDeGris(const TypeCouleurRGB& ACouleur);
  // Reserved is not compared.
  static bool CouleursIdentique(const TypeCouleurRGB& A, const TypeCouleurRGB& B);
  // The bitmap becomes 32 bits per pixel. The colour met most often, read in
  // the pixels' memory order (a tie goes to the colour that reached the
  // count first); 0 for an empty bitmap.
  static forms::TColor CouleurDominante(forms::TBitmap& ABitmap);
};

// The row numbers of a bitmap in the order of their addresses: the pixels'
// memory order, in which the recolouring and the dominant colour read them.
std::vector<int> LignesDansLOrdreDeLaMemoire(forms::TBitmap& ABitmap);
