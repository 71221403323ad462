/*
 * Lists the printers a backend offers, gives each one a device mode in a memory block reached by
 * handle, and runs one job at a time. A single canvas serves the printer object throughout:
 * outside a job it is bound to a measuring surface, and from BeginDoc until EndDoc or Abort to the
 * job's own surface. A job is under way exactly while job_ is set, and the setters refuse to run
 * then. Since callers can write a device mode through its handle, Canvas compares the current
 * bytes with those last measured and rebinds when they differ.
 */
#include "platform/forms/printing/Printers.h"

#include <QImage>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/core/Format.h"
#include "platform/core/WinError.h"
#include "platform/forms/printing/PrinterBackend.h"
#include "platform/forms/qt/CanvasDevice.h"
#include "platform/system/Registry.h"

namespace forms {

// ---------------------------------------------------------------------------
// Memory blocks by handle

namespace {

struct GlobalTable {
  std::mutex lock;
  std::map<HGLOBAL, std::vector<uint8_t>> blocks;
  HGLOBAL next = 0x10000;
};

// Allocated once and never deleted, so handles can still be used while static objects are
// destroyed at exit.
GlobalTable& Globals() {
  static auto* table = new GlobalTable;
  return *table;
}

}  // namespace

HGLOBAL GlobalAlloc(unsigned, size_t bytes) {
  GlobalTable& t = Globals();
  std::lock_guard guard(t.lock);
  // The first handle is 0x10010 and each later one is 0x10 higher, which leaves 0 free to mean "no
  // block".
  const HGLOBAL h = (t.next += 0x10);
  // The flags are ignored: the bytes are zeroed whatever the caller asks.
  t.blocks[h].assign(bytes, 0);
  return h;
}

void* GlobalLock(HGLOBAL memory) {
  GlobalTable& t = Globals();
  std::lock_guard guard(t.lock);
  auto it = t.blocks.find(memory);
  if (it == t.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The address outlives the guard: it holds until the block is freed, because adding other blocks
  // to the map does not move this one. The mutex covers the table, not the bytes.
  return it->second.data();
}

bool GlobalUnlock(HGLOBAL memory) {
  GlobalTable& t = Globals();
  std::lock_guard guard(t.lock);
  // Locks are not counted, so this only tells whether the handle is known and no address becomes
  // invalid.
  return t.blocks.count(memory) != 0;
}

size_t GlobalSize(HGLOBAL memory) {
  GlobalTable& t = Globals();
  std::lock_guard guard(t.lock);
  auto it = t.blocks.find(memory);
  // 0 stands for an unknown handle as well as for an empty block.
  return it == t.blocks.end() ? 0 : it->second.size();
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  GlobalTable& t = Globals();
  std::lock_guard guard(t.lock);
  return t.blocks.erase(memory) ? 0 : memory;
}

// ---------------------------------------------------------------------------
// Papers and the backends' choice

namespace printing {

namespace {
struct PaperPair {
  int16_t code;
  QPageSize::PageSizeId id;
};
constexpr PaperPair kPapers[] = {
    {DMPAPER_LETTER, QPageSize::Letter}, {DMPAPER_LEGAL, QPageSize::Legal}, {DMPAPER_A3, QPageSize::A3},
    {DMPAPER_A4, QPageSize::A4},         {DMPAPER_A5, QPageSize::A5},
};
}  // namespace

// The table is tried first, then the size held by the device mode, then A4. Sizes are in tenths of
// a millimetre, so a width of 2100 becomes 210.0 mm. ExactMatch keeps Qt from replacing a custom
// size with a standard one close to it.
QPageSize PageSizeOf(const TDevMode& mode) {
  for (const PaperPair& p : kPapers)
    if (p.code == mode.dmPaperSize) return QPageSize(p.id);
  int width = 0, length = 0;
  if (DevModePaperSize(mode, width, length))
    return QPageSize(QSizeF(width / 10.0, length / 10.0), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  return QPageSize(QPageSize::A4);
}

int16_t PaperCodeOf(const QPageSize& size) {
  for (const PaperPair& p : kPapers)
    if (p.id == size.id()) return p.code;
  return DMPAPER_USER;
}

// The environment takes precedence over the registry. A variable that is set but empty still
// selects the virtual backend, which then lists no printer.
std::unique_ptr<PrinterBackend> MakeBackend() {
  if (const char* env = std::getenv("NORVANE_IMPRIMANTES_VIRTUELLES"))
    return MakeVirtualBackend(FromUtf8(env));
  String setting;
  if (RegReadString(HKEY_CURRENT_USER, u"Software\\Norvane\\Impression", u"ImprimantesVirtuelles", setting) ==
      ERROR_SUCCESS)
    return MakeVirtualBackend(setting);
  return MakeSystemBackend();
}

}  // namespace printing

// ---------------------------------------------------------------------------
// TPrinter

struct TPrinter::Entry {
  printing::PrinterInfo info;
  // Owned by the entry's printer, which frees it in Refresh and in the destructor.
  HGLOBAL devMode = 0;
  // Looks the block up at each call, so changes made through the handle are seen at once. The
  // handle must still be allocated.
  TDevMode& Mode() const { return *static_cast<TDevMode*>(GlobalLock(devMode)); }
};

// The paint target and context the canvas draws through: a measuring one
// outside a job, the job's page during one.
struct TPrinter::Surface {
  qt::PaintTarget target;
  std::unique_ptr<TCanvas::Device> device;
};

TPrinter::TPrinter() : backend_(printing::MakeBackend()), canvas_(std::make_unique<TCanvas>()) { Refresh(); }

// A job still open is dropped in the order PrintJob requires: Abort while the painter runs, then
// the painter's end, then the job itself.
TPrinter::~TPrinter() {
  if (job_) {
    job_->Abort();
    jobSurface_->target.End();
    job_.reset();
  }
  // The canvas goes before the surfaces, since it may still be bound to a device one of them owns.
  canvas_.reset();
  jobSurface_.reset();
  measure_.reset();
  for (auto& e : entries_) GlobalFree(e->devMode);
}

// Rebuilds every entry with a default device mode, so orientation and copies set earlier are lost.
void TPrinter::Refresh() {
  CheckPrinting(false);
  for (auto& e : entries_) GlobalFree(e->devMode);
  entries_.clear();
  names_.clear();
  for (printing::PrinterInfo& info : backend_->Printers()) {
    auto e = std::make_unique<Entry>();
    e->devMode = GlobalAlloc(GHND, sizeof(TDevMode));
    // The name is read here, before the next line moves info away.
    e->Mode() = DefaultDevMode(info.Name, info.DefaultPaper, info.Dpi);
    e->info = std::move(info);
    names_.push_back(e->info.Port.empty() ? e->info.Name : Format(u"%s sur %s", {e->info.Name, e->info.Port}));
    entries_.push_back(std::move(e));
  }
  // -1 stores "follow the default printer"; PrinterIndex turns it into a real index when asked.
  index_ = -1;
  Remeasure();
}

// Without an explicit choice, the first printer marked as default wins, or the first in the list
// when none is marked.
int TPrinter::PrinterIndex() const {
  if (entries_.empty()) return -1;
  if (index_ >= 0) return index_;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i]->info.IsDefault) return static_cast<int>(i);
  return 0;
}

void TPrinter::SetPrinterIndex(int index) {
  CheckPrinting(false);
  if (index < -1 || index >= static_cast<int>(entries_.size())) throw EPrinter(SPrinterIndexError);
  index_ = index;
  Remeasure();
}

TPrinter::Entry& TPrinter::Current() {
  const int i = PrinterIndex();
  if (i < 0) throw EPrinter(SNoPrinterAvailable);
  return *entries_[static_cast<size_t>(i)];
}

// `printing` is the state the caller needs: CheckPrinting(false) raises SPrinting during a job,
// CheckPrinting(true) raises SNotPrinting outside one.
void TPrinter::CheckPrinting(bool printing) const {
  if (Printing() != printing) throw EPrinter(printing ? SNotPrinting : SPrinting);
}

TPrinterOrientation TPrinter::Orientation() {
  return Current().Mode().dmOrientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait;
}

void TPrinter::SetOrientation(TPrinterOrientation orientation) {
  CheckPrinting(false);
  TDevMode& m = Current().Mode();
  m.dmOrientation = orientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  m.dmFields |= DM_ORIENTATION;
  // Turning the paper changes the page's width and height, so an existing measuring surface is
  // refreshed.
  Remeasure();
}

int TPrinter::Copies() { return Current().Mode().dmCopies; }

void TPrinter::SetCopies(int copies) {
  CheckPrinting(false);
  TDevMode& m = Current().Mode();
  // Out-of-range counts are brought to the nearest limit: 0 gives 1 and 20000 gives 9999.
  m.dmCopies = static_cast<int16_t>(std::clamp(copies, 1, 9999));
  m.dmFields |= DM_COPIES;
}

// Binds the canvas to the measuring surface, brought up to date with the current printer and its
// device mode. Raises EPrinter when there is no printer.
void TPrinter::BindMeasure() {
  Entry& e = Current();
  if (!measure_) {
    // One measuring context for the printer object's life: a handle taken
    // outside a job stays valid, and follows the printer and its device mode.
    measure_ = std::make_unique<Surface>();
    // One pixel is enough because the page's dimensions come from target.Page, not from the image.
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    measure_->target.Image() = image;
    measure_->device = std::make_unique<TCanvas::Device>(&measure_->target, QRect());
  }
  measure_->target.PixelsPerInch = e.info.Dpi;
  measure_->target.Page = backend_->PageOf(e.info, e.Mode());
  measure_->device->area = QRect(0, 0, measure_->target.Page->Width, measure_->target.Page->Height);
  measure_->device->Touch();
  canvas_->BindDevice(measure_->device.get());
  canvas_->Font().SetPixelsPerInch(e.info.Dpi);
  // Remembers what was measured; Canvas compares against these two values to decide whether to
  // bind again.
  measuredIndex_ = PrinterIndex();
  measured_ = e.Mode();
}

// Does nothing until a measuring surface exists, so the constructor binds none and an empty
// printer list raises nothing here.
void TPrinter::Remeasure() {
  if (measure_ && !job_ && PrinterIndex() >= 0) BindMeasure();
}

void TPrinter::BeginDoc() {
  CheckPrinting(false);
  Entry& e = Current();
  // Start may raise; no member has changed yet, so a refused job leaves the printer outside a job.
  std::unique_ptr<printing::PrintJob> job = backend_->Start(e.info, e.Mode(), title_);
  auto s = std::make_unique<Surface>();
  s->target.SetPaintDevice(job->Device());
  s->target.PixelsPerInch = e.info.Dpi;
  s->target.Page = job->Page();
  s->device = std::make_unique<TCanvas::Device>(&s->target, QRect(0, 0, s->target.Page->Width, s->target.Page->Height));
  // The first sheet exists even if nothing is drawn on it.
  s->target.Begin(*s->device);
  canvas_->BindDevice(s->device.get());
  canvas_->Font().SetPixelsPerInch(e.info.Dpi);
  // Moving the pointer does not move the Surface, so the device the canvas was just bound to keeps
  // its address.
  jobSurface_ = std::move(s);
  job_ = std::move(job);
  aborted_ = false;
  pageNumber_ = 1;
}

void TPrinter::NewPage() {
  CheckPrinting(true);
  job_->NewPage();
  ++pageNumber_;
}

// The painter ends before the job is freed because it paints on a device the job owns, and the
// canvas is unbound before its surface goes.
void TPrinter::EndJob() {
  jobSurface_->target.End();
  canvas_->BindDevice(nullptr);
  jobSurface_.reset();
  job_.reset();
  if (measure_) BindMeasure();
}

void TPrinter::EndDoc() {
  CheckPrinting(true);
  // The painter ends (the last sheet is complete), the canvas measures again, then the job goes out.
  std::unique_ptr<printing::PrintJob> job = std::move(job_);
  jobSurface_->target.End();
  canvas_->BindDevice(nullptr);
  jobSurface_.reset();
  if (measure_) BindMeasure();
  // Finish may raise. By now job_ is empty and the canvas has left the job, so another BeginDoc is
  // possible, and the local pointer frees the failed job.
  job->Finish();
}

void TPrinter::Abort() {
  CheckPrinting(true);
  // Must come before EndJob, which ends the painter. aborted_ then stays true until the next
  // BeginDoc.
  job_->Abort();
  aborted_ = true;
  EndJob();
}

TCanvas& TPrinter::Canvas() {
  // Outside a job the page follows the device mode, which callers may change through its handle.
  if (!job_ && (!measure_ || measuredIndex_ != PrinterIndex() ||
                std::memcmp(&measured_, &Current().Mode(), sizeof(TDevMode)) != 0))
    BindMeasure();
  return *canvas_;
}

HDC TPrinter::Handle() { return Canvas().Handle(); }

int TPrinter::PageWidth() {
  // Called for its effect: outside a job it makes or refreshes measure_, which the next line
  // reads.
  Canvas();
  return (job_ ? jobSurface_ : measure_)->target.Page->Width;
}

int TPrinter::PageHeight() {
  Canvas();
  return (job_ ? jobSurface_ : measure_)->target.Page->Height;
}

void TPrinter::GetPrinter(String& device, String& driver, String& port, HGLOBAL& deviceMode) {
  Entry& e = Current();
  device = e.info.Name;
  driver = e.info.Driver;
  port = e.info.Port;
  // This is the entry's own block, not a copy: writing to it changes the printer's settings, and
  // this object remains the one to free it.
  deviceMode = e.devMode;
}

// Only the name selects the printer; driver and port are ignored.
void TPrinter::SetPrinter(StringView device, StringView, StringView, HGLOBAL deviceMode) {
  CheckPrinting(false);
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.info.Name != device) continue;
    // Passing back the handle GetPrinter gave needs no copy, as its changes are already in place.
    if (deviceMode && deviceMode != e.devMode) {
      const void* source = GlobalLock(deviceMode);
      // A shorter block would be read past its end. A longer one is accepted, and only its first
      // sizeof(TDevMode) bytes are copied.
      if (!source || GlobalSize(deviceMode) < sizeof(TDevMode)) throw EPrinter(SInvalidPrinter);
      std::memcpy(&e.Mode(), source, sizeof(TDevMode));
      GlobalUnlock(deviceMode);
    }
    index_ = static_cast<int>(i);
    Remeasure();
    return;
  }
  throw EPrinter(SInvalidPrinter);
}

