/*
 * Exchanges text, pictures, file lists and registered formats with Qt's clipboard. Each setter
 * opens the clipboard, fills the pending QMimeData, marks it changed and closes; the outermost
 * Close hands the whole content over through Commit. Readers look at the system clipboard
 * directly, so what is gathered between Open and Close stays invisible to them until then.
 * Registered formats have numbers local to the process and travel under a MIME type built from
 * their name.
 */
#include "platform/forms/controls/Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <map>
#include <mutex>

#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/forms/qt/Raster.h"

namespace forms {

namespace {

// Allocated once and never freed, so the table outlives the destruction of static objects.
std::map<String, UINT>& RegisteredFormats() {
  static auto* m = new std::map<String, UINT>;
  return *m;
}

// The map is keyed by name, so a number needs a linear search. An empty result means the number is
// not registered, which HasFormat and AsData rely on.
String FormatName(UINT format) {
  for (auto& [name, number] : RegisteredFormats())
    if (number == format) return name;
  return {};
}

// The type carries the name and not the number, because numbers depend on the order of
// registration in each process.
QString MimeOf(UINT format) {
  return QStringLiteral("application/x-norvane-") + QString::fromStdU16String(FormatName(format)).toLower();
}

// The data belongs to the clipboard and may be replaced with its content, so callers read it at
// once and do not keep the pointer. Null when there is no clipboard.
const QMimeData* Current() {
  QClipboard* c = QGuiApplication::clipboard();
  return c ? c->mimeData() : nullptr;
}

QByteArray Bytes(const std::vector<uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

}  // namespace

UINT RegisterClipboardFormat(StringView name) {
  static std::mutex lock;
  std::lock_guard guard(lock);
  // Names differing only in case share one number.
  const String key = UpperCase(name);
  auto it = RegisteredFormats().find(key);
  if (it != RegisteredFormats().end()) return it->second;
  // Entries are never removed, so the table's size gives a fresh number: 0xC000 for the first
  // name, 0xC001 for the second.
  const UINT number = 0xC000 + static_cast<UINT>(RegisteredFormats().size());
  RegisteredFormats().emplace(key, number);
  return number;
}

struct TClipboard::Pending {
  // Owned here from the outermost Open until Commit takes it; null the rest of the time.
  QMimeData* data = nullptr;
  // Tells a content deliberately left empty, as by Clear, from an Open and Close that set nothing.
  bool changed = false;
};

TClipboard::TClipboard() : pending_(new Pending) {}

TClipboard::~TClipboard() {
  delete pending_->data;
  delete pending_;
}

// Only the outermost Open starts a content; nested ones add to it. It starts empty and takes
// nothing from the current clipboard, so formats not set again are gone after the commit.
void TClipboard::Open() {
  if (openCount_++ == 0) {
    delete pending_->data;
    pending_->data = new QMimeData;
    pending_->changed = false;
  }
}

void TClipboard::Close() {
  // A Close without an Open is ignored, which keeps the count from going negative.
  if (openCount_ == 0) return;
  if (--openCount_ == 0) Commit();
}

void TClipboard::Commit() {
  QMimeData* data = pending_->data;
  // The pointer is dropped first, so neither the destructor nor the next Open can delete data that
  // was handed over or already freed here.
  pending_->data = nullptr;
  // Nothing was set, so the clipboard keeps its present content.
  if (!pending_->changed) {
    delete data;
    return;
  }
  QClipboard* c = QGuiApplication::clipboard();
  if (!c) {
    delete data;
    throw EClipboardException(SCannotOpenClipboard);
  }
  c->setMimeData(data);  // the clipboard owns it now
}

void TClipboard::Clear() {
  // Outside an Open this commits a content without formats, which empties the clipboard.
  Open();
  pending_->changed = true;
  Close();
}

namespace {
// Runs f between Open and Close, so a setter works alone or inside a caller's Open. The End object
// closes even when f throws. The setters mark the change as their last step, so a lone setter that
// fails midway leaves the clipboard as it was.
template <class F>
void Change(TClipboard& clipboard, int& openCount, F f) {
  (void)openCount;
  clipboard.Open();
  struct End {
    TClipboard& c;
    ~End() { c.Close(); }
  } end{clipboard};
  f();
}
}  // namespace

void TClipboard::SetAsText(StringView text) {
  Change(*this, openCount_, [&] {
    pending_->data->setText(QString::fromStdU16String(std::u16string(text)));
    pending_->changed = true;
  });
}

void TClipboard::Assign(const TGraphic& graphic) {
  Change(*this, openCount_, [&] {
    // Going through a bitmap lets one path serve different kinds of graphic. The bitmap dies with
    // this block, so the data gets an image of its own.
    TBitmap bitmap;
    bitmap.Assign(graphic);
    pending_->data->setImageData(qt::CopyOf(bitmap.Image()));
    pending_->changed = true;
  });
}

void TClipboard::SetFiles(const std::vector<String>& paths) {
  Change(*this, openCount_, [&] {
    pending_->data->setData(QStringLiteral("text/uri-list"), Bytes(WriteUriList(paths)));
    pending_->changed = true;
  });
}

void TClipboard::SetAsData(UINT format, const std::vector<uint8_t>& data) {
  Change(*this, openCount_, [&] {
    pending_->data->setData(MimeOf(format), Bytes(data));
    pending_->changed = true;
  });
}

bool TClipboard::HasFormat(UINT format) const {
  const QMimeData* d = Current();
  if (!d) return false;
  switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT: return d->hasText();
    case CF_BITMAP: return d->hasImage() || d->hasFormat(QStringLiteral("image/png")) || d->hasFormat(QStringLiteral("image/bmp"));
    case CF_HDROP:
      return d->hasFormat(QStringLiteral("text/uri-list")) ||
             d->hasFormat(QStringLiteral("x-special/gnome-copied-files"));
    // A registered format needs a number in range, a known name and an offer under its MIME type.
    // The name test matters: without it, unknown numbers would share the bare prefix as their
    // type.
    default: return format >= 0xC000 && !FormatName(format).empty() && d->hasFormat(MimeOf(format));
  }
}

// Text counts twice, as CF_TEXT and as CF_UNICODETEXT, so a clipboard holding only text gives 2.
// Formats unknown to this process are not counted.
int TClipboard::FormatCount() const {
  int n = 0;
  for (UINT f : {CF_TEXT, CF_BITMAP, CF_UNICODETEXT, CF_HDROP})
    if (HasFormat(f)) ++n;
  for (auto& [name, number] : RegisteredFormats())
    if (HasFormat(number)) ++n;
  return n;
}

// The order is the four system formats as listed, then registered ones sorted by name. With only
// text, index 0 gives CF_TEXT, 1 gives CF_UNICODETEXT and 2 gives 0. The list is rebuilt at each
// call, so an index holds only while the clipboard stays the same.
UINT TClipboard::Formats(int index) const {
  std::vector<UINT> list;
  for (UINT f : {CF_TEXT, CF_BITMAP, CF_UNICODETEXT, CF_HDROP})
    if (HasFormat(f)) list.push_back(f);
  for (auto& [name, number] : RegisteredFormats())
    if (HasFormat(number)) list.push_back(number);
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : 0;
}

String TClipboard::AsText() const {
  const QMimeData* d = Current();
  if (!d) return {};
  // The UTF-8 text of another program, read by our reader (charset named or not).
  for (const QString& f : d->formats())
    if (f.startsWith(QStringLiteral("text/plain"))) {
      const QByteArray bytes = d->data(f);
      return ReadClipboardText(f.toStdU16String(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                               static_cast<size_t>(bytes.size()));
    }
  return d->text().toStdU16String();
}

bool TClipboard::GetBitmap(TBitmap& bitmap) const {
  const QMimeData* d = Current();
  if (!d) return false;
  // Encoded pictures come first, PNG before BMP, and go through the layer's own decoders. Bytes
  // that fail to decode raise an exception; false means only that no picture was found.
  for (const char* mime : {"image/png", "image/bmp"}) {
    const QString m = QString::fromLatin1(mime);
    if (!d->hasFormat(m)) continue;
    const QByteArray bytes = d->data(m);
    const TDecodedImage image = ReadClipboardImage(m.toStdU16String(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                   static_cast<size_t>(bytes.size()));
    bitmap.SetPixelFormat(pf32bit);
    bitmap.Image().Replace(qt::ToQImage(image));
    bitmap.SetAlphaFormat(image.HasAlpha ? afDefined : afIgnored);
    bitmap.PixelsChanged();
    return true;
  }
  if (!d->hasImage()) return false;
  const QImage image = qvariant_cast<QImage>(d->imageData());
  if (image.isNull()) return false;
  // The size is checked before the conversion below allocates another copy of the pixels.
  CheckGraphicSize(image.width(), image.height());
  bitmap.SetPixelFormat(pf32bit);
  bitmap.Image().Replace(image.convertToFormat(QImage::Format_ARGB32));
  bitmap.PixelsChanged();
  return true;
}

std::vector<String> TClipboard::Files() const {
  const QMimeData* d = Current();
  if (!d) return {};
  // The standard list wins when both kinds are offered.
  if (d->hasFormat(QStringLiteral("text/uri-list"))) {
    const QByteArray b = d->data(QStringLiteral("text/uri-list"));
    return ReadUriList(reinterpret_cast<const uint8_t*>(b.constData()), static_cast<size_t>(b.size()));
  }
  if (d->hasFormat(QStringLiteral("x-special/gnome-copied-files"))) {
    const QByteArray b = d->data(QStringLiteral("x-special/gnome-copied-files"));
    return ReadGnomeCopiedFiles(reinterpret_cast<const uint8_t*>(b.constData()), static_cast<size_t>(b.size()));
  }
  return {};
}

std::vector<uint8_t> TClipboard::AsData(UINT format) const {
  const QMimeData* d = Current();
  // An empty result can also mean a format present with no bytes; HasFormat tells the two apart.
  if (!d || FormatName(format).empty()) return {};
  const QByteArray b = d->data(MimeOf(format));
  return std::vector<uint8_t>(b.begin(), b.end());
}

TClipboard* Clipboard() {
  // Created at the first call and never deleted, so its destructor does not run during the
  // program's shutdown.
  static auto* c = new TClipboard;
  return c;
}

}  // namespace forms
