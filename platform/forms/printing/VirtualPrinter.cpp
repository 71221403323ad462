// The virtual printer: printers described by the configuration, each job a
// PDF file and a journal of its sheets under $NORVANE_ROOT/impressions/, so
// that what a job printed is a file a test reads.
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfWriter>
#include <QSaveFile>
#include <filesystem>

#include "platform/core/Format.h"
#include "platform/forms/printing/PrinterBackend.h"
#include "platform/forms/printing/Printers.h"
#include "platform/system/SettingsRoot.h"

namespace forms::printing {

namespace {

constexpr int kVirtualDpi = 600;

// Strips every character up to and including the space, so tabs and line ends go too. Text made
// only of these gives an empty string.
String Trimmed(StringView s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= u' ') ++b;
  while (e > b && s[e - 1] <= u' ') --e;
  return String(s.substr(b, e - b));
}

// Empty parts are kept: "a;;b" gives "a", "" and "b", and an empty text gives one empty part. The
// views point into `s`, which must outlive them.
std::vector<StringView> Split(StringView s, char16_t separator) {
  std::vector<StringView> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = s.find(separator, start);
    parts.push_back(s.substr(start, at == StringView::npos ? StringView::npos : at - start));
    if (at == StringView::npos) break;
    start = at + 1;
  }
  return parts;
}

// A paper code of the description, or 0 when it is not a number the table knows.
int16_t PaperCode(StringView text) {
  const String t = Trimmed(text);
  // Five digits at most keep the sum below well within an int.
  if (t.empty() || t.size() > 5) return 0;
  int v = 0;
  for (char16_t c : t) {
    if (c < u'0' || c > u'9') return 0;
    v = v * 10 + (c - u'0');
  }
  const int16_t code = static_cast<int16_t>(v);
  return PaperFormatOf(code) ? code : 0;
}

qt::PaintTarget::PageCaps FullPage(const TDevMode& mode, int dpi) {
  // Starts as A4 in tenths of a millimetre, for a device mode whose size cannot be found.
  int width = 2100, length = 2970;
  DevModePaperSize(mode, width, length);
  if (mode.dmOrientation == DMORIENT_LANDSCAPE) std::swap(width, length);
  qt::PaintTarget::PageCaps page;
  // An inch is 254 tenths of a millimetre: at 600 DPI a width of 2100 is 2100 * 600 / 254, about
  // 4960.6, which MulDiv turns into whole pixels. The page has no margins, so the printable size
  // equals the paper.
  page.PhysicalWidth = page.Width = MulDiv(width, dpi, 254);
  page.PhysicalHeight = page.Height = MulDiv(length, dpi, 254);
  return page;
}

QString Q(StringView s) { return QString::fromStdU16String(std::u16string(s)); }

// Paints into a ".part" file that takes its final name only in Finish. A job freed before that
// removes the partial file and leaves a journal marked as cancelled.
class VirtualJob : public PrintJob {
 public:
  VirtualJob(const PrinterInfo& printer, const TDevMode& mode, StringView title)
      : printer_(printer), mode_(mode), title_(title) {
    const std::filesystem::path folder = SettingsRoot() / "impressions";
    if (EnsureFolder(folder) != ERROR_SUCCESS)
      throw EPrinter(Format(SPrinterJobFailed, printer.Name, SysErrorMessage(GetLastError())));
    std::filesystem::path base;
    // Takes the first number for which none of the three files exists. With 0001.pdf and 0002.json
    // present, the job becomes 0003. A cancelled job leaves only its journal, which still keeps
    // its number from being used again, and ".part" covers a job being written.
    for (int n = 1;; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "impression-%04d", n);
      base = folder / name;
      std::error_code ec;
      if (!std::filesystem::exists(base.string() + ".pdf", ec) && !std::filesystem::exists(base.string() + ".json", ec) &&
          !std::filesystem::exists(base.string() + ".pdf.part", ec))
        break;
    }
    pdf_ = QString::fromStdString(base.string() + ".pdf");
    journal_ = QString::fromStdString(base.string() + ".json");
    writer_ = std::make_unique<QPdfWriter>(pdf_ + ".part");
    writer_->setResolution(printer.Dpi);
    writer_->setPageSize(PageSizeOf(mode));
    writer_->setPageOrientation(mode.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
    // Without this the writer's printable area would be smaller than the full page FullPage
    // announces.
    writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
    writer_->setTitle(Q(title));
    writer_->setCreator(QStringLiteral("Norvane"));
    // The first sheet is recorded at once, since NewPage is called only for the ones after it.
    AddSheet();
  }

  ~VirtualJob() override {
    // Also reached when Finish raised, because finished_ is set only after the rename succeeds.
    if (!finished_) {
      // The writer is freed first so that it has let go of the file about to be removed.
      writer_.reset();
      QFile::remove(pdf_ + ".part");
      WriteJournal(QStringLiteral("annulee"));
    }
  }

