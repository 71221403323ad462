// The pixels of the raster pictures (bitmaps, PNG, JPEG, icons, image
// lists): a QImage with the paint target its canvases draw through, and
// the conversions between them and the codecs' plain pixels.
#pragma once

#include <QImage>
#include <QRegion>
#include <memory>

#include "platform/forms/graphics/Graphic.h"
#include "platform/forms/graphics/ImageCodecs.h"
#include "platform/forms/qt/CanvasDevice.h"

namespace forms {

struct TRasterImage {
  qt::PaintTarget target;
  QImage& Image() { return target.Image(); }
  const QImage& Image() const { return const_cast<qt::PaintTarget&>(target).Image(); }
  // Replaces the pixels (ending the painter first: the contexts follow).
  void Replace(QImage image);
  // Mutable pixels: ends the painter first, so that no painter keeps
  // drawing into bytes the image gave away.
  QImage& Writable();

  // A copy with a transparent colour made transparent, kept while the
  // pixels stay the same.
  mutable QImage masked;
  mutable qint64 maskedKey = 0;
  mutable TColor maskedColour = clNone;
};

namespace qt {

std::shared_ptr<TRasterImage> NewRaster(QImage image = QImage());
// A copy of the raster's pixels (its painter ended first).
QImage CopyOf(const TRasterImage& raster);
// What the canvas draws for a raster: the pixels seen opaque (0), with
// straight (1) or premultiplied (2) alpha, or with `maskColour` made
// transparent when it is not clNone. A view of the raster's bytes where it
// can: valid while the raster lives and does not change.
QImage DrawableImage(const TRasterImage& raster, int alphaUse, TColor maskColour);
// Blends `source` onto the target's pixels at `at` (device coordinates)
// within `clip`, with the system's arithmetic: each channel
// s * a / 255 + d * (255 - a) / 255, or with the source's premultiplied
// alpha. False when the target's format is not one it handles.
bool BlendExactly(PaintTarget* target, QPoint at, const QImage& source, const QRegion& clip, uint8_t alpha,
                  bool sourceAlpha);

QImage ToQImage(const TDecodedImage& decoded);
// Straight 0xAARRGGBB pixels of an image of any format.
TDecodedImage FromQImage(const QImage& image);

}  // namespace qt
}  // namespace forms
