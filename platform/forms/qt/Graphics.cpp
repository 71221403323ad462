// The raster pictures over QImage: bitmaps (rows as the system's
// device-independent bitmaps), PNG (Qt's codec after our structural check),
// JPEG (libjpeg-turbo), icons (our reader) and image lists.
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cstring>

#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/Icon.h"
#include "platform/forms/graphics/ImageList.h"
#include "platform/forms/graphics/JpegImage.h"
#include "platform/forms/graphics/PngImage.h"
#include "platform/forms/qt/CanvasDevice.h"
#include "platform/forms/qt/Raster.h"

namespace forms {

namespace {

// The storage keeps the byte order of the system's bitmaps: blue, green, red in three bytes for
// pf24bit. pfDevice falls to the default, four bytes a pixel with no alpha in use.
QImage::Format StorageOf(TPixelFormat f) {
  switch (f) {
    case pf24bit: return QImage::Format_BGR888;
    case pf32bit: return QImage::Format_ARGB32;
    default: return QImage::Format_RGB32;
  }
}

// The formats a bitmap keeps; the others become pf32bit.
TPixelFormat Kept(TPixelFormat f) {
  return f == pfDevice || f == pf24bit || f == pf32bit ? f : pf32bit;
}

// The size is checked before anything is allocated. A zero side is no error: it gives a null
// image, which the pictures here treat as empty.
QImage Blank(int width, int height, QImage::Format format) {
  CheckGraphicSize(width, height);
  if (width == 0 || height == 0) return QImage();
  QImage img(width, height, format);
  // QImage reports a failed allocation by being null. Zero sizes have already returned, so null
  // here means there was no memory.
  if (img.isNull()) throw EOutOfResources(SOutOfResources);
  img.fill(0);
  return img;
}

// A canvas drawing on a raster's pixels, telling its picture of changes.
class RasterCanvas : public TCanvas {
 public:
  RasterCanvas(TRasterImage& raster, std::function<void()> changed) : raster_(raster), changed_(std::move(changed)) {}

 protected:
  // The device draws straight into raster_.target, so what the canvas paints is the picture
  // itself, with no copy back afterwards.
  void CreateHandle() override {
    auto* d = new Device(&raster_.target, QRect());
    d->wholeImage = true;
    d->Touch();
    AdoptDevice(d);
  }
  void Changed() override {
    if (changed_) changed_();
  }

