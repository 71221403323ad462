/*
 * Converts printed lengths to device pixels and back, using two resolutions taken at construction:
 * the target device's and the screen's. The constructor chooses the target resolution by kind of
 * handle, then replaces non-positive values, because the conversions divide by both. Lengths are
 * brought to inches and multiplied by the dots per inch of their axis; results in pixels are
 * rounded by ArrondiPair, results in lengths are left unrounded. The current converter lives in
 * one static holder, which owns what it is given and answers nullptr until it is filled.
 */
#include "printing/engine/ConvertisseurUnitesImp.h"

#include <cmath>
#include <memory>

#include "platform/forms/Printers.h"
#include "platform/forms/graphics/DeviceContext.h"

namespace {

// Inches in one centimetre (1 / 2.54), so that metric lengths can be multiplied directly by dots
// per inch.
constexpr double PoucesParCentimetre = 0.3937007874015748;

// Rounded to the nearest, halves to even (the default rounding mode).
int ArrondiPair(double v) { return static_cast<int>(std::nearbyint(v)); }

// Built on its first call, so the holder exists whichever of the two functions below runs first.
std::unique_ptr<TConvertisseurUnitesImp>& ConvertisseurCourantDetenu() {
  static std::unique_ptr<TConvertisseurUnitesImp> courant;
  return courant;
}

}  // namespace

TConvertisseurUnitesImp* ConvertisseurImpressionCourant() { return ConvertisseurCourantDetenu().get(); }

// The holder takes ownership, so AConvertisseur must come from new and must not be the converter
// already held, which reset would free. Pointers read earlier from ConvertisseurImpressionCourant
// are dead afterwards.
void RemplacerConvertisseurImpressionCourant(TConvertisseurUnitesImp* AConvertisseur) {
  ConvertisseurCourantDetenu().reset(AConvertisseur);
}

// The screen is measured in the initialiser list, before the switch, because ghcEcran copies that
// value when no handle is given.
TConvertisseurUnitesImp::TConvertisseurUnitesImp(TypeGenreHandleConvertisseur AGenreHandle,
                                                 forms::HDC AHandleSpecifique)
    : FGenreHandle(AGenreHandle), FPixelsPerInchScreen(PixelsPerInchScreen()) {
  const forms::TPoint defaut{ResolutionParDefaut, ResolutionParDefaut};
  switch (AGenreHandle) {
    case ghcImprimante: {
      // A null handle means that no printer answered; the default is then taken without querying a
      // device.
      const forms::HDC h = AHandleSpecifique == HandleAucun ? GetPrinterHandle() : AHandleSpecifique;
      FPixelsPerInchPrinter = h == 0 ? defaut : GetResolution(h);
      break;
    }
    case ghcEcran:
      FPixelsPerInchPrinter = AHandleSpecifique == HandleAucun ? FPixelsPerInchScreen : GetResolution(AHandleSpecifique);
      break;
    case ghcSpecifique:
      FPixelsPerInchPrinter = GetResolution(AHandleSpecifique);
      break;
    case ghcManuel:
      FPixelsPerInchPrinter = defaut;
      break;
  }
  // A context that answers no resolution would divide by zero below.
  if (FPixelsPerInchPrinter.X <= 0 || FPixelsPerInchPrinter.Y <= 0) FPixelsPerInchPrinter = defaut;
  if (FPixelsPerInchScreen.X <= 0 || FPixelsPerInchScreen.Y <= 0) FPixelsPerInchScreen = {96, 96};
}

// If the selected printer raises, the printer object is moved to index -1 and asked once more.
// That selection stays in place after the call.
forms::HDC TConvertisseurUnitesImp::GetPrinterHandle() {
  try {
    return forms::Printer()->Handle();
  } catch (const Exception&) {
  }
  try {
    forms::Printer()->SetPrinterIndex(-1);
    return forms::Printer()->Handle();
  } catch (const Exception&) {
  }
  return 0;
}

forms::TPoint TConvertisseurUnitesImp::GetResolution(forms::HDC AContexte) {
  return {forms::GetDeviceCaps(AContexte, forms::LOGPIXELSX), forms::GetDeviceCaps(AContexte, forms::LOGPIXELSY)};
}

