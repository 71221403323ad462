// TPrinter: the printers of the machine and the job under way. Its canvas
// draws at the printer's resolution; PageWidth and PageHeight are the
// printable area in device pixels; Handle is a device context whose
// GetDeviceCaps answers the paper (PHYSICALWIDTH/HEIGHT), the printable
// area's offset and LOGPIXELSX/Y, outside a job too. The settings of the
// current printer live in its device mode (GetPrinter gives its handle,
// GlobalLock its bytes): Orientation and Copies read and write it, and a
// job takes the device mode as it is at BeginDoc (paper, orientation,
// copies, collation, colour).
//
// Where printers come from: the system's (CUPS, through Qt), unless a
// virtual printer is configured, by the environment variable
// NORVANE_IMPRIMANTES_VIRTUELLES or else by the registry value
// "ImprimantesVirtuelles" (HKEY_CURRENT_USER\Software\Norvane\Impression):
// printers separated by ';', each "name=paper codes" (the codes separated by
// ',', the first the default paper, 9 (A4) when none), all at 600 DPI. Each
// job of a virtual printer is written to $NORVANE_ROOT/impressions/ as
// "impression-NNNN.pdf" with its journal "impression-NNNN.json" (printer,
// title, state, and per sheet: number, title, copies, collate, paper code,
// paper name, orientation). A configuration with no printer lists none.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/Strings.h"
#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/printing/DevMode.h"

namespace forms {

NV_EXCEPTION_CLASS(EPrinter, Exception);

NV_RESOURCESTRING(SPrinting, u"Impression en cours");
NV_RESOURCESTRING(SNotPrinting, u"L'imprimante n'imprime pas actuellement");
NV_RESOURCESTRING(SPrinterIndexError, u"Indice d'imprimante hors limites");
NV_RESOURCESTRING(SInvalidPrinter, u"L'imprimante sélectionnée n'est pas correcte");
NV_RESOURCESTRING(SNoPrinterAvailable, u"Aucune imprimante n'est disponible");
NV_RESOURCESTRING(SPrinterJobFailed, u"Impossible de lancer l'impression sur « %s » : %s");

NV_ENUM(TPrinterOrientation, poPortrait, poLandscape);

// Memory blocks handed between the printer and its callers by handle (the
// device mode of GetPrinter).
using HGLOBAL = uintptr_t;
inline constexpr unsigned GMEM_MOVEABLE = 0x0002;
inline constexpr unsigned GMEM_ZEROINIT = 0x0040;
inline constexpr unsigned GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
HGLOBAL GlobalAlloc(unsigned flags, size_t bytes);
// The block's address (none for an unknown handle, with ERROR_INVALID_HANDLE).
void* GlobalLock(HGLOBAL memory);
bool GlobalUnlock(HGLOBAL memory);
size_t GlobalSize(HGLOBAL memory);
// 0 when freed; the handle itself for an unknown one.
HGLOBAL GlobalFree(HGLOBAL memory);

namespace printing {
class PrinterBackend;
struct PrinterInfo;
class PrintJob;
}  // namespace printing

class TPrinter {
 public:
  // The printers of the backend the configuration chooses, read now.
  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // "name on port" as the system lists them (a virtual printer: its name).
  const std::vector<String>& Printers() const { return names_; }
  // The current printer (the default one until chosen); -1 when there is none.
  int PrinterIndex() const;
  // -1: the default printer. EPrinter out of range, or while printing.
  void SetPrinterIndex(int index);
  // Reads the printers again (the selection goes back to the default).
  void Refresh();

  TPrinterOrientation Orientation();
  void SetOrientation(TPrinterOrientation orientation);
  int Copies();
  void SetCopies(int copies);
  String Title() const { return title_; }
  void SetTitle(StringView title) { title_ = String(title); }

  // EPrinter: no printer (SNoPrinterAvailable), already printing, or a job
  // the printer refuses.
  void BeginDoc();
  // EPrinter (SNotPrinting) outside a job.
  void NewPage();
  void EndDoc();
  // Drops the job (EPrinter outside one).
  void Abort();
  bool Aborted() const { return aborted_; }
  bool Printing() const { return job_ != nullptr; }
  int PageNumber() const { return pageNumber_; }

  // The printer's canvas: on the job's page while printing, else a
  // measuring context at the printer's resolution (EPrinter without printer).
  TCanvas& Canvas();
  HDC Handle();
  int PageWidth();
  int PageHeight();

  // The current printer's device, driver, port and device-mode handle
  // (valid while this printer object lives).
  void GetPrinter(String& device, String& driver, String& port, HGLOBAL& deviceMode);
  // Chooses the printer named `device` and, when `deviceMode` is not 0,
  // copies that device mode into its own. EPrinter for an unknown device.
  void SetPrinter(StringView device, StringView driver, StringView port, HGLOBAL deviceMode);

  // DeviceCapabilities of the printers of this object.
  int Capabilities(StringView device, int capability, void* output);

 private:
  struct Entry;
  Entry& Current();
  void CheckPrinting(bool printing) const;
  void BindMeasure();
  void Remeasure();
  // After a job's painter ended: the canvas goes back to measuring.
  void EndJob();

  std::unique_ptr<printing::PrinterBackend> backend_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<String> names_;
  int index_ = -1;
  String title_;
  std::unique_ptr<printing::PrintJob> job_;
  bool aborted_ = false;
  int pageNumber_ = 0;
  struct Surface;
  std::unique_ptr<Surface> measure_;
  std::unique_ptr<Surface> jobSurface_;
  // The printer and device mode the measuring surface was made for.
  int measuredIndex_ = -1;
  TDevMode measured_{};
  std::unique_ptr<TCanvas> canvas_;
};

// The program's printer, made on first use.
TPrinter* Printer();
// Replaces it (the caller gives up the new one; answers the old one, which
// the caller then owns).
TPrinter* SetPrinter(TPrinter* printer);

// DeviceCapabilities on the program's printer: DC_PAPERS fills 16-bit paper
// codes, DC_PAPERNAMES 64-character names, DC_PAPERSIZE the sizes (x, y in
// tenths of a millimetre, 32-bit each); answers the count (output may be
// none), -1 for an unknown device or capability.
inline constexpr int DC_PAPERS = 2;
inline constexpr int DC_PAPERSIZE = 3;
inline constexpr int DC_PAPERNAMES = 16;
int DeviceCapabilities(StringView device, StringView port, int capability, void* output, const TDevMode* mode);

}  // namespace forms