 private:
  // Held by reference, not owned: the raster has to outlive the canvas.
  TRasterImage& raster_;
  std::function<void()> changed_;
};

// The straight ARGB pixels of a picture of any kind, for conversions.
QImage StraightPixels(const TGraphic& g) {
  // A picture with no raster or no pixels gives a null image, which callers test before they touch
  // rows.
  const std::shared_ptr<const TRasterImage> r = g.Raster();
  if (!r || r->Image().isNull()) return QImage();
  const TColor mask = g.Transparent() ? g.TransparentMaskColor() : clNone;
  QImage view = qt::DrawableImage(*r, g.AlphaUse(), mask);
  QImage out = view.convertToFormat(QImage::Format_ARGB32);
  // convertToFormat hands back a shared image when the format already matches; detach gives the
  // caller pixels of its own to change.
  out.detach();
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// TBitmap

class TBitmap::BitmapCanvas : public RasterCanvas {
 public:
  using RasterCanvas::RasterCanvas;
};

TBitmap::TBitmap() : image_(qt::NewRaster()) {}

TBitmap::TBitmap(int width, int height, TPixelFormat format) : TBitmap() {
  pixelFormat_ = Kept(format);
  Reallocate(width, height, pixelFormat_, false);
}

// The canvas goes first, since it refers to the raster and its callback captures this bitmap.
TBitmap::~TBitmap() { canvas_.reset(); }

int TBitmap::Width() const { return image_->Image().width(); }
int TBitmap::Height() const { return image_->Image().height(); }

// Blank may throw on a refused size or lack of memory. It runs before image_ is touched, so the
// old pixels are still there if it does.
void TBitmap::Reallocate(int width, int height, TPixelFormat format, bool keep) {
  QImage next = Blank(width, height, StorageOf(format));
  const QImage& old = image_->Image();
  if (keep && !old.isNull() && !next.isNull()) {
    // Both images need the same format, because the rows are then copied as raw bytes.
    const QImage converted = old.format() == next.format() ? old : old.convertToFormat(next.format());
    const int rows = std::min(converted.height(), next.height());
    // The part both sizes share is kept, from the top left corner. Going from 200 x 100 to 150 x
    // 120 at 24 bits copies 100 rows of 150 * 3 = 450 bytes; the 20 new rows stay as Blank filled
    // them. The count comes from the pixels, not from the row length, which includes padding.
    const size_t bytes = static_cast<size_t>(std::min(converted.width(), next.width())) * (next.depth() / 8);
    for (int y = 0; y < rows; ++y) std::memcpy(next.scanLine(y), converted.constScanLine(y), bytes);
  }
  image_->Replace(std::move(next));
}

void TBitmap::SetSize(int width, int height) {
  if (width == Width() && height == Height()) return;
  Reallocate(width, height, pixelFormat_, true);
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  // Mapped before the comparison, so asking a pf32bit bitmap for a format that is not kept changes
  // nothing and notifies no one.
  format = Kept(format);
  if (format == pixelFormat_) return;
  pixelFormat_ = format;
  Reallocate(Width(), Height(), format, true);
  Changed();
}

void TBitmap::SetAlphaFormat(TAlphaFormat format) {
  if (format == alphaFormat_) return;
  const TAlphaFormat old = alphaFormat_;
  alphaFormat_ = format;
  QImage& img = image_->Writable();
  // Pixels are rewritten only when the change enters or leaves afPremultiplied. Between afIgnored
  // and afDefined the bytes stay the same and only their reading differs.
  if (pixelFormat_ == pf32bit && !img.isNull() && (old == afPremultiplied) != (format == afPremultiplied)) {
    const bool premultiply = format == afPremultiplied;
    for (int y = 0; y < img.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x) {
        const QRgb p = row[x];
        const int a = qAlpha(p);
        if (premultiply) {
          // Red 200 at alpha 128 becomes 200 * 128 / 255 = 100. Going back gives 100 * 255 / 128 =
          // 199: the integer divisions lose a little on each round trip.
          row[x] = qRgba(qRed(p) * a / 255, qGreen(p) * a / 255, qBlue(p) * a / 255, a);
        } else if (a != 0) {
          // Alpha 0 is left alone, as it would divide by zero. The cap matters when a channel
          // exceeds its alpha: 200 at alpha 100 would give 510, which would spill out of its byte.
          row[x] = qRgba(std::min(255, qRed(p) * 255 / a), std::min(255, qGreen(p) * 255 / a),
                         std::min(255, qBlue(p) * 255 / a), a);
        }
      }
    }
  }
  Changed();
}

// The pointer leads into the raster's current image, so it must not be kept across a call that
// replaces it, such as SetSize or SetPixelFormat. Writing through it does not run Changed.
uint8_t* TBitmap::ScanLine(int row) {
  if (row < 0 || row >= Height()) throw EInvalidGraphicOperation(SScanLine);
  return image_->Writable().scanLine(row);
}

const uint8_t* TBitmap::ScanLine(int row) const {
  if (row < 0 || row >= Height()) throw EInvalidGraphicOperation(SScanLine);
  return image_->Image().constScanLine(row);
}

// QImage pads each row to a multiple of four bytes: a 24-bit row of 5 pixels holds 15 bytes but
// takes 16. Step between rows with this value, not with width times pixel size.
int TBitmap::BytesPerScanLine() const { return image_->Image().isNull() ? 0 : static_cast<int>(image_->Image().bytesPerLine()); }

TCanvas& TBitmap::Canvas() {
  // Made on first use and kept. Its callback captures this bitmap, so that drawing on the canvas
  // reports a change of the picture.
  if (!canvas_) canvas_ = std::make_unique<BitmapCanvas>(*image_, [this] { Changed(); });
  return *canvas_;
}

void TBitmap::SetTransparentMode(TTransparentMode mode) {
  if (mode == transparentMode_) return;
  transparentMode_ = mode;
  // Automatic mode forgets the fixed colour; TransparentColor then reads it from the pixels.
  if (mode == tmAuto) transparentColor_ = clDefault;
  Changed();
}

TColor TBitmap::TransparentColor() const {
  if (transparentMode_ == tmFixed && transparentColor_ != clDefault) return transparentColor_;
  const QImage& img = image_->Image();
  if (img.isNull()) return clDefault;
  // Without a fixed colour the bottom left pixel decides, so the answer can change whenever the
  // picture is drawn on.
  const QRgb p = img.pixel(0, img.height() - 1);
  return RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p)));
}

void TBitmap::SetTransparentColor(TColor color) {
  transparentColor_ = color;
  // The mode follows the colour: clDefault goes back to the automatic choice, and another value
  // fixes it.
  transparentMode_ = color == clDefault ? tmAuto : tmFixed;
  Changed();
}

int TBitmap::AlphaUse() const {
  if (pixelFormat_ != pf32bit) return 0;
  // The result is 0 when alpha is not used, 1 for straight alpha and 2 for premultiplied. Only
  // pf32bit has an alpha byte to use.
  return alphaFormat_ == afDefined ? 1 : alphaFormat_ == afPremultiplied ? 2 : 0;
}

TColor TBitmap::TransparentMaskColor() const { return Transparent() ? TransparentColor() : clNone; }

std::shared_ptr<const TRasterImage> TBitmap::Raster() const { return image_; }

TRasterImage& TBitmap::Image() { return *image_; }

