#include "platform/forms/printing/PdfDocument.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QSaveFile>
#include <ctime>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <random>

#include "platform/core/Format.h"
#include "platform/forms/graphics/Metafile.h"
#include "platform/forms/qt/CanvasDevice.h"

namespace forms {

struct TPdfDocument::Job {
  QByteArray data;
  QBuffer buffer{&data};
  std::unique_ptr<QPdfWriter> writer;
  qt::PaintTarget target;
  std::unique_ptr<TCanvas::Device> device;
  TCanvas canvas;
  bool started = false;
  std::string userPassword;
  TDateTime created;
};

namespace {

// The user password as the format codes it (Latin-1), or the first character it cannot hold.
bool Latin1Of(StringView text, std::string& bytes, char16_t& refused) {
  bytes.clear();
  for (char16_t c : text) {
    if (c > 0xFF) {
      refused = c;
      return false;
    }
    bytes.push_back(static_cast<char>(c));
  }
  return true;
}

// A date of the document's information: D:YYYYMMDDHHmmSS, the local time.
std::string PdfDate(TDateTime when) {
  const double seconds = (when.Value - 25569.0) * 86400.0;
  const std::time_t t = static_cast<std::time_t>(seconds + (seconds >= 0 ? 0.5 : -0.5));
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "D:%Y%m%d%H%M%S", &utc);
  return text;
}

TDateTime Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // Local time, as the system's dates are, seconds kept.
  const std::time_t asUtc = timegm(&local);
  return TDateTime(static_cast<double>(asUtc) / 86400.0 + 25569.0);
}

std::string HexOf(const unsigned char* data, size_t size) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(size * 2 + size / 40 + 2);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
    if (i % 40 == 39) out.push_back('\n');
  }
  out.push_back('>');
  return out;
}

// Every stream rewritten as hexadecimal text over its own filters.
void HexEncodeStreams(QPDF& pdf) {
  for (QPDFObjectHandle& object : pdf.getAllObjects()) {
    if (!object.isStream()) continue;
    QPDFObjectHandle dict = object.getDict();
    if (dict.getKey("/Type").isNameAndEquals("/XRef")) continue;
    QPDFObjectHandle filter = dict.getKey("/Filter");
    QPDFObjectHandle parms = dict.getKey("/DecodeParms");
    std::vector<QPDFObjectHandle> filters{QPDFObjectHandle::newName("/ASCIIHexDecode")};
    std::vector<QPDFObjectHandle> decodeParms{QPDFObjectHandle::newNull()};
    if (filter.isName()) {
      filters.push_back(filter);
      decodeParms.push_back(parms.isDictionary() ? parms : QPDFObjectHandle::newNull());
    } else if (filter.isArray()) {
      for (int i = 0; i < filter.getArrayNItems(); ++i) {
        filters.push_back(filter.getArrayItem(i));
        decodeParms.push_back(parms.isArray() && i < parms.getArrayNItems() ? parms.getArrayItem(i)
                                                                            : QPDFObjectHandle::newNull());
      }
    }
    bool anyParms = false;
    for (QPDFObjectHandle& p : decodeParms) anyParms = anyParms || !p.isNull();
    const std::shared_ptr<Buffer> raw = object.getRawStreamData();
    object.replaceStreamData(HexOf(raw->getBuffer(), raw->getSize()), QPDFObjectHandle::newArray(filters),
                             anyParms ? QPDFObjectHandle::newArray(decodeParms) : QPDFObjectHandle::newNull());
  }
}

}  // namespace

TPdfDocument::TPdfDocument() = default;

TPdfDocument::~TPdfDocument() = default;

String TPdfDocument::RandomOwnerPassword() {
  static const char16_t alphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, 61);
  for (;;) {
    String password;
    bool digit = false, capital = false;
    for (int i = 0; i < 10; ++i) {
      const char16_t c = alphabet[pick(device)];
      digit = digit || (c >= u'0' && c <= u'9');
      capital = capital || (c >= u'A' && c <= u'Z');
      password.push_back(c);
    }
    if (digit && capital) return password;
  }
}

void TPdfDocument::BeginDoc() {
  if (job_) throw EPdfError(SPdfAlreadyBegun);
  if (!inMemory_ && fileName_.empty()) throw EPdfError(SPdfNoFileName);
  auto job = std::make_unique<Job>();
  char16_t refused = 0;
  if (!SansProtection && !Latin1Of(UserPassword, job->userPassword, refused))
    throw EPdfError(Format(SPdfPasswordNotLatin1, String(1, refused)));
  job->created = CreationDate.Value != 0 ? CreationDate : Now();
  job->buffer.open(QIODevice::WriteOnly);
  job->writer = std::make_unique<QPdfWriter>(&job->buffer);
  job->writer->setResolution(Resolution);
  job->writer->setCreator(QStringLiteral("Norvane"));
  job->writer->setTitle(QString::fromStdU16String(std::u16string(Title)));
  job->writer->setPageMargins(QMarginsF(0, 0, 0, 0));
  job->device = std::make_unique<TCanvas::Device>(&job->target, QRect());
  job->canvas.BindDevice(job->device.get());
  job->canvas.Font().SetPixelsPerInch(Resolution);
  job->target.PixelsPerInch = Resolution;
  bytes_.clear();
  pageCount_ = 0;
  job_ = std::move(job);
}

