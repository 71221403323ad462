// The layer's side of printers (Qt types allowed, like qt/): where the
// printers come from and how a job reaches paper. Two backends: the
// system's printers through QPrinter (CUPS), and the virtual printer that
// writes each job to a PDF file and a journal of its sheets, chosen by a
// setting or the environment (see Printers.h).
#pragma once

#include <QPageSize>
#include <QPaintDevice>
#include <memory>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/forms/printing/DevMode.h"
#include "platform/forms/qt/CanvasDevice.h"

namespace forms::printing {

struct PrinterInfo {
  String Name;
  String Driver;
  String Port;
  // Paper codes offered, in the printer's order.
  std::vector<int16_t> Papers;
  int16_t DefaultPaper = DMPAPER_A4;
  int Dpi = 600;
  bool IsDefault = false;
};

// A job under way: the device its pages are painted on.
class PrintJob {
 public:
  virtual ~PrintJob() = default;
  virtual QPaintDevice* Device() = 0;
  // The page as GetDeviceCaps reports it, in device pixels.
  virtual qt::PaintTarget::PageCaps Page() = 0;
  // Ends the current sheet, starts the next.
  virtual void NewPage() = 0;
  // After the painter ended: the job goes to the printer.
  virtual void Finish() = 0;
  // While the painter still runs: nothing is printed (the job is dropped
  // once the painter ended and the job is freed).
  virtual void Abort() = 0;
};

class PrinterBackend {
 public:
  virtual ~PrinterBackend() = default;
  virtual std::vector<PrinterInfo> Printers() = 0;
  // The page a job with this device mode would have (GetDeviceCaps outside a job).
  virtual qt::PaintTarget::PageCaps PageOf(const PrinterInfo& printer, const TDevMode& mode) = 0;
  // Raises EPrinter when the job cannot start.
  virtual std::unique_ptr<PrintJob> Start(const PrinterInfo& printer, const TDevMode& mode, StringView title) = 0;
};

// The backend the setting or the environment chooses.
std::unique_ptr<PrinterBackend> MakeBackend();
std::unique_ptr<PrinterBackend> MakeSystemBackend();
// The virtual printers described by `description` (see Printers.h).
std::unique_ptr<PrinterBackend> MakeVirtualBackend(StringView description);

// QPageSize of a paper code (a user paper from the device mode's own size).
QPageSize PageSizeOf(const TDevMode& mode);
// The paper code of a QPageSize (DMPAPER_USER for one the table lacks).
int16_t PaperCodeOf(const QPageSize& size);

}  // namespace forms::printing
