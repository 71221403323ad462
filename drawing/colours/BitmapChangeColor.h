// Recolouring a picture while keeping its shading: each given pair maps a
// source colour to a destination colour; the hue of every other coloured
// pixel becomes the destination's, its saturation and value follow
// piecewise-linear curves through the pairs' saturations and values (and
// through 0 -> 0 and 100 -> 100). The transparent colour (magenta), greys,
// white and black are left alone.
#pragma once

#include <map>
#include <vector>

#include "drawing/colours/UtilitairesCouleur.h"
#include "foundation/texts/Droite2D.h"

namespace forms {
class TBitmap;
}

// A curve made of the segments between points sorted by X (X unique): Y at
// any X, the first segment extended to the left and the last to the right.
class TDroitesParMorceaux {
 public:
  // A point whose X is taken already is ignored.
  void AjoutePoint(double AX, double AY);
  // False with fewer than two points, or on a vertical segment.
  bool CalculeYFromX(double AX, double& AY);
  int NombrePoints() const { return static_cast<int>(FListePoints.size()); }

 private:
  bool ConstruireEquations();

  std::vector<TPoint2D> FListePoints;
  std::vector<TDroite2D> FListeEquations;  // built on demand
};

class TBitmapChangeColor {
 public:
  TBitmapChangeColor();

  // A pair with the same source replaces the earlier one.
  void AjouterCouleursEnCorrespondance(forms::TColor AColorSrc, forms::TColor AColorDest);
  // The bitmap becomes 32 bits per pixel; false for an empty bitmap or when
  // a pixel could not be treated (the pixels before it are changed).
  bool ChangeImage(forms::TBitmap& ABitmap);

  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool AValeur) { FTransparent = AValeur; }
  forms::TColor TransparentColor() const { return TUtilitairesCouleur::SetRGB(FColorTransparent); }
  void SetTransparentColor(forms::TColor AValeur) { FColorTransparent = TUtilitairesCouleur::GetRGB(AValeur); }
  bool IgnoreNiveauxGris() const { return FIgnoreGris; }
  void SetIgnoreNiveauxGris(bool AValeur) { FIgnoreGris = AValeur; }
  bool ChangeSeulementCouleursDuJeuDeCouleur() const { return FChangeSeulementCouleursDuJeuDeCouleur; }
  void SetChangeSeulementCouleursDuJeuDeCouleur(bool AValeur) { FChangeSeulementCouleursDuJeuDeCouleur = AValeur; }

 private:
  void ConstruireCourbes();
  // The pixel's new colour; false when it keeps its own.
  bool ChangerPixel(const TypeCouleurRGB& APixel, forms::TColor& ANouvelle);

  bool FTransparent = true;
  TypeCouleurRGB FColorTransparent;
  bool FIgnoreGris = true;
  bool FChangeSeulementCouleursDuJeuDeCouleur = false;
  double FTeinte = 0;  // the hue given to the pixels
  TDroitesParMorceaux FCourbeValeur;
  TDroitesParMorceaux FCourbeSaturation;
  // Source to destination: the given pairs, then the colours already computed.
  std::map<forms::TColor, forms::TColor> FAssociationCouleurs;
};
