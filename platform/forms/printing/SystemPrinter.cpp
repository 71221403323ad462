// The system's printers (CUPS), through QPrinter: the device mode applied
// to the job (paper, orientation, copies, collation, colour), the page as
// the driver describes it.
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/core/Format.h"
#include "platform/forms/printing/PrinterBackend.h"
#include "platform/forms/printing/Printers.h"

namespace forms::printing {

namespace {

constexpr int kSystemDpi = 600;

String S(const QString& q) { return String(reinterpret_cast<const char16_t*>(q.utf16()), static_cast<size_t>(q.size())); }

// Used both for measuring and for the job itself, so that the page announced outside a job matches
// the one printed with the same device mode.
void Apply(QPrinter& printer, const TDevMode& mode, int dpi) {
  printer.setResolution(dpi);
  // Puts the painter's origin at the corner of the printable area, which is the area CapsOf
  // reports as Width and Height.
  printer.setFullPage(false);
  printer.setPageSize(PageSizeOf(mode));
  printer.setPageOrientation(mode.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
  // A device mode written through its handle may hold 0 or a negative count, which becomes one
  // copy.
  printer.setCopyCount(std::max<int>(1, mode.dmCopies));
  printer.setCollateCopies(mode.dmCollate == DMCOLLATE_TRUE);
  printer.setColorMode(mode.dmColor == DMCOLOR_MONOCHROME ? QPrinter::GrayScale : QPrinter::Color);
}

// Offsets are the distance from the paper's edge to the printable area. With a full width of 4960
// pixels and a printable area starting at 100 and 4760 wide, OffsetX is 100 and Width 4760.
qt::PaintTarget::PageCaps CapsOf(const QPrinter& printer, int dpi) {
  const QPageLayout layout = printer.pageLayout();
  const QRect full = layout.fullRectPixels(dpi);
  const QRect paint = layout.paintRectPixels(dpi);
  qt::PaintTarget::PageCaps page;
  page.PhysicalWidth = full.width();
  page.PhysicalHeight = full.height();
  page.OffsetX = paint.left() - full.left();
  page.OffsetY = paint.top() - full.top();
  page.Width = paint.width();
  page.Height = paint.height();
  return page;
}

// Looks the printer up by name each time; Qt answers a null description when that name no longer
// exists.
QPrinterInfo InfoOf(const PrinterInfo& printer) {
  return QPrinterInfo::printerInfo(QString::fromStdU16String(std::u16string(printer.Name)));
}

class SystemJob : public PrintJob {
 public:
  SystemJob(const PrinterInfo& printer, const TDevMode& mode, StringView title)
      : printer_(InfoOf(printer), QPrinter::HighResolution), dpi_(printer.Dpi) {
    Apply(printer_, mode, dpi_);
    printer_.setDocName(QString::fromStdU16String(std::u16string(title)));
    // Raising in the constructor means Start never hands out a job on an invalid printer.
    if (!printer_.isValid())
      throw EPrinter(Format(SPrinterJobFailed, printer.Name, String(u"imprimante non valide")));
  }

  QPaintDevice* Device() override { return &printer_; }
  qt::PaintTarget::PageCaps Page() override { return CapsOf(printer_, dpi_); }
  void NewPage() override { printer_.newPage(); }
  // Nothing is left to do: QPrinter sends the job when its painter ends, and that comes before
  // Finish.
  void Finish() override {}
  void Abort() override { printer_.abort(); }

 private:
  QPrinter printer_;
  int dpi_;
};

class SystemBackend : public PrinterBackend {
 public:
  std::vector<PrinterInfo> Printers() override {
    std::vector<PrinterInfo> list;
    for (const QPrinterInfo& q : QPrinterInfo::availablePrinters()) {
      PrinterInfo info;
      info.Name = S(q.printerName());
      info.Driver = S(q.makeAndModel());
      info.Dpi = kSystemDpi;
      info.IsDefault = q.isDefault();
      for (const QPageSize& size : q.supportedPageSizes()) {
        const int16_t code = PaperCodeOf(size);
        // Sizes without a paper code are left out, and a code already listed is not repeated; the
        // printer's order is kept.
        if (code != DMPAPER_USER && std::find(info.Papers.begin(), info.Papers.end(), code) == info.Papers.end())
          info.Papers.push_back(code);
      }
      const int16_t preferred = PaperCodeOf(q.defaultPageSize());
      // The printer's own default is used when it has a code, otherwise the first paper offered,
      // and A4 when the list is empty.
      info.DefaultPaper = preferred != DMPAPER_USER ? preferred : info.Papers.empty() ? DMPAPER_A4 : info.Papers.front();
      list.push_back(std::move(info));
    }
    return list;
  }

  qt::PaintTarget::PageCaps PageOf(const PrinterInfo& printer, const TDevMode& mode) override {
    // A temporary QPrinter, used only for its layout: no painter is opened on it, so nothing is
    // printed.
    QPrinter q(InfoOf(printer), QPrinter::HighResolution);
    Apply(q, mode, printer.Dpi);
    return CapsOf(q, printer.Dpi);
  }

  std::unique_ptr<PrintJob> Start(const PrinterInfo& printer, const TDevMode& mode, StringView title) override {
    return std::make_unique<SystemJob>(printer, mode, title);
  }
};

}  // namespace

std::unique_ptr<PrinterBackend> MakeSystemBackend() { return std::make_unique<SystemBackend>(); }

}  // namespace forms::printing
