/*
 * Holds the pixel side of raster pictures: it makes, swaps, copies and blends the QImage inside a
 * paint target, and converts it to and from the codecs' plain arrays. The image and its painter
 * are shared state, so Replace, Writable, CopyOf and BlendExactly end an active painter before
 * they touch or hand out the pixels. Drawing goes through DrawableImage, which picks a masked
 * copy, a reinterpreted view or the image itself. Decoded pictures come in by ToQImage and leave
 * by FromQImage.
 */
#include "platform/forms/qt/Raster.h"

#include <cstring>

namespace forms {

void TRasterImage::Replace(QImage image) {
  target.End();
  target.Image() = std::move(image);
  target.Resized();
}

QImage& TRasterImage::Writable() {
  if (target.Active()) target.End();
  return target.Image();
}

namespace qt {

std::shared_ptr<TRasterImage> NewRaster(QImage image) {
  auto r = std::make_shared<TRasterImage>();
  r->target.Image() = std::move(image);
  return r;
}

QImage CopyOf(const TRasterImage& raster) {
  auto& target = const_cast<PaintTarget&>(raster.target);
  if (target.Active()) target.End();
  QImage copy = target.Image();
  // QImage shares its bytes between copies until one is written; detaching now gives the caller
  // bytes of its own.
  copy.detach();
  return copy;
}

QImage DrawableImage(const TRasterImage& raster, int alphaUse, TColor maskColour) {
  const QImage& img = raster.Image();
  if (img.isNull()) return img;
  if (maskColour != clNone) {
    // cacheKey changes when the image's pixels are written or replaced, so a stale masked copy is
    // noticed without comparing pixels.
    if (raster.masked.isNull() || raster.maskedKey != img.cacheKey() || raster.maskedColour != maskColour) {
      const TColor rgb = ColorToRGB(maskColour);
      // The alpha byte is dropped from both sides of the comparison: magenta gives the key
      // 0x00FF00FF, so a pixel 0x80FF00FF matches and becomes 0, fully transparent.
      const QRgb key = qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)) & 0x00FFFFFF;
      QImage m = img.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < m.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(m.scanLine(y));
        for (int x = 0; x < m.width(); ++x) {
          // With alphaUse 0 the stored alpha byte means nothing; it is forced to 255, or pixels
          // that carry 0 there would vanish.
          const QRgb px = alphaUse == 0 ? (row[x] | 0xFF000000u) : row[x];
          row[x] = (px & 0x00FFFFFF) == key ? 0 : px;
        }
      }
      raster.masked = m;
      raster.maskedKey = img.cacheKey();
      raster.maskedColour = maskColour;
    }
    return raster.masked;
  }
  const QImage::Format f = img.format();
  if (f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied || f == QImage::Format_RGB32) {
    const QImage::Format want = alphaUse == 0   ? QImage::Format_RGB32
                                : alphaUse == 2 ? QImage::Format_ARGB32_Premultiplied
                                                : QImage::Format_ARGB32;
    // The three formats share one 32-bit layout, so the same bytes are only relabelled, not
    // converted: 0x00123456 seen as RGB32 draws opaque. The new QImage does not own these bytes.
    // Images in other formats skip this and are returned as they are, whatever alphaUse says.
    if (want != f) return QImage(img.constBits(), img.width(), img.height(), img.bytesPerLine(), want);
  }
  return img;
}

namespace {
// Adding 127 rounds the division to the nearest value. Mix(200, 100, 128) is (25600 + 12700 + 127)
// / 255 = 150.
inline uint32_t Mix(uint32_t s, uint32_t d, uint32_t a) { return (s * a + d * (255 - a) + 127) / 255; }
}  // namespace