forms::TPoint TConvertisseurUnitesImp::PixelsPerInchScreen() {
  const forms::HDC dc = forms::GetDC(0);
  const forms::TPoint r = GetResolution(dc);
  forms::ReleaseDC(0, dc);
  return r;
}

void TConvertisseurUnitesImp::SetPixelsPerInchPrinter(forms::TPoint AValeur) {
  // Both axes are taken together or not at all, which keeps the divisors positive.
  if (FGenreHandle == ghcManuel && AValeur.X > 0 && AValeur.Y > 0) FPixelsPerInchPrinter = AValeur;
}

int TConvertisseurUnitesImp::InchesEnPixelsX(double AInches) const { return ArrondiPair(AInches * FPixelsPerInchPrinter.X); }
int TConvertisseurUnitesImp::InchesEnPixelsY(double AInches) const { return ArrondiPair(AInches * FPixelsPerInchPrinter.Y); }
int TConvertisseurUnitesImp::CentimetresEnPixelsX(double ACms) const {
  return ArrondiPair(ACms * FPixelsPerInchPrinter.X * PoucesParCentimetre);
}
int TConvertisseurUnitesImp::CentimetresEnPixelsY(double ACms) const {
  return ArrondiPair(ACms * FPixelsPerInchPrinter.Y * PoucesParCentimetre);
}
int TConvertisseurUnitesImp::Convert10eMillimetresEnPixelsX(double A10eMm) const {
  // 100 tenths of a millimetre make a centimetre: 254 give 2.54 cm, hence 600 pixels at 600 dots
  // per inch.
  return ArrondiPair(A10eMm / 100 * FPixelsPerInchPrinter.X * PoucesParCentimetre);
}
int TConvertisseurUnitesImp::Convert10eMillimetresEnPixelsY(double A10eMm) const {
  return ArrondiPair(A10eMm / 100 * FPixelsPerInchPrinter.Y * PoucesParCentimetre);
}
int TConvertisseurUnitesImp::PicasEnPixelsY(double APicas) const {
  // A point is 1/72 inch: 12 points at 600 dots per inch give 100 pixels.
  return ArrondiPair(APicas * (1.0 / 72) * FPixelsPerInchPrinter.Y);
}
double TConvertisseurUnitesImp::PixelsEnMillimetresX(int APix) const {
  return static_cast<double>(APix) * 254 / FPixelsPerInchPrinter.X;
}
double TConvertisseurUnitesImp::PixelsEnMillimetresY(int APix) const {
  return static_cast<double>(APix) * 254 / FPixelsPerInchPrinter.Y;
}
int TConvertisseurUnitesImp::MillimetresEnPixelsEcranX(double AMms) const {
  return ArrondiPair(AMms * 0.1 * FPixelsPerInchScreen.X * PoucesParCentimetre);
}
int TConvertisseurUnitesImp::MillimetresEnPixelsEcranY(double AMms) const {
  return ArrondiPair(AMms * 0.1 * FPixelsPerInchScreen.Y * PoucesParCentimetre);
}
// Whole millimetres here, not tenths: 96 pixels on a 96 dpi screen give 25.4.
double TConvertisseurUnitesImp::PixelsEcranXEnMillimetres(int APix) const {
  return static_cast<double>(APix) * 10 / PoucesParCentimetre / FPixelsPerInchScreen.X;
}
double TConvertisseurUnitesImp::PixelsEcranYEnMillimetres(int APix) const {
  return static_cast<double>(APix) * 10 / PoucesParCentimetre / FPixelsPerInchScreen.Y;
}
// Same physical length on both devices: 100 pixels at 600 dots per inch become 16 at 96.
int TConvertisseurUnitesImp::PixelsEnPixelsEcranX(int APix) const {
  return ArrondiPair(static_cast<double>(APix) * FPixelsPerInchScreen.X / FPixelsPerInchPrinter.X);
}
int TConvertisseurUnitesImp::PixelsEnPixelsEcranY(int APix) const {
  return ArrondiPair(static_cast<double>(APix) * FPixelsPerInchScreen.Y / FPixelsPerInchPrinter.Y);
}