void TBitmap::LoadFromBytes(const uint8_t* data, size_t size) {
  // Decoding comes first: if it throws, the bitmap keeps its picture and settings.
  const TDecodedImage decoded = DecodeBmp(data, size);
  QImage img = qt::ToQImage(decoded);
  if (decoded.BitsPerPixel == 32) {
    pixelFormat_ = pf32bit;
  } else {
    pixelFormat_ = pf24bit;
    img = img.convertToFormat(QImage::Format_BGR888);
  }
  // Even a 32-bit file starts with its alpha ignored. A caller that wants it used sets afDefined,
  // which leaves the pixels as they are.
  alphaFormat_ = afIgnored;
  image_->Replace(std::move(img));
  Changed();
}

std::vector<uint8_t> TBitmap::SaveToBytes() const {
  if (Empty()) throw EInvalidGraphicOperation(SInvalidImageSize);
  TDecodedImage d = qt::FromQImage(qt::CopyOf(*image_));
  if (pixelFormat_ == pf32bit && alphaFormat_ == afIgnored) {
    // The alpha bytes as they are: FromQImage read them as straight alpha.
    const QImage raw = qt::CopyOf(*image_);
    // The rows replace the decoded pixels whole, four bytes each, so colour and alpha are written
    // just as stored.
    for (int y = 0; y < d.Height; ++y)
      std::memcpy(d.Pixels.data() + static_cast<size_t>(y) * d.Width, raw.constScanLine(y), static_cast<size_t>(d.Width) * 4);
  }
  return EncodeBmp(d, pixelFormat_ == pf32bit);
}

void TBitmap::Assign(const TGraphic& source) {
  if (&source == this) return;
  if (auto* b = dynamic_cast<const TBitmap*>(&source)) {
    // Between bitmaps the pixels are copied in their stored form, so the pixel and alpha formats
    // must come along for the bytes to keep their meaning.
    pixelFormat_ = b->pixelFormat_;
    alphaFormat_ = b->alphaFormat_;
    transparentMode_ = b->transparentMode_;
    transparentColor_ = b->transparentColor_;
    TGraphic::SetTransparent(b->Transparent());
    image_->Replace(qt::CopyOf(*b->image_));
    Changed();
    return;
  }
  QImage pixels = StraightPixels(source);
  // A source with alpha or a mask colour becomes a 32-bit bitmap whose alpha is used. An opaque
  // one takes 24 bits, and its image is converted so that storage and pixelFormat_ agree.
  if (source.AlphaUse() != 0 || (source.Transparent() && source.TransparentMaskColor() != clNone)) {
    pixelFormat_ = pf32bit;
    alphaFormat_ = afDefined;
  } else {
    pixelFormat_ = pf24bit;
    alphaFormat_ = afIgnored;
    if (!pixels.isNull()) pixels = pixels.convertToFormat(QImage::Format_BGR888);
  }
  image_->Replace(std::move(pixels));
  Changed();
}

std::unique_ptr<TGraphic> TBitmap::Clone() const {
  auto b = std::make_unique<TBitmap>();
  b->Assign(*this);
  return b;
}

// ---------------------------------------------------------------------------
// PNG

namespace {

// Reads four bytes without a check; the caller makes sure they are there.
uint32_t BigEndian32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) |
         p[3];
}

// The file's structure before any decoding: the signature, chunks inside
// the bytes, a header first with a size we make, an end chunk.
void CheckPngStructure(const uint8_t* data, size_t size) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (!data || size < 8 || std::memcmp(data, sig, 8) != 0) throw EInvalidGraphic(SInvalidImageDetail, u"PNG");
  size_t at = 8;
  bool first = true, end = false, hasData = false;
  // A chunk takes 12 bytes besides its data: length, type and checksum, four each. The condition
  // also keeps the subtraction below from wrapping under zero.
  while (at + 12 <= size) {
    const uint32_t length = BigEndian32(data + at);
    const uint8_t* type = data + at + 4;
    // The length is compared with what remains instead of being added to the position, so a huge
    // value cannot overflow. With 100 bytes and a chunk at 8, up to 100 - 8 - 12 = 80 bytes of
    // data are accepted.
    if (length > size - at - 12) throw EInvalidGraphic(SInvalidImageDetail, u"PNG : bloc tronqué");
    if (first) {
      // The header must come first and hold exactly 13 bytes. Width and height are its first two
      // fields, at file offsets 16 and 20.
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) throw EInvalidGraphic(SInvalidImageDetail, u"PNG : en-tête");
      const uint32_t w = BigEndian32(data + at + 8), h = BigEndian32(data + at + 12);
      if (w == 0 || h == 0) throw EInvalidGraphic(SInvalidImageDetail, u"PNG : dimensions");
      // Refused before the decoder allocates for it. The sizes are capped at INT32_MAX for the
      // message, or the cast to int could show a negative number.
      if (w > static_cast<uint32_t>(MaxGraphicSide) || h > static_cast<uint32_t>(MaxGraphicSide))
        throw EOutOfResources(SImageTooLarge, static_cast<int>(std::min<uint32_t>(w, INT32_MAX)),
                              static_cast<int>(std::min<uint32_t>(h, INT32_MAX)), MaxGraphicSide);
      first = false;
    }
    if (std::memcmp(type, "IDAT", 4) == 0) hasData = true;
    at += 12 + length;
    // The walk stops at the end chunk; bytes after it are not looked at.
    if (std::memcmp(type, "IEND", 4) == 0) {
      end = true;
      break;
    }
  }
  // Reached also when the loop ran out of bytes, so a file cut between two chunks is refused here.
  if (first || !end || !hasData) throw EInvalidGraphic(SInvalidImageDetail, u"PNG : fichier tronqué");
}

