// The unit converter of printing: the resolution (dots per inch, per axis)
// of the target device and of the screen, and the conversions between
// centimetres, inches, tenths of millimetres, points and device pixels.
// ConvertisseurImpressionCourant is the one converter of the report being
// generated (set by the engine for its target, read by the options and the
// drawing helpers); only one report generates at a time.
#pragma once

#include <cstdint>

#include "platform/forms/graphics/Canvas.h"

NV_ENUM(TypeUniteImp, impCentimetre, impPixel, impInch);
NV_ENUM(TypeGenreHandleConvertisseur, ghcImprimante, ghcEcran, ghcSpecifique, ghcManuel);

using TypePica = int32_t;
using TypeMillimetres = double;

class TConvertisseurUnitesImp {
 public:
  // The resolution taken when no printer can be reached, and by ghcManuel.
  static constexpr int ResolutionParDefaut = 600;

  // AHandleSpecifique -1: no handle given.
  explicit TConvertisseurUnitesImp(TypeGenreHandleConvertisseur AGenreHandle, forms::HDC AHandleSpecifique = HandleAucun);
  static constexpr forms::HDC HandleAucun = static_cast<forms::HDC>(-1);

  // The current printer's device context; 0 when no printer can be reached (never raises).
  static forms::HDC GetPrinterHandle();
  static forms::TPoint GetResolution(forms::HDC AContexte);
  static forms::TPoint PixelsPerInchScreen();

  TypeGenreHandleConvertisseur GenreHandle() const { return FGenreHandle; }
  forms::TPoint PixelsPerInchPrinter() const { return FPixelsPerInchPrinter; }
  // Taken only by a ghcManuel converter; ignored otherwise.
  void SetPixelsPerInchPrinter(forms::TPoint AValeur);
  forms::TPoint PixelsPerInchEcran() const { return FPixelsPerInchScreen; }

  int InchesEnPixelsX(double AInches) const;
  int InchesEnPixelsY(double AInches) const;
  int CentimetresEnPixelsX(double ACms) const;
  int CentimetresEnPixelsY(double ACms) const;
  int Convert10eMillimetresEnPixelsX(double A10eMm) const;
  int Convert10eMillimetresEnPixelsY(double A10eMm) const;
  int PicasEnPixelsY(double APicas) const;
  // Tenths of a millimetre (254 for an inch of pixels).
  double PixelsEnMillimetresX(int APix) const;
  double PixelsEnMillimetresY(int APix) const;
  int MillimetresEnPixelsEcranX(double AMms) const;
  int MillimetresEnPixelsEcranY(double AMms) const;
  double PixelsEcranXEnMillimetres(int APix) const;
  double PixelsEcranYEnMillimetres(int APix) const;
  int PixelsEnPixelsEcranX(int APix) const;
  int PixelsEnPixelsEcranY(int APix) const;

 private:
  TypeGenreHandleConvertisseur FGenreHandle;
  forms::TPoint FPixelsPerInchPrinter;
  forms::TPoint FPixelsPerInchScreen;
};

// The converter of the report being generated (owned through this holder).
TConvertisseurUnitesImp* ConvertisseurImpressionCourant();
// Replaces (and frees) the current converter; nullptr frees it.
void RemplacerConvertisseurImpressionCourant(TConvertisseurUnitesImp* AConvertisseur);
