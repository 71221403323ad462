// Pictures read from resources and files: PNG, JPEG, GIF and BMP only,
// recognised by their signature, their size read from the header and
// checked against a bound on width x height before any pixel is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/ResString.h"
#include "platform/core/TypeInfo.h"
#include "platform/forms/graphics/Graphic.h"

NV_ENUM(TypeFormatImage, fiInconnu, fiPng, fiJpeg, fiGif, fiBmp);

NV_RESOURCESTRING(SFormatImageInconnu, u"Format d'image non reconnu (PNG, JPEG, GIF ou BMP attendu)");
NV_RESOURCESTRING(SEnteteImageIllisible, u"En-tête d'image %s illisible");
NV_RESOURCESTRING(SImageTropDePixels, u"Image trop grande (%d x %d) : au plus %d millions de pixels");

// The most pixels a picture read from outside may have (width x height).
inline constexpr int64_t kMaxPixelsImage = 40'000'000;

struct TEnteteImage {
  TypeFormatImage Format = fiInconnu;
  int Largeur = 0;
  int Hauteur = 0;
  // PNG: the colour type of the header (0 grey, 2 RGB, 3 palette, 4 grey
  // and alpha, 6 RGB and alpha); -1 for the other formats.
  int TypeCouleurPng = -1;
};

TypeFormatImage FormatImage(const uint8_t* data, size_t size);
// The header of a recognised picture; raises EInvalidGraphic for an unknown
// format or an unreadable header, EOutOfResources past the bound.
TEnteteImage VerifierEnteteImage(const uint8_t* data, size_t size);
// A new picture of the kind the bytes hold (PNG: a TNVPngImage).
std::unique_ptr<forms::TGraphic> DecoderImage(const uint8_t* data, size_t size);