// The bytes through the named format's own reader. Loading by a format with
// detection on (QImage::loadFromData) also loads every image-format plugin to
// ask each whether it knows the bytes: three libraries and about a
// millisecond at the first image, for a format that is known already.
QImage ReadAs(const uint8_t* data, size_t size, const char* format) {
  // The bytes are wrapped, not copied: the caller's data must stay valid until read returns.
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                             static_cast<qsizetype>(std::min<size_t>(size, INT32_MAX)));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  // With detection off, content of another format gives a null image, which the callers turn into
  // an exception.
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

}  // namespace

TDecodedImage DecodePng(const uint8_t* data, size_t size) {
  CheckPngStructure(data, size);
  const QImage img = ReadAs(data, size, "png");
  if (img.isNull())
    throw EInvalidGraphic(SInvalidImageDetail, u"PNG");
  TDecodedImage d = qt::FromQImage(img);
  // This describes the decoded image, not the file's own depth: 32 when it has an alpha channel,
  // else 24.
  d.BitsPerPixel = img.hasAlphaChannel() ? 32 : 24;
  return d;
}

// A GIF file: its signature and logical screen checked first (a size we
// make), then the first frame through the window system's codec.
TDecodedImage DecodeGif(const uint8_t* data, size_t size) {
  // Thirteen bytes are the 6 of the signature and the 7 of the logical screen, so the size fields
  // below are inside the data.
  if (!data || size < 13 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
    throw EInvalidGraphic(SInvalidImageDetail, u"GIF");
  // Low byte first: 0x40 then 0x01 is 64 + 256 = 320.
  const int w = data[6] | (data[7] << 8), h = data[8] | (data[9] << 8);
  if (w == 0 || h == 0) throw EInvalidGraphic(SInvalidImageDetail, u"GIF : dimensions");
  if (w > MaxGraphicSide || h > MaxGraphicSide) throw EOutOfResources(SImageTooLarge, w, h, MaxGraphicSide);
  const QImage img = ReadAs(data, size, "gif");
  if (img.isNull())
    throw EInvalidGraphic(SInvalidImageDetail, u"GIF");
  // Checked again on the decoded image, since the size tested above is the one the file declares.
  if (img.width() > MaxGraphicSide || img.height() > MaxGraphicSide)
    throw EOutOfResources(SImageTooLarge, img.width(), img.height(), MaxGraphicSide);
  TDecodedImage d = qt::FromQImage(img);
  // GIF pixels are palette indexes of at most 8 bits, whatever format the decoded image has.
  d.BitsPerPixel = 8;
  return d;
}

std::vector<uint8_t> EncodePng(const TDecodedImage& image) {
  if (image.Width <= 0 || image.Height <= 0) throw EInvalidGraphicOperation(SInvalidImageSize);
  QImage img = qt::ToQImage(image);
  // Going to a format without alpha makes the codec write an opaque PNG.
  if (!image.HasAlpha) img = img.convertToFormat(QImage::Format_RGB32);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!img.save(&buffer, "PNG")) throw EInvalidGraphicOperation(SInvalidImageDetail, u"PNG");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

class TPngImage::PngCanvas : public RasterCanvas {
 public:
  using RasterCanvas::RasterCanvas;
};

TPngImage::TPngImage() : image_(qt::NewRaster()) {}
// The canvas refers to the raster and calls back into this picture, so it goes before them.
TPngImage::~TPngImage() { canvas_.reset(); }

int TPngImage::Width() const { return image_->Image().width(); }
int TPngImage::Height() const { return image_->Image().height(); }

void TPngImage::SetSize(int width, int height) {
  // Unlike TBitmap::SetSize, nothing of the old picture is kept: the new one is fully transparent,
  // hence hasAlpha_.
  image_->Replace(Blank(width, height, QImage::Format_ARGB32));
  hasAlpha_ = true;
  Changed();
}

uint8_t* TPngImage::ScanLine(int row) {
  if (row < 0 || row >= Height()) throw EInvalidGraphicOperation(SScanLine);
  return image_->Writable().scanLine(row);
}

TCanvas& TPngImage::Canvas() {
  // Same arrangement as the bitmap's canvas: made once, drawing on the raster and reporting to
  // this picture.
  if (!canvas_) canvas_ = std::make_unique<PngCanvas>(*image_, [this] { Changed(); });
  return *canvas_;
}

void TPngImage::LoadFromBytes(const uint8_t* data, size_t size) {
  // A file that does not decode throws here, before the present picture is replaced.
  const TDecodedImage d = DecodePng(data, size);
  image_->Replace(qt::ToQImage(d));
  hasAlpha_ = d.HasAlpha;
  Changed();
}

std::vector<uint8_t> TPngImage::SaveToBytes() const {
  TDecodedImage d = qt::FromQImage(qt::CopyOf(*image_));
  // The picture's own flag decides, not what the pixels suggest, so an image known as opaque is
  // saved without alpha.
  d.HasAlpha = hasAlpha_;
  return EncodePng(d);
}

void TPngImage::Assign(const TGraphic& source) {
  if (&source == this) return;
  QImage pixels = StraightPixels(source);
  hasAlpha_ = source.AlphaUse() != 0 || (source.Transparent() && source.TransparentMaskColor() != clNone);
  // For a PNG source its flag replaces the general rule above, so a mask colour alone does not
  // give the copy alpha.
  if (auto* png = dynamic_cast<const TPngImage*>(&source)) hasAlpha_ = png->hasAlpha_;
  image_->Replace(std::move(pixels));
  Changed();
}

std::unique_ptr<TGraphic> TPngImage::Clone() const {
  auto p = std::make_unique<TPngImage>();
  p->Assign(*this);
  return p;
}

std::shared_ptr<const TRasterImage> TPngImage::Raster() const { return image_; }

// PNG pixels carry straight alpha, the value 1 of TBitmap::AlphaUse, or none.
int TPngImage::AlphaUse() const { return hasAlpha_ ? 1 : 0; }

void TPngImage::AssignTo(TBitmap& bitmap) const { bitmap.Assign(*this); }

// ---------------------------------------------------------------------------
// JPEG

TJPEGImage::TJPEGImage() : image_(qt::NewRaster()) {}
TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::Width() const { return image_->Image().width(); }
int TJPEGImage::Height() const { return image_->Image().height(); }

// The old picture is dropped and the new one is black. A zero side leaves a null image, which must
// not be filled.
void TJPEGImage::SetSize(int width, int height) {
  QImage img = Blank(width, height, QImage::Format_RGB32);
  if (!img.isNull()) img.fill(Qt::black);
  image_->Replace(std::move(img));
  Changed();
}

// Values outside the range are brought to its ends: 0 becomes 1 and 150 becomes 100.
void TJPEGImage::SetCompressionQuality(int quality) { quality_ = std::clamp(quality, 1, 100); }

// The pixels are left in colour; the flag is passed to the encoder when the picture is saved.
void TJPEGImage::SetGrayscale(bool v) {
  if (v == grayscale_) return;
  grayscale_ = v;
  Changed();
}

void TJPEGImage::LoadFromBytes(const uint8_t* data, size_t size) {
  const TDecodedImage d = DecodeJpeg(data, size);
  QImage img = qt::ToQImage(d);
  // The pixels are relabelled in place as opaque, without conversion. This needs a source format
  // of the same depth.
  img.reinterpretAsFormat(QImage::Format_RGB32);
  image_->Replace(std::move(img));
  // A grey file stays grey when saved again.
  grayscale_ = d.BitsPerPixel == 8;
  Changed();
}

// Saving encodes the current pixels afresh with the current quality; the bytes that were loaded
// are not kept.
std::vector<uint8_t> TJPEGImage::SaveToBytes() const {
  const TDecodedImage d = qt::FromQImage(qt::CopyOf(*image_));
  return EncodeJpeg(d, quality_, grayscale_);
}

void TJPEGImage::Assign(const TGraphic& source) {
  if (&source == this) return;
  QImage pixels = StraightPixels(source);
  if (!pixels.isNull()) {
    // A JPEG is opaque: what was transparent shows on white.
    QImage opaque(pixels.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter p(&opaque);
    p.drawImage(0, 0, pixels);
    // The painter is ended before the image is shared, while nothing draws on it any more.
    p.end();
    pixels = opaque;
  }
  // Quality and greyscale are settings of this kind of picture; from another kind the present ones
  // stay.
  if (auto* j = dynamic_cast<const TJPEGImage*>(&source)) {
    quality_ = j->quality_;
    grayscale_ = j->grayscale_;
  }
  image_->Replace(std::move(pixels));
  Changed();
}

std::unique_ptr<TGraphic> TJPEGImage::Clone() const {
  auto j = std::make_unique<TJPEGImage>();
  j->Assign(*this);
  return j;
}

std::shared_ptr<const TRasterImage> TJPEGImage::Raster() const { return image_; }

void TJPEGImage::AssignTo(TBitmap& bitmap) const { bitmap.Assign(*this); }

// ---------------------------------------------------------------------------
// Icons

TIcon::TIcon() = default;
TIcon::~TIcon() = default;

// current_ is -1 when no image is chosen, and the icon then measures 0 x 0.
int TIcon::Width() const { return current_ < 0 ? 0 : images_[static_cast<size_t>(current_)]->Image().width(); }
int TIcon::Height() const { return current_ < 0 ? 0 : images_[static_cast<size_t>(current_)]->Image().height(); }

// Chooses among the icon's images instead of scaling one. The score adds the differences of width
// and height: asked for 24 x 24 with 16 x 16 and 32 x 32 at hand, both score 16 and the first one
// wins.
void TIcon::SetSize(int width, int height) {
  CheckGraphicSize(width, height);
  int best = -1;
  int bestScore = INT32_MAX;
  for (size_t i = 0; i < images_.size(); ++i) {
    const QImage& img = images_[i]->Image();
    const int score = std::abs(img.width() - width) + std::abs(img.height() - height);
    if (score < bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  // Only an icon without images gets a new one, fully transparent. If a side is zero as well,
  // current_ stays -1.
  if (best < 0 && width > 0 && height > 0) {
    images_.push_back(qt::NewRaster(Blank(width, height, QImage::Format_ARGB32)));
    best = static_cast<int>(images_.size()) - 1;
  }
  current_ = best;
  Changed();
}

void TIcon::AddImage(const TBitmap& bitmap) {
  QImage pixels = StraightPixels(bitmap);
  if (pixels.isNull()) return;
  images_.push_back(qt::NewRaster(std::move(pixels)));
  // The first image added becomes the current one; later ones leave the choice alone.
  if (current_ < 0) current_ = 0;
  Changed();
}

void TIcon::LoadFromBytes(const uint8_t* data, size_t size) {
  // Images are decoded and built apart, then swapped in together, so an exception on the way
  // leaves the icon as it was.
  const std::vector<TDecodedImage> decoded = DecodeIco(data, size);
  std::vector<std::shared_ptr<TRasterImage>> images;
  int best = 0;
  for (size_t i = 0; i < decoded.size(); ++i) {
    images.push_back(qt::NewRaster(qt::ToQImage(decoded[i])));
    // The largest area is chosen, and the first among equals: 48 x 48 = 2304 wins over 32 x 32 =
    // 1024.
    if (decoded[i].Width * decoded[i].Height > decoded[static_cast<size_t>(best)].Width * decoded[static_cast<size_t>(best)].Height)
      best = static_cast<int>(i);
  }
  images_ = std::move(images);
  current_ = images_.empty() ? -1 : best;
  Changed();
}

std::vector<uint8_t> TIcon::SaveToBytes() const {
  if (images_.empty()) throw EInvalidGraphicOperation(SInvalidImageSize);
  std::vector<TDecodedImage> list;
  for (const auto& img : images_) {
    TDecodedImage d = qt::FromQImage(qt::CopyOf(*img));
    // Each image is written with its alpha, even when all its pixels are opaque.
    d.HasAlpha = true;
    list.push_back(std::move(d));
  }
  return EncodeIco(list);
}

void TIcon::Assign(const TGraphic& source) {
  if (&source == this) return;
  if (auto* icon = dynamic_cast<const TIcon*>(&source)) {
    images_.clear();
    // Each image gets a raster of its own, so the two icons share no pixels afterwards.
    for (const auto& img : icon->images_) images_.push_back(qt::NewRaster(qt::CopyOf(*img)));
    current_ = icon->current_;
    Changed();
    return;
  }
  QImage pixels = StraightPixels(source);
  // Another kind of picture gives an icon of one image, or an empty icon when it has no pixels.
  images_.clear();
  current_ = -1;
  if (!pixels.isNull()) {
    images_.push_back(qt::NewRaster(std::move(pixels)));
    current_ = 0;
  }
  Changed();
}

std::unique_ptr<TGraphic> TIcon::Clone() const {
  auto i = std::make_unique<TIcon>();
  i->Assign(*this);
  return i;
}

std::shared_ptr<const TRasterImage> TIcon::Raster() const {
  // Null when no image is chosen; StraightPixels tests for it.
  return current_ < 0 ? nullptr : images_[static_cast<size_t>(current_)];
}

// ---------------------------------------------------------------------------
// Image lists

TImageList::TImageList(TComponent* owner) : ::TCustomImageList(owner) {}
TImageList::~TImageList() = default;

void TImageList::SetSize(int width, int height) {
  CheckGraphicSize(width, height);
  // The images all have the list's size, so a new size empties the list. Setting the same size
  // again keeps them.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  images_.clear();
  Change();
}

void TImageList::Change() {
  if (OnChange) OnChange(this);
}

void TImageList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw EInvalidOperation(SInvalidImageListIndex, index);
}

namespace {

// The pieces of a strip of images, each `w` x `h`, from straight pixels.
std::vector<QImage> Pieces(const QImage& strip, int w, int h) {
  std::vector<QImage> out;
  if (strip.isNull() || w <= 0 || h <= 0) return out;
  // Columns that do not fill a whole image are dropped: a strip 50 wide cut by 16 gives 3 pieces
  // and loses 2 columns.
  const int count = strip.width() / w;
  for (int i = 0; i < count; ++i) {
    QImage piece(w, h, QImage::Format_ARGB32);
    piece.fill(0);
    QPainter p(&piece);
    // Source mode replaces the pixels, alpha included, instead of blending them. Where the strip
    // is lower than h, the rows below stay transparent.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, strip, i * w, 0, w, std::min(h, strip.height()));
    p.end();
    out.push_back(piece);
  }
  return out;
}

// A bitmap's pixels for a list: its alpha when it has some, else opaque.
QImage ListPixels(const TBitmap& image) {
  QImage px = StraightPixels(image);
  if (image.AlphaUse() == 0 && !px.isNull())
    for (int y = 0; y < px.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(px.scanLine(y));
      for (int x = 0; x < px.width(); ++x) row[x] |= 0xFF000000u;
    }
  return px;
}

}  // namespace

// Appends as many images as the bitmap holds side by side and returns the index of the first, or
// -1 when it holds none. The mask is applied to the whole strip before the cut, so it is laid out
// like the bitmap.
int TImageList::Add(const TBitmap& image, const TBitmap* mask) {
  QImage px = ListPixels(image);
  if (mask && !px.isNull() && !mask->Empty()) {
    const QImage m = StraightPixels(*mask);
    // Only the area both bitmaps cover is masked; pixels beyond the mask keep their alpha.
    for (int y = 0; y < std::min(px.height(), m.height()); ++y) {
      auto* row = reinterpret_cast<QRgb*>(px.scanLine(y));
      const auto* mrow = reinterpret_cast<const QRgb*>(m.constScanLine(y));
      for (int x = 0; x < std::min(px.width(), m.width()); ++x)
        if ((mrow[x] & 0x00FFFFFF) != 0) row[x] = 0;  // a set mask bit: transparent
    }
  }
  const std::vector<QImage> pieces = Pieces(px, width_, height_);
  if (pieces.empty()) return -1;
  const int first = Count();
  for (const QImage& piece : pieces) images_.push_back(qt::NewRaster(piece));
  Change();
  return first;
}

int TImageList::AddMasked(const TBitmap& image, TColor maskColor) {
  QImage px = ListPixels(image);
  if (px.isNull()) return -1;
  if (maskColor == clDefault) {
    // The key is read at the bottom left of the whole strip, so the first image's corner decides
    // for all the pieces.
    const QRgb p = px.pixel(0, px.height() - 1);
    maskColor = RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p)));
  }
  if (maskColor != clNone) {
    const TColor rgb = ColorToRGB(maskColor);
    // The alpha byte is left out on both sides of the comparison, so a pixel matches by colour
    // whatever its alpha.
    const QRgb key = qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)) & 0x00FFFFFF;
    for (int y = 0; y < px.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(px.scanLine(y));
      for (int x = 0; x < px.width(); ++x)
        if ((row[x] & 0x00FFFFFF) == key) row[x] = 0;
    }
  }
  const std::vector<QImage> pieces = Pieces(px, width_, height_);
  if (pieces.empty()) return -1;
  // Taken before the pieces are appended: this is the index of the first one.
  const int first = Count();
  for (const QImage& piece : pieces) images_.push_back(qt::NewRaster(piece));
  Change();
  return first;
}

