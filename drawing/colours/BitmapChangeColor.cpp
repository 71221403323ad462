/*
 * Recolours a bitmap in place from pairs of source and destination colours. A paired colour is
 * replaced exactly; another one gets the common hue, with its saturation and value passed through
 * two piecewise linear curves drawn from the pairs. Computed colours join the pairs, so the map
 * also serves as a cache. The curves are built on the first ChangeImage, so pairs must be added
 * before it: a later pair still matches exactly but no longer shapes the curves.
 */
#include "drawing/colours/BitmapChangeColor.h"

#include <cstring>

#include "platform/core/Exception.h"
#include "platform/forms/graphics/Bitmap.h"

using namespace forms;

// Keeps the points sorted by X, which the segment search relies on. The first point given for an X
// wins. Clearing the equations makes the next calculation rebuild them.
void TDroitesParMorceaux::AjoutePoint(double AX, double AY) {
  auto it = FListePoints.begin();
  for (; it != FListePoints.end(); ++it) {
    if (it->X() == AX) return;
    if (it->X() > AX) break;
  }
  FListePoints.insert(it, TPoint2D(AX, AY));
  FListeEquations.clear();
}

bool TDroitesParMorceaux::ConstruireEquations() {
  FListeEquations.clear();
  if (FListePoints.size() < 2) return false;
  for (size_t i = 0; i + 1 < FListePoints.size(); ++i)
    FListeEquations.emplace_back(FListePoints[i], FListePoints[i + 1], false);
  return true;
}

bool TDroitesParMorceaux::CalculeYFromX(double AX, double& AY) {
  if (FListeEquations.empty() && !ConstruireEquations()) return false;
  // The last segment is the default, so an X at or past the final point uses its line. With points
  // at 0, 40 and 100, X = 40 takes the second segment and X = 100 falls back to it.
  size_t segment = FListeEquations.size() - 1;
  for (size_t i = 0; i < FListeEquations.size(); ++i)
    if (FListePoints[i + 1].X() > AX) {
      segment = i;
      break;
    }
  return FListeEquations[segment].CalcYFromX(AX, AY);
}

TBitmapChangeColor::TBitmapChangeColor() {
  FColorTransparent.Bleu = 255;
  FColorTransparent.Vert = 0;
  FColorTransparent.Rouge = 255;
}

void TBitmapChangeColor::AjouterCouleursEnCorrespondance(TColor AColorSrc, TColor AColorDest) {
  FAssociationCouleurs[AColorSrc] = AColorDest;
}

void TBitmapChangeColor::ConstruireCourbes() {
  for (const auto& [source, destination] : FAssociationCouleurs) {
    double hs, ss, vs, hd, sd, vd;
    TUtilitairesCouleur::RGBtoHSV(source, hs, ss, vs);
    TUtilitairesCouleur::RGBtoHSV(destination, hd, sd, vd);
    FCourbeValeur.AjoutePoint(vs, vd);
    FCourbeSaturation.AjoutePoint(ss, sd);
    // The first non-zero destination hue met serves for every computed colour.
    if (FTeinte == 0) FTeinte = hd;
  }
  // The end points come after the pairs because AjoutePoint ignores an X already present: a pair
  // that maps 0 or 100 keeps its own result.
  for (TDroitesParMorceaux* courbe : {&FCourbeValeur, &FCourbeSaturation}) {
    courbe->AjoutePoint(0, 0);
    courbe->AjoutePoint(100, 100);
  }
}

bool TBitmapChangeColor::ChangerPixel(const TypeCouleurRGB& APixel, TColor& ANouvelle) {
  if (FTransparent && TUtilitairesCouleur::CouleursIdentique(APixel, FColorTransparent)) return false;
  if (FIgnoreGris && TUtilitairesCouleur::EstUnNiveauDeGris(APixel)) return false;
  const TColor c = TUtilitairesCouleur::SetRGB(APixel);
  const auto connue = FAssociationCouleurs.find(c);
  if (FChangeSeulementCouleursDuJeuDeCouleur && connue == FAssociationCouleurs.end()) return false;
  // Tested before the pairs are applied, so pure black and pure white stay as they are even when
  // paired.
  if (c == 0xFFFFFF || c == 0) return false;
  if (connue != FAssociationCouleurs.end()) {
    ANouvelle = connue->second;
    return true;
  }
  double h, s, v, s2, v2;
  TUtilitairesCouleur::RGBtoHSV(c, h, s, v);
  if (!FCourbeValeur.CalculeYFromX(v, v2) || !FCourbeSaturation.CalculeYFromX(s, s2)) return false;
  ANouvelle = TUtilitairesCouleur::HSVtoRGB(FTeinte, s2, v2);
  FAssociationCouleurs.emplace(c, ANouvelle);
  return true;
}

bool TBitmapChangeColor::ChangeImage(TBitmap& ABitmap) {
  if (ABitmap.Empty()) return false;
  // The loop below steps and copies four bytes per pixel, which needs this format.
  ABitmap.SetPixelFormat(pf32bit);
  if (FCourbeValeur.NombrePoints() == 0) ConstruireCourbes();
  // A picture whose alpha bytes are drawn keeps them (a zero would hide the
  // pixel); premultiplied colours are recoloured straight.
  const TAlphaFormat alpha = ABitmap.AlphaFormat();
  const bool garderAlpha = alpha != afIgnored;
  if (alpha == afPremultiplied) ABitmap.SetAlphaFormat(afDefined);
  const int largeur = ABitmap.Width();
  bool complet = true;
  try {
    for (int y : LignesDansLOrdreDeLaMemoire(ABitmap)) {
      uint8_t* p = ABitmap.ScanLine(y);
      for (int x = 0; x < largeur; ++x, p += 4) {
        TypeCouleurRGB pixel;
        std::memcpy(&pixel, p, 4);
        TColor nouvelle;
        if (!ChangerPixel(pixel, nouvelle)) continue;
        TypeCouleurRGB ecrit = TUtilitairesCouleur::GetRGB(nouvelle);
        if (garderAlpha) ecrit.Reserved = pixel.Reserved;
        std::memcpy(p, &ecrit, 4);
      }
    }
  } catch (const Exception&) {
    // Rows already recoloured stay so; the alpha format is still restored and the change
    // announced, and the caller gets false.
    complet = false;
  }
  if (alpha == afPremultiplied) ABitmap.SetAlphaFormat(afPremultiplied);
  ABitmap.PixelsChanged();
  return complet;
}