void TPdfDocument::StartPage(const TMetafile& page, double widthPoints, double heightPoints) {
  if (!job_) throw EPdfError(SPdfNotBegun);
  Job& j = *job_;
  widthPoints = std::max(widthPoints, 1.0);
  heightPoints = std::max(heightPoints, 1.0);
  j.writer->setPageSize(
      QPageSize(QSizeF(widthPoints, heightPoints), QPageSize::Point, QString(), QPageSize::ExactMatch));
  j.writer->setPageMargins(QMarginsF(0, 0, 0, 0));
  const int w = static_cast<int>(widthPoints * Resolution / 72.0 + 0.5);
  const int h = static_cast<int>(heightPoints * Resolution / 72.0 + 0.5);
  j.device->area = QRect(0, 0, w, h);
  j.device->state = TCanvas::Device::State();
  j.device->saved.clear();
  j.device->Touch();
  qt::PaintTarget::PageCaps caps;
  caps.PhysicalWidth = caps.Width = w;
  caps.PhysicalHeight = caps.Height = h;
  j.target.Page = caps;
  if (!j.started) {
    j.target.SetPaintDevice(j.writer.get());
    j.target.Begin(*j.device);
    j.started = true;
  } else {
    j.writer->newPage();
  }
  page.Play(j.canvas, TRect{0, 0, w, h});
  ++pageCount_;
}

void TPdfDocument::AddPage(const TMetafile& page) {
  double w = page.MMWidth() * 72.0 / 2540.0, h = page.MMHeight() * 72.0 / 2540.0;
  if (w <= 0 || h <= 0) {
    w = page.Width() * 72.0 / page.PixelsPerInch();
    h = page.Height() * 72.0 / page.PixelsPerInch();
  }
  StartPage(page, w, h);
}

void TPdfDocument::AddPage(const TMetafile& page, double widthPoints, double heightPoints) {
  StartPage(page, widthPoints, heightPoints);
}

void TPdfDocument::Abort() { job_.reset(); }

void TPdfDocument::EndDoc() {
  if (!job_) throw EPdfError(SPdfNotBegun);
  std::unique_ptr<Job> job = std::move(job_);
  if (!job->started) {
    // A document has at least one page: a blank A4 one.
    TMetafile blank;
    blank.SetMMWidth(21000);
    blank.SetMMHeight(29700);
    job_ = std::move(job);
    AddPage(blank);
    job = std::move(job_);
  }
  job->target.End();
  job->writer.reset();
  job->buffer.close();

  std::vector<uint8_t> out;
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("document", job->data.constData(), static_cast<size_t>(job->data.size()));
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
      info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
      trailer.replaceKey("/Info", info);
    }
    info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(ToUtf8(Producer)));
    info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(ToUtf8(Author)));
    if (!Title.empty()) info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(ToUtf8(Title)));
    if (!Subject.empty()) info.replaceKey("/Subject", QPDFObjectHandle::newUnicodeString(ToUtf8(Subject)));
    info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString("Norvane"));
    info.replaceKey("/CreationDate", QPDFObjectHandle::newString(PdfDate(job->created)));
    // The information dictionary is the document's description: the writer's
    // own XMP packet (its producer, a random document id) goes.
    pdf.getRoot().removeKey("/Metadata");
    if (HexEncodeStreams) ::forms::HexEncodeStreams(pdf);

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    if (HexEncodeStreams) {
      // The streams stay as rewritten.
      writer.setCompressStreams(false);
      writer.setDecodeLevel(qpdf_dl_none);
    }
    if (!SansProtection) {
      const std::string owner = ToUtf8(RandomOwnerPassword());
      writer.setR4EncryptionParametersInsecure(job->userPassword.c_str(), owner.c_str(),
                                               /*accessibility*/ true, /*extract*/ false, /*assemble*/ false,
                                               /*annotate and forms*/ false, /*form filling*/ false,
                                               /*modify other*/ false,
                                               ImpressionAutorisee ? qpdf_r3p_full : qpdf_r3p_none,
                                               /*encrypt metadata*/ true, /*AES*/ true);
    }
    writer.write();
    std::unique_ptr<Buffer> buffer(writer.getBuffer());
    out.assign(buffer->getBuffer(), buffer->getBuffer() + buffer->getSize());
  } catch (const std::exception& e) {
    throw EPdfError(Format(SPdfLibraryError, FromUtf8(e.what())));
  }

  if (inMemory_) {
    bytes_ = std::move(out);
    return;
  }
  // The file is whole or absent: written aside, then renamed.
  QSaveFile file(QString::fromStdU16String(std::u16string(fileName_)));
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(reinterpret_cast<const char*>(out.data()), static_cast<qint64>(out.size())) !=
          static_cast<qint64>(out.size()) ||
      !file.commit()) {
    const QString why = file.errorString();
    throw EPdfError(Format(SPdfWriteError, fileName_, String(reinterpret_cast<const char16_t*>(why.utf16()),
                                              static_cast<size_t>(why.size()))));
  }
}

}  // namespace forms