int TImageList::AddIcon(const TGraphic& icon) {
  QImage px = StraightPixels(icon);
  if (px.isNull()) return -1;
  // The whole picture becomes one image, stretched to the list's size without keeping its
  // proportions. Scaling may return another format, hence the conversion back.
  if (px.width() != width_ || px.height() != height_)
    px = px.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
  images_.push_back(qt::NewRaster(px));
  Change();
  return Count() - 1;
}

void TImageList::AddImages(const TImageList& other) {
  // The count is read once beforehand: the list grows with each AddImage, and a loop testing
  // Count() would not end.
  if (&other == this) {
    const int n = Count();
    for (int i = 0; i < n; ++i) AddImage(other, i);
    return;
  }
  for (int i = 0; i < other.Count(); ++i) AddImage(other, i);
}

int TImageList::AddImage(const TImageList& other, int index) {
  other.CheckIndex(index);
  // The pixels are copied, so the two lists do not share a raster.
  QImage px = qt::CopyOf(*other.images_[static_cast<size_t>(index)]);
  if (px.width() != width_ || px.height() != height_)
    px = px.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
  images_.push_back(qt::NewRaster(px));
  Change();
  return Count() - 1;
}

void TImageList::Replace(int index, const TBitmap& image, const TBitmap* mask) {
  CheckIndex(index);
  // A temporary list of the same size lets Add do the masking and cutting. Only the first piece is
  // used, and a bitmap too narrow for one leaves the old image in place.
  TImageList one;
  one.SetSize(width_, height_);
  if (one.Add(image, mask) < 0) return;
  // The raster is shared by pointer, so it survives the temporary list.
  images_[static_cast<size_t>(index)] = one.images_.front();
  Change();
}