  QPaintDevice* Device() override { return writer_.get(); }
  qt::PaintTarget::PageCaps Page() override { return FullPage(mode_, printer_.Dpi); }

  void NewPage() override {
    writer_->newPage();
    AddSheet();
  }

  void Finish() override {
    // Freeing the writer closes the file before it is renamed. The painter must have ended by now,
    // as it paints on this writer.
    writer_.reset();
    // QFile::rename does not overwrite, so a file that has since taken the name is removed first.
    QFile::remove(pdf_);
    if (!QFile::rename(pdf_ + ".part", pdf_))
      throw EPrinter(Format(SPrinterJobFailed, printer_.Name, String(u"fichier non écrit")));
    // Set before the journal is written, because WriteJournal names the PDF only for a finished
    // job.
    finished_ = true;
    WriteJournal(QStringLiteral("imprimee"));
  }

  // The painter is still using the writer at this point, so the clean-up waits for the destructor.
  void Abort() override {}

 private:
  void AddSheet() {
    const TPaperFormat* paper = PaperFormatOf(mode_.dmPaperSize);
    QJsonObject sheet;
    // Counted before the sheet is appended, so the first one is number 1.
    sheet[QStringLiteral("numero")] = static_cast<int>(sheets_.size()) + 1;
    sheet[QStringLiteral("titre")] = Q(title_);
    sheet[QStringLiteral("copies")] = mode_.dmCopies;
    sheet[QStringLiteral("assemblees")] = mode_.dmCollate == DMCOLLATE_TRUE;
    sheet[QStringLiteral("papier")] = mode_.dmPaperSize;
    sheet[QStringLiteral("nomPapier")] = paper ? Q(paper->Name) : QStringLiteral("Personnalisé");
    sheet[QStringLiteral("orientation")] = mode_.dmOrientation == DMORIENT_LANDSCAPE ? QStringLiteral("paysage") : QStringLiteral("portrait");
    // Anything other than monochrome is recorded as colour.
    sheet[QStringLiteral("couleur")] = mode_.dmColor != DMCOLOR_MONOCHROME;
    sheets_.append(sheet);
  }

  void WriteJournal(const QString& state) {
    QJsonObject journal;
    journal[QStringLiteral("imprimante")] = Q(printer_.Name);
    journal[QStringLiteral("titre")] = Q(title_);
    journal[QStringLiteral("etat")] = state;
    journal[QStringLiteral("fichier")] = finished_ ? QFileInfo(pdf_).fileName() : QString();
    journal[QStringLiteral("feuilles")] = sheets_;
    // A journal is whole or absent: written aside, then renamed.
    QSaveFile file(journal_);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(QJsonDocument(journal).toJson());
      file.commit();
    }
  }

  // Copies, like the device mode and the title: settings changed during the job do not reach its
  // later sheets or its journal.
  PrinterInfo printer_;
  TDevMode mode_;
  String title_;
  QString pdf_, journal_;
  std::unique_ptr<QPdfWriter> writer_;
  QJsonArray sheets_;
  bool finished_ = false;
};

class VirtualBackend : public PrinterBackend {
 public:
  // For "Bureau=9;;Accueil=x", Bureau gets A4 and is the default, the empty entry is skipped, and
  // Accueil falls back to A4 because "x" is not a code.
  explicit VirtualBackend(StringView description) {
    for (StringView entry : Split(description, u';')) {
      const size_t eq = entry.find(u'=');
      PrinterInfo info;
      // Without '=', eq is npos and the whole entry is the name.
      info.Name = Trimmed(entry.substr(0, eq));
      if (info.Name.empty()) continue;
      info.Driver = u"Norvane virtuelle";
      info.Dpi = kVirtualDpi;
      if (eq != StringView::npos)
        for (StringView code : Split(entry.substr(eq + 1), u','))
          if (const int16_t c = PaperCode(code)) info.Papers.push_back(c);
      if (info.Papers.empty()) info.Papers.push_back(DMPAPER_A4);
      info.DefaultPaper = info.Papers.front();
      // True only while the list is empty, so the first printer kept is the default.
      info.IsDefault = printers_.empty();
      printers_.push_back(std::move(info));
    }
  }

  // The list is fixed at construction, so refreshing the printers does not read the configuration
  // again.
  std::vector<PrinterInfo> Printers() override { return printers_; }

  qt::PaintTarget::PageCaps PageOf(const PrinterInfo& printer, const TDevMode& mode) override {
    return FullPage(mode, printer.Dpi);
  }

  std::unique_ptr<PrintJob> Start(const PrinterInfo& printer, const TDevMode& mode, StringView title) override {
    return std::make_unique<VirtualJob>(printer, mode, title);
  }

 private:
  std::vector<PrinterInfo> printers_;
};

}  // namespace

std::unique_ptr<PrinterBackend> MakeVirtualBackend(StringView description) {
  return std::make_unique<VirtualBackend>(description);
}

}  // namespace forms::printing