// The three queries walk the papers in the same order, so index i means the same paper in each.
// Callers ask with no output to get the count, then pass a buffer large enough for that many
// items.
int TPrinter::Capabilities(StringView device, int capability, void* output) {
  const Entry* found = nullptr;
  for (const auto& e : entries_)
    if (e->info.Name == device) found = e.get();
  if (!found) return -1;
  const std::vector<int16_t>& papers = found->info.Papers;
  switch (capability) {
    case DC_PAPERS:
      if (output) std::memcpy(output, papers.data(), papers.size() * sizeof(int16_t));
      return static_cast<int>(papers.size());
    case DC_PAPERNAMES:
      if (output) {
        auto* names = static_cast<char16_t*>(output);
        for (size_t i = 0; i < papers.size(); ++i) {
          char16_t* slot = names + i * 64;
          std::memset(slot, 0, 64 * sizeof(char16_t));
          const TPaperFormat* f = PaperFormatOf(papers[i]);
          const std::u16string_view name = f ? f->Name : u"Personnalisé";
          // At most 63 characters go into the zeroed slot of 64, so each name ends with a null.
          std::copy_n(name.data(), std::min<size_t>(name.size(), 63), slot);
        }
      }
      return static_cast<int>(papers.size());
    case DC_PAPERSIZE:
      if (output) {
        auto* sizes = static_cast<int32_t*>(output);
        for (size_t i = 0; i < papers.size(); ++i) {
          const TPaperFormat* f = PaperFormatOf(papers[i]);
          // Paper i takes places 2i and 2i + 1, so the second paper fills sizes[2] and sizes[3]. A
          // code without a known format gives 0 by 0.
          sizes[2 * i] = f ? f->Width : 0;
          sizes[2 * i + 1] = f ? f->Length : 0;
        }
      }
      return static_cast<int>(papers.size());
    default: return -1;
  }
}

// ---------------------------------------------------------------------------
// The program's printer

namespace {
// The holder is never destroyed, so the printer it contains is not torn down among the static
// objects at exit.
std::unique_ptr<TPrinter>& ProgramPrinter() {
  static auto* printer = new std::unique_ptr<TPrinter>;
  return *printer;
}
}  // namespace

TPrinter* Printer() {
  auto& p = ProgramPrinter();
  if (!p) p = std::make_unique<TPrinter>();
  return p.get();
}

TPrinter* SetPrinter(TPrinter* printer) {
  auto& p = ProgramPrinter();
  // release gives up the old printer without deleting it, so that reset does not destroy what the
  // caller receives. After a null printer, the next call to Printer makes a new one.
  TPrinter* old = p.release();
  p.reset(printer);
  return old;
}

int DeviceCapabilities(StringView device, StringView, int capability, void* output, const TDevMode*) {
  return Printer()->Capabilities(device, capability, output);
}

}  // namespace forms