void TImageList::Delete(int index) {
  CheckIndex(index);
  images_.erase(images_.begin() + index);
  Change();
}

void TImageList::Move(int from, int to) {
  CheckIndex(from);
  CheckIndex(to);
  auto img = images_[static_cast<size_t>(from)];
  images_.erase(images_.begin() + from);
  // The target index counts after the removal: with A, B, C, D, moving 0 to 2 gives B, C, A, D.
  images_.insert(images_.begin() + to, img);
  Change();
}

void TImageList::Clear() {
  // Clearing an empty list does not run OnChange.
  if (images_.empty()) return;
  images_.clear();
  Change();
}

void TImageList::Assign(const ::TCustomImageList& other) {
  if (&other == this) return;
  width_ = other.Width();
  height_ = other.Height();
  images_.clear();
  if (auto* list = dynamic_cast<const TImageList*>(&other)) {
    for (const auto& img : list->images_) images_.push_back(qt::NewRaster(qt::CopyOf(*img)));
  } else {
    for (int i = 0; i < other.Count(); ++i) {
      const TImageListeImage image = other.Image(i);
      // A list of another class is read through its exchange images. One that does not have the
      // list's size is passed over.
      if (image.Largeur == width_ && image.Hauteur == height_) Add(image);
    }
  }
  Change();
}

