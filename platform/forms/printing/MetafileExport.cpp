/*
 * Turns a metafile page into a bitmap, encodes it as PNG or JPEG, and can write the result to a
 * file. Both encoders start from RenderMetafile, and both save functions end in WriteWhole.
 */
#include "platform/forms/printing/MetafileExport.h"

#include <QBuffer>
#include <QSaveFile>

#include "platform/core/Format.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/JpegImage.h"
#include "platform/forms/graphics/Metafile.h"
#include "platform/forms/qt/Raster.h"

namespace forms {

std::unique_ptr<TBitmap> RenderMetafile(const TMetafile& page, int pixelsPerInch) {
  const TSize size = page.SizeAt(pixelsPerInch);
  // Checked before the bitmap is allocated, so an oversized page is refused at once.
  CheckGraphicSize(size.cx, size.cy);
  auto bitmap = std::make_unique<TBitmap>(size.cx, size.cy, pf24bit);
  TCanvas& canvas = bitmap->Canvas();
  canvas.Brush().Color = clWhite;
  canvas.Brush().Style = bsSolid;
  // The page plays only its own drawing, so the ground is painted white first.
  canvas.FillRect(TRect{0, 0, size.cx, size.cy});
  page.Play(canvas, TRect{0, 0, size.cx, size.cy});
  return bitmap;
}

std::vector<uint8_t> MetafileToPng(const TMetafile& page, int pixelsPerInch) {
  std::unique_ptr<TBitmap> bitmap = RenderMetafile(page, pixelsPerInch);
  QImage image = qt::CopyOf(bitmap->Image());
  // The resolution travels with the picture.
  const int dotsPerMetre = static_cast<int>(pixelsPerInch / 0.0254 + 0.5);
  // PNG stores pixels per metre: 96 per inch gives 3779.5, rounded to 3780.
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::vector<uint8_t>(data.begin(), data.end());
}

std::vector<uint8_t> MetafileToJpeg(const TMetafile& page, int pixelsPerInch) {
  std::unique_ptr<TBitmap> bitmap = RenderMetafile(page, pixelsPerInch);
  TJPEGImage jpeg;
  jpeg.Assign(*bitmap);
  jpeg.SetCompressionQuality(100);
  return jpeg.SaveToBytes();
}

namespace {
void WriteWhole(StringView path, const std::vector<uint8_t>& bytes) {
  QSaveFile file(QString::fromStdU16String(std::u16string(path)));
  // The conditions run in order and stop at the first failure. Only commit puts the new file in
  // place; if the write falls short, QSaveFile drops its temporary file on destruction and an
  // existing file at path keeps its content.
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !file.commit()) {
    const QString why = file.errorString();
    throw EFCreateError(Format(SExportImageWriteError, String(path), String(reinterpret_cast<const char16_t*>(why.utf16()),
                                                     static_cast<size_t>(why.size()))));
  }
}
}  // namespace

void SaveMetafileAsPng(const TMetafile& page, int pixelsPerInch, StringView path) {
  // The picture is fully encoded before WriteWhole opens anything, so an exception while rendering
  // leaves the destination untouched.
  WriteWhole(path, MetafileToPng(page, pixelsPerInch));
}

void SaveMetafileAsJpeg(const TMetafile& page, int pixelsPerInch, StringView path) {
  WriteWhole(path, MetafileToJpeg(page, pixelsPerInch));
}

}  // namespace forms