// Both formats are checked before the painter is ended, so a false answer leaves the target as it
// was and the caller can draw another way.
bool BlendExactly(PaintTarget* target, QPoint at, const QImage& source, const QRegion& clip, uint8_t alpha,
                  bool sourceAlpha) {
  if (!target) return false;
  QImage& dest = target->Image();
  const QImage::Format df = dest.format();
  if (df != QImage::Format_RGB32 && df != QImage::Format_ARGB32 && df != QImage::Format_ARGB32_Premultiplied)
    return false;
  const QImage::Format sf = source.format();
  if (sf != QImage::Format_RGB32 && sf != QImage::Format_ARGB32 && sf != QImage::Format_ARGB32_Premultiplied)
    return false;
  if (target->Active()) target->End();
  // Clipping to the destination also keeps the source indices in range: with at.x() = -3, x starts
  // at 0 and reads source column 3.
  const QRect whole = QRect(at, source.size()).intersected(dest.rect());
  for (const QRect& part : clip.intersected(whole)) {
    for (int y = part.top(); y <= part.bottom(); ++y) {
      auto* d = reinterpret_cast<QRgb*>(dest.scanLine(y));
      const auto* s = reinterpret_cast<const QRgb*>(source.constScanLine(y - at.y()));
      for (int x = part.left(); x <= part.right(); ++x) {
        const QRgb sp = s[x - at.x()], dp = d[x];
        uint32_t r, g, b, outA;
        if (sourceAlpha) {
          // Premultiplied source: s' = s * a / 255, then d = s' + d * (1 - sa') .
          const uint32_t sa = (qAlpha(sp) * alpha + 127) / 255;
          // The channels are taken as already multiplied by their alpha, whatever the source's
          // format says. With alpha 255, 0x80800000 over white gives red 128 + 127 = 255 and green
          // 0 + 127 = 127. The caps at 255 stop a channel larger than its alpha from spilling into
          // the next one.
          const uint32_t sr = (qRed(sp) * alpha + 127) / 255, sg = (qGreen(sp) * alpha + 127) / 255,
                         sb = (qBlue(sp) * alpha + 127) / 255;
          r = std::min<uint32_t>(255, sr + (qRed(dp) * (255 - sa) + 127) / 255);
          g = std::min<uint32_t>(255, sg + (qGreen(dp) * (255 - sa) + 127) / 255);
          b = std::min<uint32_t>(255, sb + (qBlue(dp) * (255 - sa) + 127) / 255);
          outA = std::min<uint32_t>(255, sa + (qAlpha(dp) * (255 - sa) + 127) / 255);
        } else {
          r = Mix(qRed(sp), qRed(dp), alpha);
          g = Mix(qGreen(sp), qGreen(dp), alpha);
          b = Mix(qBlue(sp), qBlue(dp), alpha);
          // The source counts as opaque here, so its own alpha byte is not read; an RGB32 target
          // keeps 255 in its unused byte.
          outA = df == QImage::Format_RGB32 ? 255 : Mix(255, qAlpha(dp), alpha);
        }
        d[x] = qRgba(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b), static_cast<int>(outA));
      }
    }
  }
  return true;
}

QImage ToQImage(const TDecodedImage& decoded) {
  QImage img(decoded.Width, decoded.Height, QImage::Format_ARGB32);
  // QImage is null when the allocation fails and also when a dimension is zero or negative, so an
  // empty picture throws too.
  if (img.isNull()) throw EOutOfResources(SOutOfResources);
  // Pixels must hold at least Width * Height values, packed without gaps; going row by row leaves
  // the row stride to QImage.
  for (int y = 0; y < decoded.Height; ++y)
    std::memcpy(img.scanLine(y), decoded.Pixels.data() + static_cast<size_t>(y) * decoded.Width,
                static_cast<size_t>(decoded.Width) * 4);
  return img;
}

TDecodedImage FromQImage(const QImage& image) {
  TDecodedImage d;
  const QImage img = image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
  d.Width = img.width();
  d.Height = img.height();
  d.Pixels.resize(static_cast<size_t>(d.Width) * d.Height);
  for (int y = 0; y < d.Height; ++y)
    std::memcpy(d.Pixels.data() + static_cast<size_t>(y) * d.Width, img.constScanLine(y), static_cast<size_t>(d.Width) * 4);
  // Asked of the original image, because the ARGB32 conversion has an alpha channel even when the
  // source had none.
  d.HasAlpha = image.hasAlphaChannel();
  return d;
}

}  // namespace qt
}  // namespace forms