TImageListeImage TImageList::Image(int index) const {
  // A wrong index gives an empty image here, where Draw and GetBitmap throw.
  if (index < 0 || index >= Count()) return {};
  const QImage px = qt::CopyOf(*images_[static_cast<size_t>(index)]).convertToFormat(QImage::Format_ARGB32);
  TImageListeImage out{px.width(), px.height(), {}};
  out.Pixels.reserve(static_cast<size_t>(px.width()) * static_cast<size_t>(px.height()));
  for (int y = 0; y < px.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(px.constScanLine(y));
    // Rows are appended without padding, so pixel (x, y) is at y * Largeur + x. Add below expects
    // this layout.
    out.Pixels.insert(out.Pixels.end(), row, row + px.width());
  }
  return out;
}

int TImageList::Add(const TImageListeImage& image) {
  // The pixel count is checked as well as the size, because the row copies read width_ * height_
  // values without further test.
  if (image.Largeur != width_ || image.Hauteur != height_ ||
      image.Pixels.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_))
    return -1;
  QImage px(width_, height_, QImage::Format_ARGB32);
  for (int y = 0; y < height_; ++y)
    std::copy_n(image.Pixels.begin() + static_cast<ptrdiff_t>(y) * width_, width_,
                reinterpret_cast<QRgb*>(px.scanLine(y)));
  images_.push_back(qt::NewRaster(px));
  Change();
  return Count() - 1;
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) const {
  CheckIndex(index);
  const TRasterImage& raster = *images_[static_cast<size_t>(index)];
  if (enabled) {
    qt::DrawImageOn(canvas, QRect(x, y, width_, height_), raster.Image());
    return;
  }
  // Disabled: the image in greys, half transparent.
  QImage grey = qt::CopyOf(raster);
  // The greys are computed on a copy; the list's own image stays in colour.
  for (int row = 0; row < grey.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(grey.scanLine(row));
    for (int col = 0; col < grey.width(); ++col) {
      const QRgb p = line[col];
      // The weights add up to 1000, so the grey stays within 0 to 255. Opaque pure red gives 255 *
      // 299 / 1000 = 76, with its alpha halved from 255 to 127.
      const int l = (qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114) / 1000;
      line[col] = qRgba(l, l, l, qAlpha(p) / 2);
    }
  }
  qt::DrawImageOn(canvas, QRect(x, y, width_, height_), grey);
}

void TImageList::GetBitmap(int index, TBitmap& bitmap) const {
  CheckIndex(index);
  bitmap.SetPixelFormat(pf32bit);
  // The order matters. Leaving afPremultiplied rewrites the pixels, so that happens before the
  // list's straight pixels are put in; the later step from afIgnored to afDefined then leaves them
  // untouched.
  bitmap.SetAlphaFormat(afIgnored);
  bitmap.Image().Replace(qt::CopyOf(*images_[static_cast<size_t>(index)]));
  bitmap.SetAlphaFormat(afDefined);
  // The raster was replaced directly, without passing through a method of the bitmap that reports
  // it.
  bitmap.PixelsChanged();
}

}  // namespace forms
