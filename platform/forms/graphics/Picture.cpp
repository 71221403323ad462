/*
 * Holds one graphic of a chosen kind and reports changes to it through OnChange. Loading picks a
 * TGraphic class by file extension or by leading bytes, lets that object parse the data, and hands
 * it to Take, which swaps it in. Take also hooks the graphic's own OnChange, so later edits inside
 * the graphic reach the picture's listeners too.
 */
#include "platform/forms/graphics/Picture.h"

#include <cstring>

#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/Icon.h"
#include "platform/forms/graphics/JpegImage.h"
#include "platform/forms/graphics/PngImage.h"

namespace forms {

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Take(std::unique_ptr<TGraphic> graphic) {
  // The previous graphic is destroyed here, so pointers and references obtained earlier from
  // Graphic() or Bitmap() stop being valid.
  graphic_ = std::move(graphic);
  if (graphic_) graphic_->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
  if (OnChange) OnChange(this);
}

void TPicture::GraphicChanged(TObject*) {
  if (OnChange) OnChange(this);
}

// The clone is made before Take frees the old graphic, so passing the graphic already held works.
void TPicture::SetGraphic(const TGraphic* graphic) { Take(graphic ? graphic->Clone() : nullptr); }

TBitmap& TPicture::Bitmap() {
  if (auto* b = dynamic_cast<TBitmap*>(graphic_.get())) return *b;
  auto bitmap = std::make_unique<TBitmap>();
  if (graphic_) bitmap->Assign(*graphic_);
  // The reference is to the heap object, so it stays good when ownership moves into Take.
  TBitmap& result = *bitmap;
  Take(std::move(bitmap));
  return result;
}

void TPicture::Assign(const TPicture& other) {
  if (&other == this) return;
  SetGraphic(other.graphic_.get());
}

namespace {
std::unique_ptr<TGraphic> GraphicForExtension(const String& path) {
  const size_t dot = path.rfind(u'.');
  const size_t slash = path.find_last_of(u"/\\");
  // A dot before the last separator belongs to a folder: "my.dir/photo" gives an empty extension
  // and ends in the throw, while "a/photo.JPG" gives "jpg".
  const String ext = dot == String::npos || (slash != String::npos && dot < slash) ? String() : LowerCase(path.substr(dot + 1));
  if (ext == u"bmp" || ext == u"dib") return std::make_unique<TBitmap>();
  if (ext == u"png") return std::make_unique<TPngImage>();
  if (ext == u"jpg" || ext == u"jpeg" || ext == u"jpe" || ext == u"jfif") return std::make_unique<TJPEGImage>();
  if (ext == u"ico") return std::make_unique<TIcon>();
  throw EInvalidGraphic(SUnknownExtension, ext);
}

std::unique_ptr<TGraphic> GraphicForSignature(const uint8_t* data, size_t size) {
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(data, png, 8) == 0) return std::make_unique<TPngImage>();
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return std::make_unique<TJPEGImage>();
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return std::make_unique<TBitmap>();
  // Each test checks the size before it reads bytes. Icon files start 00 00 01 00 and cursor files
  // 00 00 02 00; both go to TIcon.
  if (size >= 4 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || data[2] == 2) && data[3] == 0)
    return std::make_unique<TIcon>();
  throw EInvalidGraphic(SInvalidImage);
}
}  // namespace

void TPicture::LoadFromFile(const String& path) {
  std::unique_ptr<TGraphic> graphic = GraphicForExtension(path);
  // Parsing happens on a local object, so an exception here leaves graphic_ untouched and OnChange
  // silent.
  graphic->LoadFromBytes(ReadGraphicFile(path));
  Take(std::move(graphic));
}

void TPicture::LoadFromBytes(const uint8_t* data, size_t size) {
  std::unique_ptr<TGraphic> graphic = GraphicForSignature(data, size);
  graphic->LoadFromBytes(data, size);
  Take(std::move(graphic));
}

}  // namespace forms
