#include "platform/forms/printing/PdfDocument.h"

#include <QDir>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <ctime>
#include "platform/forms/printing/Qpdf.h"
#include <cstdlib>
#include <mutex>
#include <random>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/core/Format.h"
#include "platform/forms/graphics/Metafile.h"
#include "platform/forms/qt/CanvasDevice.h"

namespace forms {

struct TPdfDocument::Job {
  // The document as the writer makes it goes to a temporary file, mapped
  // for the final pass, rather than to a growing buffer: a document's pages
  // are not held in memory while it is written, however many they are.
  QTemporaryFile file{QDir::tempPath() + QStringLiteral("/norvane-pdf-XXXXXX")};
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
String QtText(const QString& text) {
  return String(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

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

// A qpdf session through its C interface (its C++ headers do not build with
// every compiler of the project), errors turned into EPdfError.
class QpdfSession {
 public:
  QpdfSession() : q_(Ouvrir()) {
    nv::qpdf::qpdf_set_suppress_warnings(q_, QPDF_TRUE);
    nv::qpdf::qpdf_silence_errors(q_);
  }
  ~QpdfSession() { nv::qpdf::qpdf_cleanup(&q_); }
  QpdfSession(const QpdfSession&) = delete;
  QpdfSession& operator=(const QpdfSession&) = delete;

  qpdf_data operator*() const { return q_; }
  static qpdf_data Ouvrir() {
    if (!nv::qpdf::Fonctions()) throw EPdfError(Format(SPdfLibraryError, FromUtf8(nv::qpdf::ErreurChargement())));
    return nv::qpdf::qpdf_init();
  }
  // Raises the library's error, if one is waiting.
  void Check() {
    if (!nv::qpdf::qpdf_has_error(q_)) return;
    const qpdf_error e = nv::qpdf::qpdf_get_error(q_);
    throw EPdfError(Format(SPdfLibraryError, FromUtf8(nv::qpdf::qpdf_get_error_full_text(q_, e))));
  }

 private:
  qpdf_data q_;
};

// Every stream rewritten as hexadecimal text over its own filters.
void HexEncodeStreams(QpdfSession& s) {
  qpdf_data q = *s;
  const int size = nv::qpdf::qpdf_oh_get_int_value_as_int(q, nv::qpdf::qpdf_oh_get_key(q, nv::qpdf::qpdf_get_trailer(q), "/Size"));
  for (int id = 1; id < size; ++id) {
    const qpdf_oh object = nv::qpdf::qpdf_get_object_by_id(q, id, 0);
    if (!nv::qpdf::qpdf_oh_is_stream(q, object)) {
      nv::qpdf::qpdf_oh_release(q, object);
      continue;
    }
    const qpdf_oh dict = nv::qpdf::qpdf_oh_get_dict(q, object);
    if (nv::qpdf::qpdf_oh_is_name_and_equals(q, nv::qpdf::qpdf_oh_get_key(q, dict, "/Type"), "/XRef")) continue;
    const qpdf_oh filter = nv::qpdf::qpdf_oh_get_key(q, dict, "/Filter");
    const qpdf_oh parms = nv::qpdf::qpdf_oh_get_key(q, dict, "/DecodeParms");
    const qpdf_oh filters = nv::qpdf::qpdf_oh_new_array(q);
    const qpdf_oh decodeParms = nv::qpdf::qpdf_oh_new_array(q);
    nv::qpdf::qpdf_oh_append_item(q, filters, nv::qpdf::qpdf_oh_new_name(q, "/ASCIIHexDecode"));
    nv::qpdf::qpdf_oh_append_item(q, decodeParms, nv::qpdf::qpdf_oh_new_null(q));
    bool anyParms = false;
    if (nv::qpdf::qpdf_oh_is_name(q, filter)) {
      nv::qpdf::qpdf_oh_append_item(q, filters, filter);
      anyParms = nv::qpdf::qpdf_oh_is_dictionary(q, parms);
      nv::qpdf::qpdf_oh_append_item(q, decodeParms, anyParms ? parms : nv::qpdf::qpdf_oh_new_null(q));
    } else if (nv::qpdf::qpdf_oh_is_array(q, filter)) {
      const int n = nv::qpdf::qpdf_oh_get_array_n_items(q, filter);
      for (int i = 0; i < n; ++i) {
        nv::qpdf::qpdf_oh_append_item(q, filters, nv::qpdf::qpdf_oh_get_array_item(q, filter, i));
        const qpdf_oh p = nv::qpdf::qpdf_oh_is_array(q, parms) && i < nv::qpdf::qpdf_oh_get_array_n_items(q, parms)
                              ? nv::qpdf::qpdf_oh_get_array_item(q, parms, i)
                              : nv::qpdf::qpdf_oh_new_null(q);
        anyParms = anyParms || !nv::qpdf::qpdf_oh_is_null(q, p);
        nv::qpdf::qpdf_oh_append_item(q, decodeParms, p);
      }
    }
    unsigned char* raw = nullptr;
    size_t length = 0;
    nv::qpdf::qpdf_oh_get_stream_data(q, object, qpdf_dl_none, nullptr, &raw, &length);
    s.Check();
    const std::string hex = HexOf(raw, length);
    std::free(raw);
    nv::qpdf::qpdf_oh_replace_stream_data(q, object, reinterpret_cast<const unsigned char*>(hex.data()), hex.size(), filters,
                                anyParms ? decodeParms : nv::qpdf::qpdf_oh_new_null(q));
    s.Check();
    nv::qpdf::qpdf_oh_release_all(q);
  }
}

// Qt's PDF writer compresses each page's content through two buffers of
// 16 MiB, taken and given back page after page. Under glibc's sliding
// thresholds they come from the top of the heap and, as soon as a few more
// kilobytes lie free there, giving them back returns the top to the system:
// the next page faults the same memory in again, about 45 faults a page and
// a fifth of a report's time. Fixed thresholds keep blocks up to 32 MiB in
// the heap and give its top back past 64 MiB free only (glibc's own limits,
// which its sliding thresholds reach after one block of 32 MiB); the pages
// never touched stay unbacked.
void KeepPageBuffers() {
#ifdef __GLIBC__
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
  });
#endif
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
  KeepPageBuffers();
  auto job = std::make_unique<Job>();
  char16_t refused = 0;
  if (!SansProtection && !Latin1Of(UserPassword, job->userPassword, refused))
    throw EPdfError(Format(SPdfPasswordNotLatin1, String(1, refused)));
  job->created = CreationDate.Value != 0 ? CreationDate : Now();
  if (!job->file.open()) throw EPdfError(Format(SPdfTemporaryFileError, QtText(job->file.errorString())));
  job->writer = std::make_unique<QPdfWriter>(&job->file);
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

void TPdfDocument::StartPage(const TMetafile& page, double widthPoints, double heightPoints, TRect play) {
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
  page.Play(j.canvas, play.IsEmpty() ? TRect{0, 0, w, h} : play);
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

void TPdfDocument::AddPageAtOwnScale(const TMetafile& page, double widthPoints, double heightPoints) {
  const int ppi = page.PixelsPerInch() > 0 ? page.PixelsPerInch() : Resolution;
  StartPage(page, widthPoints, heightPoints,
            TRect{0, 0, MulDiv(page.Width(), Resolution, ppi), MulDiv(page.Height(), Resolution, ppi)});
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
  const qint64 size = job->file.size();
  const uchar* written = job->file.flush() && size > 0 ? job->file.map(0, size) : nullptr;
  if (!written) throw EPdfError(Format(SPdfTemporaryFileError, QtText(job->file.errorString())));

  std::vector<uint8_t> out;
  {
    QpdfSession s;
    qpdf_data q = *s;
    nv::qpdf::qpdf_read_memory(q, "document", reinterpret_cast<const char*>(written), static_cast<unsigned long long>(size), "");
    s.Check();
    const qpdf_oh trailer = nv::qpdf::qpdf_get_trailer(q);
    qpdf_oh info = nv::qpdf::qpdf_oh_get_key(q, trailer, "/Info");
    if (!nv::qpdf::qpdf_oh_is_dictionary(q, info)) {
      info = nv::qpdf::qpdf_make_indirect_object(q, nv::qpdf::qpdf_oh_new_dictionary(q));
      nv::qpdf::qpdf_oh_replace_key(q, trailer, "/Info", info);
    }
    auto text = [&](const char* key, StringView value) {
      nv::qpdf::qpdf_oh_replace_key(q, info, key, nv::qpdf::qpdf_oh_new_unicode_string(q, ToUtf8(value).c_str()));
    };
    text("/Producer", Producer);
    text("/Author", Author);
    if (!Title.empty()) text("/Title", Title);
    if (!Subject.empty()) text("/Subject", Subject);
    text("/Creator", u"Norvane");
    nv::qpdf::qpdf_oh_replace_key(q, info, "/CreationDate", nv::qpdf::qpdf_oh_new_string(q, PdfDate(job->created).c_str()));
    // The information dictionary is the document's description: the writer's
    // own XMP packet (its producer, a random document id) goes.
    nv::qpdf::qpdf_oh_remove_key(q, nv::qpdf::qpdf_get_root(q), "/Metadata");
    s.Check();
    if (HexEncodeStreams) ::forms::HexEncodeStreams(s);

    nv::qpdf::qpdf_init_write_memory(q);
    s.Check();
    if (HexEncodeStreams) {
      // The streams stay as rewritten.
      nv::qpdf::qpdf_set_compress_streams(q, QPDF_FALSE);
      nv::qpdf::qpdf_set_decode_level(q, qpdf_dl_none);
    }
    if (!SansProtection) {
      const std::string owner = ToUtf8(RandomOwnerPassword());
      nv::qpdf::qpdf_set_r4_encryption_parameters_insecure(q, job->userPassword.c_str(), owner.c_str(),
                                                 /*accessibility*/ QPDF_TRUE, /*extract*/ QPDF_FALSE,
                                                 /*assemble*/ QPDF_FALSE, /*annotate and forms*/ QPDF_FALSE,
                                                 /*form filling*/ QPDF_FALSE, /*modify other*/ QPDF_FALSE,
                                                 ImpressionAutorisee ? qpdf_r3p_full : qpdf_r3p_none,
                                                 /*encrypt metadata*/ QPDF_TRUE, /*AES*/ QPDF_TRUE);
    }
    nv::qpdf::qpdf_write(q);
    s.Check();
    const unsigned char* result = nv::qpdf::qpdf_get_buffer(q);
    out.assign(result, result + nv::qpdf::qpdf_get_buffer_length(q));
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
    throw EPdfError(Format(SPdfWriteError, fileName_, QtText(file.errorString())));
  }
}

}  // namespace forms
