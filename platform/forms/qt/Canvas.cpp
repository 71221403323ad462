// The canvas over QPainter, with the system's geometry (see graphics/Canvas.h):
// aliased drawing, exclusive right and bottom edges, lines without their end
// point, text placed by the top of its cell, and device contexts with their
// own origin, clip, transform and saved states.
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QtMath>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/graphics/Graphic.h"
#include "platform/forms/qt/CanvasDevice.h"
#include "platform/forms/qt/FontMapper.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/forms/qt/Raster.h"

namespace forms {

// ---------------------------------------------------------------------------
// Device contexts and their handles

namespace {

// Source of context versions, shared by the whole process. Touch takes a fresh number from it, so
// two contexts cannot carry the same version and PaintTarget::Begin can tell a stale painter setup
// by comparing numbers.
std::atomic<uint64_t> g_stateVersion{0};
// Counted up before use, so the first context gets 0x1001. Numbers of dead contexts are not handed
// out again, and 0 is what TCanvas::Handle returns when there is no context.
HDC g_nextDc = 0x1000;

// The table is allocated once and not freed, so a context destroyed late, by a static object at
// exit, can still remove itself from it.
std::unordered_map<HDC, TCanvas::Device*>& DeviceTable() {
  static auto* table = new std::unordered_map<HDC, TCanvas::Device*>;
  return *table;
}

}  // namespace

// Registers the context under a new handle and with its target, which may be none. The Touch at
// the end gives it a version of its own, so the painter is set up for it on first use.
TCanvas::Device::Device(qt::PaintTarget* t, const QRect& a) : target(t), area(a) {
  hdc = ++g_nextDc;
  DeviceTable()[hdc] = this;
  if (target) target->Attach(this);
  Touch();
}

TCanvas::Device::~Device() {
  // A canvas still bound to this context (a handle's canvas, kept until the
  // next lookup forgets it) must not reach it any more once it is gone.
  if (canvas && canvas->device_ == this) canvas->device_ = nullptr;
  // From here DeviceOf gives none for this handle, which is also how CanvasOf recognises the
  // canvases it may forget.
  DeviceTable().erase(hdc);
  // The target keeps plain pointers to its contexts. Without this, PaintTarget's destructor or
  // Resized would write through a dead one.
  if (target) target->Detach(this);
}

// To be called after a change to the origin, clip or world transform. PaintTarget::Begin compares
// versions and not the state itself, so a change without a Touch would leave the shared painter
// with the old settings.
void TCanvas::Device::Touch() { version = ++g_stateVersion; }

// A whole-image context follows the image's present size; the others keep the area they were
// created with.
QRect TCanvas::Device::Area() const { return wholeImage && target ? target->Image().rect() : area; }

// In device coordinates. The stored clip may reach beyond the area (SelectClipRect does not trim
// it), so it is cut here at each use.
QRegion TCanvas::Device::EffectiveClip() const {
  const QRect a = Area();
  if (!state.clip) return QRegion(a);
  return state.clip->intersected(a);
}

// With Qt's row vectors the left factor applies first: the world transform, then the origin in
// device pixels. With a scale of 2 and an origin of 10, a logical x of 3 becomes 6 and then 16.
QTransform TCanvas::Device::Transform() const {
  const QTransform origin = QTransform::fromTranslate(state.origin.x(), state.origin.y());
  return state.hasWorld ? state.world * origin : origin;
}

// The painter belongs to the target and is shared by its contexts. Get it anew for each operation,
// since drawing through another context sets it up for that one.
QPainter* TCanvas::Device::Painter() { return target ? &target->Begin(*this) : nullptr; }

// Tells the target's listener which device pixels may have changed. Contexts of a running paint
// tell nothing, as EndPaint copies their pixels. The rectangle is cut to the area but not to the
// clip, so it may be larger than what really changed.
void TCanvas::Device::Drawn(const QRect& deviceRect) {
  if (inPaint || !target || !target->OnDrawn) return;
  const QRect r = deviceRect.intersected(Area());
  if (!r.isEmpty()) target->OnDrawn(r);
}

namespace qt {

// The painter has to end before the image it draws on goes. The contexts outlive the target and
// are left without one, which RequireDevice checks before anything is drawn.
PaintTarget::~PaintTarget() {
  End();
  for (TCanvas::Device* d : devices_) d->target = nullptr;
}

// Forgetting the applied context makes the next Begin set the painter up again, even if a new
// context happens to get the same address.
void PaintTarget::Detach(TCanvas::Device* dc) {
  std::erase(devices_, dc);
  if (applied_ == dc) applied_ = nullptr;
}

// Cuts the contexts off this target, except those of a paint in progress, which still have to
// finish on it. A canvas that owns one of the cut contexts makes a new one at its next
// RequireDevice.
void PaintTarget::DetachContexts() {
  std::vector<TCanvas::Device*> keep;
  for (TCanvas::Device* d : devices_) {
    if (d->inPaint)
      keep.push_back(d);
    else
      d->target = nullptr;
  }
  devices_ = std::move(keep);
  applied_ = nullptr;
}

// The open painter still refers to the image as it was, so it is ended. The contexts are touched
// because the area, and so the clip, of a whole-image context follows the image's size.
void PaintTarget::Resized() {
  End();
  for (TCanvas::Device* d : devices_) d->Touch();
}

void PaintTarget::End() {
  if (painter_.isActive()) painter_.end();
  applied_ = nullptr;
}

// Opens the painter on first use and leaves it open between operations. Origin, clip and transform
// are set again only when another context or a new version comes. Nothing here resets the
// composition mode, opacity or render hints, so a drawing method that changes one must put it back
// before it returns.
QPainter& PaintTarget::Begin(TCanvas::Device& dc) {
  if (!painter_.isActive()) {
    painter_.begin(paintDevice_ ? paintDevice_ : static_cast<QPaintDevice*>(&image_));
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A painter just begun has default settings, so what was applied to the previous one no longer
    // counts.
    applied_ = nullptr;
  }
  if (applied_ != &dc || appliedVersion_ != dc.version) {
    // The painter reads a clip in its current coordinates, while ours is in device pixels. The
    // transform is therefore cleared before the clip is set; otherwise an origin of (10, 10) would
    // shift the clip by ten pixels too.
    painter_.setTransform(QTransform());
    const QRegion clip = dc.EffectiveClip();
    if (clip.rectCount() <= 1)
      painter_.setClipRect(clip.boundingRect());
    else
      painter_.setClipRegion(clip);
    painter_.setTransform(dc.Transform());
    // Hatches line up with the device's pixels, whatever the origin.
    painter_.setBrushOrigin(-dc.state.origin);
    applied_ = &dc;
    appliedVersion_ = dc.version;
  }
  return painter_;
}

// Gives none for 0, for an unknown handle and for that of a context already destroyed.
TCanvas::Device* DeviceOf(HDC dc) {
  auto it = DeviceTable().find(dc);
  return it == DeviceTable().end() ? nullptr : it->second;
}

namespace {
// Canvases made for contexts that no canvas drew on yet (GetDC then DrawText, say).
std::unordered_map<HDC, std::unique_ptr<TCanvas>>& HandleCanvases() {
  static auto* table = new std::unordered_map<HDC, std::unique_ptr<TCanvas>>;
  return *table;
}
}  // namespace

// The canvas to draw with when only a handle is known. A canvas bound to the context comes first,
// so its pen, brush and font are used; failing that, one is made and kept in the table, which owns
// it.
TCanvas* CanvasOf(HDC dc) {
  TCanvas::Device* d = DeviceOf(dc);
  if (!d) return nullptr;
  if (d->canvas) return d->canvas;
  auto& table = HandleCanvases();
  // Forget canvases of contexts that went away.
  std::erase_if(table, [](const auto& e) { return DeviceOf(e.first) == nullptr; });
  auto& c = table[dc];
  if (!c) {
    c = std::make_unique<TCanvas>();
    c->SetHandle(dc);
  }
  // Set here as well as by SetHandle, which is not called for a canvas already in the table. Such
  // a canvas may have lost the context to another one that has since been destroyed, leaving the
  // context without a canvas.
  d->canvas = c.get();
  return c.get();
}

}  // namespace qt

// ---------------------------------------------------------------------------
// Helpers

struct CanvasAccess {
  // The font entry is cached against the font's serial number and looked up again when the serial
  // changes, when Refresh has cleared it, or when the entry's Perimee() is true. Call it for each
  // operation rather than keeping the reference.
  static qt::FontEntry& Font(TCanvas& c) {
    if (c.realisedFont_ != c.font_.Serial() || !c.fontEntry_ || static_cast<qt::FontEntry*>(c.fontEntry_)->Perimee()) {
      c.fontEntry_ = &qt::RealiseFont(c.font_);
      c.realisedFont_ = c.font_.Serial();
    }
    return *static_cast<qt::FontEntry*>(c.fontEntry_);
  }
  static bool Require(TCanvas& c) { return c.RequireDevice(); }
  static TCanvas::Device* Dev(TCanvas& c) { return c.device_; }
  static void Changing(TCanvas& c) { c.Changing(); }
  static void Changed(TCanvas& c) { c.Changed(); }
};

// A painter returned here means Changing has been called, so the caller must end with
// FinishDrawing, which calls Changed. With none returned, nothing was announced and nothing is
// owed.
QPainter* qt::StartDrawing(TCanvas& canvas) {
  if (!CanvasAccess::Require(canvas)) return nullptr;
  QPainter* p = CanvasAccess::Dev(canvas)->Painter();
  if (p) CanvasAccess::Changing(canvas);
  return p;
}

// The bounds are logical. They are mapped to device pixels, rounded outwards and grown by one
// pixel on each side, so edges that spill over are reported too. Empty bounds mean the extent is
// not known.
void qt::FinishDrawing(TCanvas& canvas, const QRectF& bounds) {
  TCanvas::Device* d = CanvasAccess::Dev(canvas);
  if (!d) return;
  if (bounds.isEmpty())
    d->Drawn();
  else
    d->Drawn(d->Transform().mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1));
  CanvasAccess::Changed(canvas);
}

void qt::DrawImageOn(TCanvas& canvas, const QRect& dest, const QImage& image, qreal opacity) {
  if (image.isNull() || dest.isEmpty() || !CanvasAccess::Require(canvas)) return;
  TCanvas::Device* d = CanvasAccess::Dev(canvas);
  QPainter* p = d->Painter();
  if (!p) return;
  CanvasAccess::Changing(canvas);
  // The painter is shared with later operations, so the opacity goes back to 1 once the image is
  // drawn.
  if (opacity < 1.0) p->setOpacity(opacity);
  if (dest.size() == image.size())
    p->drawImage(dest.topLeft(), image);
  else
    p->drawImage(dest, image);
  if (opacity < 1.0) p->setOpacity(1.0);
  d->Drawn(d->Transform().mapRect(dest));
  CanvasAccess::Changed(canvas);
}

namespace {

QColor Rgb(TColor c) {
  const TColor v = ColorToRGB(c);
  return QColor(GetRValue(v), GetGValue(v), GetBValue(v));
}

// Borrows the characters without copying them: the result must not outlive the view it was made
// from, so it is meant to be passed straight into a call.
QString Q(StringView s) {
  return QString::fromRawData(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

// From exclusive edges to QRect's origin and size. Left 2 and Right 5 give a width of 3, pixels 2
// to 4, and QRect::right() is then 4.
QRect QR(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// The modes that fall to the default draw plainly. Among them pmBlack and pmWhite get their effect
// from PenModeColour, and pmNop from callers that skip the outline.
QPainter::CompositionMode CompositionOf(TPenMode mode) {
  switch (mode) {
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

// The colour a pen mode draws with (black and white modes ignore the pen's).
QColor PenModeColour(const TPen& pen) {
  if (pen.Mode == pmBlack) return Qt::black;
  if (pen.Mode == pmWhite) return Qt::white;
  return Rgb(pen.Color);
}

// The raster operation of a shape drawn with the canvas's pen mode, for the
// length of one operation.
class ModeScope {
 public:
  ModeScope(QPainter& p, TPenMode mode) : p_(p) {
    const QPainter::CompositionMode m = CompositionOf(mode);
    if (m != QPainter::CompositionMode_SourceOver) {
      p_.setCompositionMode(m);
      changed_ = true;
    }
  }
  // Goes back to SourceOver, not to the mode found at the start. After a nested scope ends, the
  // outer one's mode is no longer set, so drawing that follows within the outer scope needs a
  // scope of its own, as each PenLine call has.
  ~ModeScope() {
    if (changed_) p_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }

 private:
  QPainter& p_;
  bool changed_ = false;
};

Qt::BrushStyle HatchOf(TBrushStyle s) {
  switch (s) {
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    case bsClear: return Qt::NoBrush;
    default: return Qt::SolidPattern;
  }
}

// A hatch paints just its lines; the pixels between them keep what was there. A clear brush gives
// no brush at all.
QBrush BrushOf(const TBrush& b) {
  if (b.Style == bsClear) return Qt::NoBrush;
  return QBrush(Rgb(b.Color), HatchOf(b.Style));
}

// Cosmetic dash patterns, in pixels (a dot is one on, one off).
QVector<qreal> DashesOf(TPenStyle s) {
  // Lengths alternate on and off. The psDash, psDashDot and psDashDotDot patterns each repeat
  // after 24 pixels (18+6, 9+6+3+6 and 9+3+3+3+3+3). An empty list means an unbroken line.
  switch (s) {
    case psDash: return {18, 6};
    case psDot:
    case psAlternate: return {1, 1};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
  }
}

// A width of 0 or less counts as one pixel, like 1.
bool Cosmetic(const TPen& pen) { return pen.Width <= 1; }

// The Qt pen of a canvas pen: cosmetic ones (width 1) leave out a line's
// last pixel (flat cap) like the system's; wide ones are round.
QPen PenOf(const TPen& pen) {
  if (pen.Style == psClear || pen.Mode == pmNop) return Qt::NoPen;
  QPen p(PenModeColour(pen));
  if (Cosmetic(pen)) {
    p.setWidth(0);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
  } else {
    p.setWidth(pen.Width);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
  }
  const QVector<qreal> dashes = DashesOf(pen.Style);
  // Cosmetic pens take their lengths in pixels from DashesOf. Wide pens use Qt's own styles, whose
  // dashes grow with the pen's width.
  if (!dashes.isEmpty()) {
    if (Cosmetic(pen)) {
      p.setDashPattern(dashes);
    } else {
      p.setStyle(pen.Style == psDot ? Qt::DotLine : pen.Style == psDash ? Qt::DashLine
                 : pen.Style == psDashDot ? Qt::DashDotLine : Qt::DashDotDotLine);
    }
  }
  return p;
}

// Geometric (wide) strokes are centred on the pixels' centres.
constexpr qreal kCentre = 0.5;

}  // namespace

// Walks the whole table and joins the bits of the members found, so tfCenter with tfSingleLine
// gives DT_CENTER | DT_SINGLELINE. A member without a row would be dropped silently.
UINT TextFormatFlags(TTextFormat f) {
  UINT flags = 0;
  struct Pair {
    TTextFormats tf;
    UINT dt;
  };
  static const Pair pairs[] = {
      {tfBottom, DT_BOTTOM},         {tfCalcRect, DT_CALCRECT},         {tfCenter, DT_CENTER},
      {tfEditControl, DT_EDITCONTROL}, {tfEndEllipsis, DT_END_ELLIPSIS}, {tfPathEllipsis, DT_PATH_ELLIPSIS},
      {tfExpandTabs, DT_EXPANDTABS}, {tfExternalLeading, DT_EXTERNALLEADING}, {tfModifyString, DT_MODIFYSTRING},
      {tfNoClip, DT_NOCLIP},         {tfNoPrefix, DT_NOPREFIX},         {tfRight, DT_RIGHT},
      {tfRtlReading, DT_RTLREADING}, {tfSingleLine, DT_SINGLELINE},     {tfVerticalCenter, DT_VCENTER},
      {tfWordBreak, DT_WORDBREAK},   {tfHidePrefix, DT_HIDEPREFIX},     {tfNoFullWidthCharBreak, DT_NOFULLWIDTHCHARBREAK},
      {tfPrefixOnly, DT_PREFIXONLY}, {tfTabStop, DT_TABSTOP},           {tfWordEllipsis, DT_WORD_ELLIPSIS},
  };
  for (const Pair& p : pairs)
    if (f.Contains(p.tf)) flags |= p.dt;
  return flags;
}

// ---------------------------------------------------------------------------
// TCanvas: device binding

TCanvas::TCanvas() = default;

// The context is told first that its canvas goes, so CanvasOf cannot hand out a dead one. A
// context borrowed through SetHandle is left alone; one the canvas owns is deleted.
TCanvas::~TCanvas() {
  if (device_ && device_->canvas == this) device_->canvas = nullptr;
  FreeOwnDevice();
}

// A context remembers one canvas, the last bound. The canvas it had before keeps its own pointer
// to the context and takes the place back in RequireDevice when it draws. Binding none just lets
// go.
void TCanvas::BindDevice(Device* device) {
  if (device_ && device_ != device && device_->canvas == this) device_->canvas = nullptr;
  device_ = device;
  if (device_) device_->canvas = this;
}

// Takes ownership. The previous own context is deleted first, so the one passed in must not be
// that same context.
void TCanvas::AdoptDevice(Device* device) {
  FreeOwnDevice();
  ownDevice_ = device;
  BindDevice(device);
}

void TCanvas::FreeOwnDevice() {
  if (!ownDevice_) return;
  if (device_ == ownDevice_) device_ = nullptr;
  delete ownDevice_;
  ownDevice_ = nullptr;
}

// Makes a context when there is none yet. One whose target has gone still gives its handle, though
// nothing can be drawn on it.
HDC TCanvas::Handle() {
  RequireDevice();
  return device_ ? device_->hdc : 0;
}

void TCanvas::SetHandle(HDC dc) {
  Device* d = qt::DeviceOf(dc);
  if (d == device_) return;
  // Being given another handle, 0 included, ends the canvas's own context. After a handle of 0 the
  // next drawing makes a new one through CreateHandle.
  if (ownDevice_ && ownDevice_ != d) FreeOwnDevice();
  BindDevice(d);
}

// The gate in front of drawing and of reading the context's state. It prefers the bound context,
// then the canvas's own, and last asks CreateHandle for one. When it returns false there may be no
// context, or one without a target, so callers must stop there.
bool TCanvas::RequireDevice() {
  // An own context whose image went away (a window resized or destroyed) is made again.
  if (ownDevice_ && !ownDevice_->target && (device_ == ownDevice_ || !device_)) FreeOwnDevice();
  if (!device_) {
    if (ownDevice_)
      BindDevice(ownDevice_);
    else
      CreateHandle();
  }
  if (!device_ || !device_->target) return false;
  // Several canvases can point to one context; the one about to draw becomes the one CanvasOf
  // finds.
  device_->canvas = this;
  return true;
}

// Drops the cached font entry, so the next measurement or text drawing realises the font again.
void TCanvas::Refresh() {
  realisedFont_ = 0;
  fontEntry_ = nullptr;
}

void TCanvas::Lock() {
  lock_.lock();
  ++lockCount_;
}

// Without a counted lock this does nothing. The count goes down before the release, so it changes
// while the lock is still held.
void TCanvas::Unlock() {
  if (lockCount_ == 0) return;
  --lockCount_;
  lock_.unlock();
}

// On success the caller owes one Unlock, as after Lock; on failure the count is untouched.
bool TCanvas::TryLock() {
  if (!lock_.try_lock()) return false;
  ++lockCount_;
  return true;
}

// ---------------------------------------------------------------------------
// Lines and shapes

void TCanvas::MoveTo(int x, int y) { penPos_ = {x, y}; }

namespace {

// A one-pixel solid line from a to b, b left out, as the system draws it:
// stepped from a along the major axis, each pixel the nearest to the exact
// line (a tie goes to the smaller coordinate, whichever way the line runs).
// Stepped here rather than by the painter, which may reorder the ends and
// then leave out a instead of b.
void ThinLine(QPainter& p, QPoint a, QPoint b, const QColor& colour) {
  // Taken in 64 bits because the difference of two int coordinates can exceed an int.
  const int64_t dx = int64_t(b.x()) - a.x(), dy = int64_t(b.y()) - a.y();
  // An exact diagonal counts as running along y. The axis chosen has at least as many steps as the
  // other, so the minor coordinate moves by one pixel at most per step.
  const bool xMajor = std::abs(dx) > std::abs(dy);
  const int64_t major = xMajor ? std::abs(dx) : std::abs(dy);
  const int64_t minor = xMajor ? std::abs(dy) : std::abs(dx);
  if (major == 0) return;
  const int64_t majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int64_t minorStep = (xMajor ? dy : dx) > 0 ? 1 : -1;
  const int64_t majorStart = xMajor ? a.x() : a.y();
  const int64_t minorStart = xMajor ? a.y() : a.x();
  // Only the steps whose pixels can be seen: a line far longer than the
  // device costs no more than one across it.
  int64_t first = 0, last = major - 1;
  // Turns the visible range into a range of steps, with a pixel to spare on either side. From x =
  // 0 to 1000000 with a clip from 0 to 800, high is 801 and steps 0 to 801 remain.
  if (p.hasClipping()) {
    const QRectF clip = p.clipBoundingRect();
    const int64_t low = int64_t(std::floor(xMajor ? clip.left() : clip.top())) - 1;
    const int64_t high = int64_t(std::ceil(xMajor ? clip.right() : clip.bottom())) + 1;
    if (majorStep > 0) {
      first = std::max(first, low - majorStart);
      last = std::min(last, high - majorStart);
    } else {
      // Running backwards, step i lies at majorStart - i, so the far edge of the clip gives the
      // first step and the near edge the last.
      first = std::max(first, majorStart - high);
      last = std::min(last, majorStart - low);
    }
    if (first > last) return;
  }
  // Under a scaling transform (a page played onto a PDF page of another
  // size), the PDF writer wraps each filled rectangle in a matrix of its own;
  // the same rectangle taken to device coordinates and filled without the
  // transform is the same area in far fewer bytes.
  struct DeviceFill {
    QPainter& p;
    const QTransform world;
    const bool on;
    explicit DeviceFill(QPainter& painter)
        : p(painter),
          world(painter.worldTransform()),
          on(world.type() == QTransform::TxScale && painter.paintEngine() &&
             painter.paintEngine()->type() == QPaintEngine::Pdf) {
      if (on) p.setWorldTransform(QTransform());
    }
    // PaintTarget::Begin does not set the transform again while the context's version stands, so
    // it has to be back before the next operation.
    ~DeviceFill() {
      if (on) p.setWorldTransform(world);
    }
    // The mapped rectangle keeps its fractions: at a scale of 0.5 the pixel at (3, 0) becomes half
    // a unit square at (1.5, 0). Rounding it would open gaps or overlaps between runs.
    void operator()(const QRect& r, const QColor& colour) {
      if (on)
        p.fillRect(world.mapRect(QRectF(r)), colour);
      else
        p.fillRect(r, colour);
    }
  } deviceFill(p);
  // Pixels first to last (steps from a) of the row (or column) `at`, as one rectangle.
  auto fill = [&](int64_t from, int64_t to, int64_t at) {
    // Both are positions along the major axis, the two ends of the run. A line running backwards
    // has them swapped, hence the minimum: from a start of 10, steps 2 to 4 are pixels 8 to 6,
    // giving low 6 and length 3.
    const int64_t x = majorStart + majorStep * from, y = majorStart + majorStep * to;
    const int low = int(std::min(x, y)), length = int(std::abs(y - x) + 1);
    deviceFill(xMajor ? QRect(low, int(at), length, 1) : QRect(int(at), low, 1, length), colour);
  };
  // A level or upright line (a frame's side, a rule) is one run.
  if (minor == 0) {
    fill(first, last, minorStart);
    return;
  }
  // The minor offset of the pixel i steps from a is i * minor / major,
  // rounded to the nearest (a tie towards the smaller coordinate): kept as
  // a quotient and remainder stepped along, without a division per pixel.
  int64_t quotient = first * minor / major, remainder = first * minor % major;
  auto minorOf = [&] {
    const int64_t twice = 2 * remainder;
    // From (0, 0) to (2, 1), step 1 lies at y = 0.5 and stays at 0. To (2, -1) it lies at -0.5 and
    // moves to -1. Both take the smaller y.
    const bool up = twice > major || (twice == major && minorStep < 0);
    return minorStart + minorStep * (quotient + (up ? 1 : 0));
  };
  // One rectangle per run of pixels on the same row (or column).
  int64_t runStart = first;
  int64_t runMinor = minorOf();
  for (int64_t i = first + 1; i <= last; ++i) {
    remainder += minor;  // minor <= major: one carry at most
    if (remainder >= major) {
      remainder -= major;
      ++quotient;
    }
    const int64_t m = minorOf();
    if (m == runMinor) continue;
    fill(runStart, i - 1, runMinor);
    runStart = i;
    runMinor = m;
  }
  // The loop fills a run when the next one begins, so the last is still open here. For a line of a
  // single pixel the loop does not run and this draws it.
  fill(runStart, last, runMinor);
}

// A line with the canvas's pen; the end point is left out for cosmetic pens.
void PenLine(QPainter& p, const TPen& pen, int bkMode, const TBrush& brush, QPoint a, QPoint b) {
  // A line without length draws nothing, with a wide pen too.
  if (pen.Style == psClear || pen.Mode == pmNop || a == b) return;
  ModeScope mode(p, pen.Mode);
  const bool solid = pen.Style == psSolid || pen.Style == psInsideFrame || pen.Style == psUserStyle;
  if (Cosmetic(pen) && solid) {
    ThinLine(p, a, b, PenModeColour(pen));
    return;
  }
  if (Cosmetic(pen)) {
    // The gaps of a styled line take the background colour when opaque.
    if (bkMode == OPAQUE) ThinLine(p, a, b, Rgb(brush.Color));
    // The dashes go over the solid background line drawn just before, which then shows through in
    // the gaps. With a transparent background the gaps stay untouched.
    p.setPen(PenOf(pen));
    p.drawLine(a, b);
    return;
  }
  // Half a pixel is added so the stroke is centred on a row of pixels. A pen of width 3 along y =
  // 4 covers 4.5 ± 1.5, which is rows 3, 4 and 5.
  p.setPen(PenOf(pen));
  p.drawLine(QPointF(a) + QPointF(kCentre, kCentre), QPointF(b) + QPointF(kCentre, kCentre));
}

// The background mode of text and styled lines: the one set on the context,
// until the canvas's brush changes (which sets it again from the brush:
// opaque for a solid brush).
int EffectiveBkMode(TCanvas::Device* d, const TBrush& brush) {
  // The mode set by SetBkMode counts while the brush has the colour and style recorded with it; 0
  // means none was set. After TRANSPARENT is set with a white solid brush, a change to red gives
  // OPAQUE. The values are compared, so a return to white brings TRANSPARENT back.
  if (d && d->state.bkMode != 0 && d->state.bkBrushColor == brush.Color && d->state.bkBrushStyle == brush.Style)
    return d->state.bkMode;
  return brush.Style == bsSolid ? OPAQUE : TRANSPARENT;
}

}  // namespace

void TCanvas::LineTo(int x, int y) {
  // The pen position moves even when nothing can be drawn, so later lines start where the caller
  // expects.
  const TPoint from = penPos_;
  penPos_ = {x, y};
  if (!RequireDevice()) return;
  QPainter* p = device_->Painter();
  if (!p) return;
  Changing();
  PenLine(*p, pen_, EffectiveBkMode(device_, brush_), brush_, QPoint(from.X, from.Y), QPoint(x, y));
  device_->Drawn();
  Changed();
}

// The canvas's pen position is neither used nor moved. Fewer than two points draw nothing.
void TCanvas::Polyline(std::span<const TPoint> points) {
  if (points.size() < 2 || !RequireDevice()) return;
  QPainter* p = device_->Painter();
  if (!p) return;
  Changing();
  const int bk = EffectiveBkMode(device_, brush_);
  if (Cosmetic(pen_)) {
    // Each segment leaves out its end pixel and the next one starts on it, so a corner is painted
    // once. That matters with an xor pen, where a second pass would undo the first. The last point
    // stays unpainted.
    for (size_t i = 1; i < points.size(); ++i)
      PenLine(*p, pen_, bk, brush_, QPoint(points[i - 1].X, points[i - 1].Y), QPoint(points[i].X, points[i].Y));
  } else if (pen_.Style != psClear && pen_.Mode != pmNop) {
    // A wide line is stroked as one shape: its corners get round joins, and overlapping segments
    // are not combined twice with what lies below.
    ModeScope mode(*p, pen_.Mode);
    QPolygonF poly;
    for (const TPoint& pt : points) poly << QPointF(pt.X + kCentre, pt.Y + kCentre);
    p->setPen(PenOf(pen_));
    p->setBrush(Qt::NoBrush);
    p->drawPolyline(poly);
  }
  device_->Drawn();
  Changed();
}

// Two points make an outline without a fill, as filling needs three. The outline is closed back to
// the first point, which the caller need not repeat.
void TCanvas::Polygon(std::span<const TPoint> points) {
  if (points.size() < 2 || !RequireDevice()) return;
  QPainter* p = device_->Painter();
  if (!p) return;
  Changing();
  {
    // The scope ends with the fill, because PenLine opens its own for each side.
    ModeScope mode(*p, pen_.Mode);
    if (brush_.Style != bsClear && points.size() >= 3) {
      // Pixels whose centres are inside (odd-even): the system's fill,
      // without its right and bottom edges.
      QPolygon poly;
      for (const TPoint& pt : points) poly << QPoint(pt.X, pt.Y);
      QPainterPath path;
      path.setFillRule(Qt::OddEvenFill);
      path.addPolygon(QPolygonF(poly));
      path.closeSubpath();
      p->fillPath(path, BrushOf(brush_));
    }
  }
  const int bk = EffectiveBkMode(device_, brush_);
  if (Cosmetic(pen_)) {
    for (size_t i = 0; i < points.size(); ++i) {
      const TPoint& a = points[i];
      // The remainder closes the shape: three points give the sides 0-1, 1-2 and 2-0. Since each
      // side omits its end, each corner is painted once.
      const TPoint& b = points[(i + 1) % points.size()];
      PenLine(*p, pen_, bk, brush_, QPoint(a.X, a.Y), QPoint(b.X, b.Y));
    }
  } else if (pen_.Style != psClear && pen_.Mode != pmNop) {
    ModeScope mode(*p, pen_.Mode);
    QPolygonF poly;
    for (const TPoint& pt : points) poly << QPointF(pt.X + kCentre, pt.Y + kCentre);
    p->setPen(PenOf(pen_));
    p->setBrush(Qt::NoBrush);
    p->drawPolygon(poly);
  }
  device_->Drawn();
  Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x1 == x2 || y1 == y2 || !RequireDevice()) return;
  QPainter* p = device_->Painter();
  if (!p) return;
  Changing();
  // The pen's mode applies to the brush's fill as well as to the outline.
  ModeScope mode(*p, pen_.Mode);
  const bool noPen = pen_.Style == psClear || pen_.Mode == pmNop;
  const int w = std::max(1, pen_.Width);
  // These outlines are filled bars lying wholly within the box. Other wide pens are stroked over
  // its edge and reach outside it.
  const bool inside = pen_.Style == psInsideFrame || (Cosmetic(pen_) && pen_.Style == psSolid);
  if (brush_.Style != bsClear) {
    // For a box from 0 to 10 and a solid pen of 1, the inner fill covers pixels 1 to 8 and the
    // outline takes 0 and 9. Without a pen it covers 0 to 8. A stroked or styled outline is drawn
    // over a fill of 0 to 8.
    QRect inner;
    if (noPen)
      inner = QRect(QPoint(x1, y1), QPoint(x2 - 2, y2 - 2));  // without a pen: one pixel less right and bottom
    else if (inside)
      inner = QRect(QPoint(x1 + w, y1 + w), QPoint(x2 - 1 - w, y2 - 1 - w));
    else
      inner = QRect(QPoint(x1, y1), QPoint(x2 - 2, y2 - 2));
    // The outline may leave no inside: a box of 2 by 2 with a pen of 1 gives an inner width of 0.
    if (!inner.isEmpty()) p->fillRect(inner, BrushOf(brush_));
  }
  if (!noPen) {
    if (inside) {
      const QColor c = PenModeColour(pen_);
      // A frame is kept to half the box, rounded up, so its bars stay inside. With a width of 5
      // and a pen of 4, each side bar is 3 pixels wide.
      const int wx = std::min(w, (x2 - x1 + 1) / 2), wy = std::min(w, (y2 - y1 + 1) / 2);
      p->fillRect(QRect(x1, y1, x2 - x1, wy), c);
      p->fillRect(QRect(x1, y2 - wy, x2 - x1, wy), c);
      // The sides fit between the top and bottom bars, so the corners are not painted a second
      // time, which an xor pen would show.
      p->fillRect(QRect(x1, y1 + wy, wx, y2 - y1 - 2 * wy), c);
      p->fillRect(QRect(x2 - wx, y1 + wy, wx, y2 - y1 - 2 * wy), c);
    } else if (Cosmetic(pen_)) {
      // A styled outline: four lines, each leaving out its end point.
      const int bk = EffectiveBkMode(device_, brush_);
      const QPoint a(x1, y1), b(x2 - 1, y1), c(x2 - 1, y2 - 1), d(x1, y2 - 1);
      PenLine(*p, pen_, bk, brush_, a, b);
      PenLine(*p, pen_, bk, brush_, b, c);
      PenLine(*p, pen_, bk, brush_, c, d);
      PenLine(*p, pen_, bk, brush_, d, a);
    } else {
      p->setPen(PenOf(pen_));
      p->setBrush(Qt::NoBrush);
      // The stroke runs through the centres of the edge pixels: a box from 0 to 10 gives a line
      // from 0.5 to 9.5.
      p->drawRect(QRectF(x1 + kCentre, y1 + kCentre, x2 - x1 - 1, y2 - y1 - 1));
    }
  }
  device_->Drawn();
  Changed();
}

namespace {
// The outline rectangle of a shape in the exclusive box (x1, y1)-(x2, y2):
// cosmetic outlines go through the edge pixels, geometric ones are centred on them.
QRectF ShapeBox(int x1, int y1, int x2, int y2, const TPen& pen) {
  // For a box from 0 to 10, a cosmetic outline runs from 0 to 9 and a wide one from 0.5 to 9.5,
  // the centres of the first and last pixels.
  const qreal shift = Cosmetic(pen) ? 0 : kCentre;
  return QRectF(x1 + shift, y1 + shift, x2 - x1 - 1, y2 - y1 - 1);
}

// Counter-clockwise angle, in sixteenths of a degree, of the ellipse point on
// the radial through (x, y) (the painter's angles are the ellipse's own).
int RadialAngle16(const QRectF& box, int x, int y) {
  const qreal cx = box.center().x(), cy = box.center().y();
  // A box one pixel wide or high has no extent between its pixel centres. The least radius of 0.5
  // avoids a division by zero below.
  const qreal rx = std::max<qreal>(box.width() / 2, 0.5), ry = std::max<qreal>(box.height() / 2, 0.5);
  const qreal dx = x - cx, dy = cy - y;
  // Dividing by the radii turns the ellipse into a circle, as the painter's angles need. With
  // radii 10 and 5, a point 10 right of and 5 above the centre gives 45 degrees (720), although
  // its plain angle is about 27.
  const qreal t = std::atan2(dy / ry, dx / rx);
  return static_cast<int>(std::lround(qRadiansToDegrees(t) * 16));
}

int Sweep16(int start, int end) {
  // Brings the counter-clockwise sweep into 1 to 5760 sixteenths. From 270 degrees (4320) to 90
  // (1440) the difference is -2880, and one turn more makes 2880, or 180 degrees. Equal angles
  // give a full turn.
  int sweep = end - start;
  while (sweep <= 0) sweep += 360 * 16;
  while (sweep > 360 * 16) sweep -= 360 * 16;
  return sweep;
}
}  // namespace

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 - x1 < 1 || y2 - y1 < 1 || !RequireDevice()) return;
  QPainter* p = device_->Painter();
  if (!p) return;
  Changing();
  ModeScope mode(*p, pen_.Mode);
  if (brush_.Style != bsClear) {
    QPainterPath path;
    // The fill uses the box through the pixel centres whatever the pen, and the outline is drawn
    // over it. Without a pen the fill stands alone.
    path.addEllipse(QRectF(x1 + kCentre, y1 + kCentre, x2 - x1 - 1, y2 - y1 - 1));
    p->fillPath(path, BrushOf(brush_));
  }
  if (pen_.Style != psClear && pen_.Mode != pmNop) {
    p->setPen(PenOf(pen_));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(ShapeBox(x1, y1, x2, y2, pen_));
  }
  device_->Drawn();
  Changed();
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cw, int ch) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 - x1 < 1 || y2 - y1 < 1 || !RequireDevice()) return;
  QPainter* p = device_->Painter();
  if (!p) return;
  Changing();
  ModeScope mode(*p, pen_.Mode);
  const QRectF box = ShapeBox(x1, y1, x2, y2, pen_);
  // The corner sizes are whole widths and heights, so they are halved, and their sign is ignored.
  // A radius stops at half the box: in a box of 100 pixels (99 between centres), a corner width of
  // 20 gives 10 and one of 300 gives 49.5.
  const qreal rx = std::min<qreal>(std::abs(cw) / 2.0, box.width() / 2), ry = std::min<qreal>(std::abs(ch) / 2.0, box.height() / 2);
  if (brush_.Style != bsClear) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x1 + kCentre, y1 + kCentre, x2 - x1 - 1, y2 - y1 - 1), rx, ry);
    p->fillPath(path, BrushOf(brush_));
  }
  if (pen_.Style != psClear && pen_.Mode != pmNop) {
    p->setPen(PenOf(pen_));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(box, rx, ry);
  }
  device_->Drawn();
  Changed();
}

namespace {
// How an arc is closed: not at all and without a fill, through the centre, or by a straight line
// between its ends.
enum class ArcKind { Arc, Pie, Chord };
}

// Draws counter-clockwise from the radial through (x3, y3) to the one through (x4, y4). The caller
// has made sure of the device and calls Changing, Drawn and Changed around it.
static void DrawArcShape(TCanvas::Device* device, const TPen& pen, const TBrush& brush, ArcKind kind,
                         int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 - x1 < 1 || y2 - y1 < 1) return;
  QPainter* p = device->Painter();
  if (!p) return;
  ModeScope mode(*p, pen.Mode);
  const QRectF box = ShapeBox(x1, y1, x2, y2, pen);
  const int start = RadialAngle16(box, x3, y3);
  // The same point given twice means the whole ellipse. Two different points on one radial come to
  // a full turn as well, through Sweep16.
  const int sweep = (x3 == x4 && y3 == y4) ? 360 * 16 : Sweep16(start, RadialAngle16(box, x4, y4));
  const bool filled = kind != ArcKind::Arc && brush.Style != bsClear;
  if (filled) {
    const QRectF fillBox(x1 + kCentre, y1 + kCentre, x2 - x1 - 1, y2 - y1 - 1);
    QPainterPath path;
    // A pie starts at the centre, so arcTo adds the first straight side and closing the path the
    // second. A chord starts on the arc, so closing it adds the line between its ends.
    if (kind == ArcKind::Pie)
      path.moveTo(fillBox.center());
    else
      path.arcMoveTo(fillBox, start / 16.0);
    // The path takes degrees, while the drawing calls below take sixteenths.
    path.arcTo(fillBox, start / 16.0, sweep / 16.0);
    path.closeSubpath();
    p->fillPath(path, BrushOf(brush));
  }
  if (pen.Style != psClear && pen.Mode != pmNop) {
    p->setPen(PenOf(pen));
    p->setBrush(Qt::NoBrush);
    switch (kind) {
      case ArcKind::Arc: p->drawArc(box, start, sweep); break;
      case ArcKind::Pie: p->drawPie(box, start, sweep); break;
      case ArcKind::Chord: p->drawChord(box, start, sweep); break;
    }
  }
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!RequireDevice()) return;
  Changing();
  DrawArcShape(device_, pen_, brush_, ArcKind::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
  device_->Drawn();
  Changed();
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!RequireDevice()) return;
  Changing();
  DrawArcShape(device_, pen_, brush_, ArcKind::Pie, x1, y1, x2, y2, x3, y3, x4, y4);
  device_->Drawn();
  Changed();
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  if (!RequireDevice()) return;
  Changing();
  DrawArcShape(device_, pen_, brush_, ArcKind::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
  device_->Drawn();
  Changed();
}

// Uses the brush alone: neither the pen nor its mode counts, and the whole rectangle is filled up
// to its exclusive edges.
void TCanvas::FillRect(const TRect& r) {
  if (brush_.Style == bsClear || r.IsEmpty() || !RequireDevice()) return;
  QPainter* p = device_->Painter();
  if (!p) return;
  Changing();
  if (brush_.Style == bsSolid)
    p->fillRect(QR(r), Rgb(brush_.Color));
  else
    p->fillRect(QR(r), BrushOf(brush_));
  device_->Drawn(device_->Transform().mapRect(QR(r)));
  Changed();
}

void TCanvas::FrameRect(const TRect& r) {
  if (r.IsEmpty() || !RequireDevice()) return;
  QPainter* p = device_->Painter();
  if (!p) return;
  Changing();
  // The frame is drawn with the brush, one pixel wide whatever the pen. A clear brush still draws
  // it, in its colour.
  const QBrush b = brush_.Style == bsClear ? QBrush(Rgb(brush_.Color)) : BrushOf(brush_);
  p->fillRect(QRect(r.Left, r.Top, r.Width(), 1), b);
  p->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), b);
  p->fillRect(QRect(r.Left, r.Top, 1, r.Height()), b);
  p->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), b);
  device_->Drawn(device_->Transform().mapRect(QR(r)));
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& r) {
  if (r.IsEmpty() || !RequireDevice()) return;
  QPainter* p = device_->Painter();
  if (!p) return;
  Changing();
  {
    // A checkerboard of inverted pixels on the outline, the device's pixels
    // with an even x + y: twice restores it.
    const QPoint origin = p->brushOrigin();
    // The one-pixel shift puts the pattern's set pixels on the even positions. Xor with white
    // inverts what is there.
    p->setBrushOrigin(origin + QPoint(1, 0));
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QBrush checker(QColor(255, 255, 255), Qt::Dense4Pattern);
    p->fillRect(QRect(r.Left, r.Top, r.Width(), 1), checker);
    // The sides are drawn without sharing a pixel, since inverting one twice would erase it. In a
    // rectangle one pixel high the bottom row is the top row, so it is skipped; for the same
    // reason the upright sides run from Top + 1 for Height - 2 pixels.
    if (r.Height() > 1) p->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), checker);
    if (r.Height() > 2) {
      p->fillRect(QRect(r.Left, r.Top + 1, 1, r.Height() - 2), checker);
      if (r.Width() > 1) p->fillRect(QRect(r.Right - 1, r.Top + 1, 1, r.Height() - 2), checker);
    }
    // Both settings belong to the shared painter and Begin would not reset them while the version
    // stands.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setBrushOrigin(origin);
  }
  device_->Drawn(device_->Transform().mapRect(QR(r)));
  Changed();
}

// Reads the target's image directly, at the point mapped to device pixels. Without a device,
// outside the clip or outside the image the answer is clNone, which callers must tell apart from a
// colour. Alpha is dropped.
TColor TCanvas::Pixel(int x, int y) {
  if (!RequireDevice()) return clNone;
  const QPoint d = device_->Transform().map(QPoint(x, y));
  if (!device_->EffectiveClip().contains(d)) return clNone;
  const QImage& img = device_->target->Image();
  if (!img.valid(d)) return clNone;
  const QRgb c = img.pixel(d);
  return RGB(static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)), static_cast<uint8_t>(qBlue(c)));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (!RequireDevice()) return;
  QPainter* p = device_->Painter();
  if (!p) return;
  Changing();
  // Goes through the painter, so the clip and transform apply: under a scale of 2 one logical
  // pixel covers four on the device.
  p->fillRect(QRect(x, y, 1, 1), Rgb(color));
  device_->Drawn(device_->Transform().mapRect(QRect(x, y, 1, 1)));
  Changed();
}

// ---------------------------------------------------------------------------
// Text

namespace {

// Draws one line of text with its cell's top at y; tabs expanded when asked.
void DrawLine(QPainter& p, qt::FontEntry& f, int x, int y, StringView text, UINT format) {
  // The painter places text by its baseline, while callers give the top of the cell.
  const int baseline = y + f.Ascent();
  if (!(format & DT_EXPANDTABS) || text.find(u'\t') == StringView::npos) {
    p.drawText(x, baseline, Q(text));
    return;
  }
  // Tab stops lie eight average characters apart, counted from the line's start. The least value
  // of 1 keeps the division below valid.
  const int stop = std::max(1, 8 * f.AverageCharWidth());
  int pos = 0;
  size_t i = 0;
  while (i <= text.size()) {
    const size_t tab = text.find(u'\t', i);
    const size_t end = tab == StringView::npos ? text.size() : tab;
    if (end > i) {
      const StringView run = text.substr(i, end - i);
      p.drawText(x + pos, baseline, Q(run));
      pos += f.Width(run);
    }
    if (tab == StringView::npos) break;
    // Moves on to the next stop, even from a position already on one. With stops of 48, positions
    // 48 and 50 both go to 96.
    pos = (pos / stop + 1) * stop;
    i = tab + 1;
  }
}

void PrepareText(QPainter& p, qt::FontEntry& f, const TFont& font) {
  // Setting the font is skipped when the painter has it already. The pen stays in the text colour
  // afterwards, so shapes set their own pen before drawing.
  if (p.font() != f.Font()) p.setFont(f.Font());
  p.setPen(Rgb(font.Color()));
}

}  // namespace

// Measures with the font alone, so it works without a device. Empty text has no width but keeps
// the height of a line.
TSize TCanvas::TextExtent(StringView text) {
  qt::FontEntry& f = CanvasAccess::Font(*this);
  return {text.empty() ? 0 : f.Width(text), f.Height()};
}

// The extent of the glyphs' outlines, measured from the top left of the text's cell, unlike
// TextExtent, which gives the cell. Text without outlines, such as a space, returns false and
// leaves `bounds` as it was.
bool TCanvas::TextPathBounds(StringView text, TRect& bounds) {
  qt::FontEntry& f = CanvasAccess::Font(*this);
  QPainterPath path;
  path.addText(0, f.Ascent(), f.Font(), Q(text));
  bool any = false;
  qreal x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const QPolygonF& poly : path.toSubpathPolygons()) {
    for (qsizetype i = 1; i < poly.size(); ++i) {
      const QPointF p = poly[i];
      if (!any) {
        x0 = x1 = p.x();
        y0 = y1 = p.y();
        any = true;
      }
      x0 = std::min(x0, p.x());
      y0 = std::min(y0, p.y());
      x1 = std::max(x1, p.x());
      y1 = std::max(y1, p.y());
    }
  }
  if (!any) return false;
  bounds = TRect{qRound(x0), qRound(y0), qRound(x1), qRound(y1)};
  return true;
}

TTextLines TCanvas::LayoutText(StringView text, int width, UINT format) {
  return forms::LayoutText(text, width, format, CanvasAccess::Font(*this));
}

TCanvas::TTextMetric TCanvas::TextMetrics() {
  qt::FontEntry& f = CanvasAccess::Font(*this);
  TTextMetric m;
  m.Ascent = f.Ascent();
  m.Descent = f.Descent();
  m.Height = f.Height();
  m.AveCharWidth = f.AverageCharWidth();
  m.MaxCharWidth = f.MaxCharWidth();
  m.InternalLeading = f.InternalLeading();
  return m;
}

void TCanvas::TextOut(int x, int y, StringView text) {
  qt::FontEntry& f = CanvasAccess::Font(*this);
  const int width = text.empty() ? 0 : f.Width(text);
  if (RequireDevice() && !text.empty()) {
    if (QPainter* p = device_->Painter()) {
      Changing();
      const bool rotated = font_.Orientation() != 0;
      if (rotated) {
        // The saved painter state brings back the context's transform afterwards. Begin takes that
        // as still set and would not repair it.
        p->save();
        p->translate(x, y);
        // The orientation is in tenths of a degree, counter-clockwise, and the painter turns
        // clockwise: 900 becomes -90.
        p->rotate(-font_.Orientation() / 10.0);
        x = y = 0;
      }
      if (EffectiveBkMode(device_, brush_) == OPAQUE) p->fillRect(QRect(x, y, width, f.Height()), Rgb(brush_.Color));
      PrepareText(*p, f, font_);
      p->drawText(x, y + f.Ascent(), Q(text));
      if (rotated) {
        p->restore();
        device_->Drawn();
      } else {
        device_->Drawn(device_->Transform().mapRect(QRect(x, y, width, f.Height())));
      }
      Changed();
    }
  }
  penPos_ = {x + width, y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, StringView text) {
  if (!RequireDevice()) return;
  QPainter* p = device_->Painter();
  if (!p) return;
  qt::FontEntry& f = CanvasAccess::Font(*this);
  Changing();
  // Saved so that the narrower clip ends with this call. Intersecting keeps the context's own clip
  // in force as well.
  p->save();
  p->setClipRect(QR(r), Qt::IntersectClip);
  // The whole rectangle is filled unless the brush is clear. The background mode does not count
  // here, unlike in TextOut.
  if (brush_.Style != bsClear) p->fillRect(QR(r), Rgb(brush_.Color));
  PrepareText(*p, f, font_);
  if (!text.empty()) p->drawText(x, y + f.Ascent(), Q(text));
  p->restore();
  device_->Drawn(device_->Transform().mapRect(QR(r)));
  Changed();
}

void TCanvas::TextRect(const TRect& r, StringView text, TTextAlign align) {
  if (r.IsEmpty()) return;
  const TSize size = TextExtent(text);
  int x = r.Left;
  if (align == taCenter) x = r.Left + (r.Width() - size.cx) / 2;
  if (align == taRightJustify) x = r.Right - size.cx;
  // Centres the text vertically. When the text is taller than the rectangle the offset is
  // negative, and the clip cuts it at the top and bottom. With a height of 20 and a line of 16 the
  // text starts 2 pixels down.
  TextRect(r, x, r.Top + (r.Height() - size.cy) / 2, text);
}

void TCanvas::TextRect(TRect& r, String& text, TTextFormat format) {
  const UINT flags = TextFormatFlags(format);
  if ((flags & DT_MODIFYSTRING) && !(flags & DT_CALCRECT) && (flags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))) {
    // The text as drawn, cut with its ellipsis, comes back.
    qt::FontEntry& f = CanvasAccess::Font(*this);
    // Laid out with the same width and flags that DrawText uses, so the lines put together here
    // match those it draws. This runs before DrawText, and `text` is replaced after it, because
    // DrawText has to lay out the full string.
    TTextLines layout = forms::LayoutText(text, r.Width(), flags, f);
    String drawn;
    for (size_t i = 0; i < layout.Lines.size(); ++i) {
      if (i) drawn += u"\r\n";
      drawn += layout.Lines[i].Text;
    }
    DrawText(text, r, flags);
    text = drawn;
    return;
  }
  DrawText(text, r, flags);
}

int TCanvas::DrawText(StringView text, TRect& r, UINT format) {
  qt::FontEntry& f = CanvasAccess::Font(*this);
  const int lh = f.Height();
  // Measures without drawing: the left and top stay, and the right and bottom move to fit the
  // text. Three lines of 16 put Bottom at Top + 48. The width passed in still decides where lines
  // break.
  if (format & DT_CALCRECT) {
    if (text.empty()) {
      r.Right = r.Left;
      r.Bottom = r.Top + ((format & DT_SINGLELINE) ? lh : 0);
      return lh;
    }
    const TTextLines layout = forms::LayoutText(text, r.Width(), format, f);
    r.Right = r.Left + layout.Widest;
    r.Bottom = r.Top + static_cast<int>(layout.Lines.size()) * lh;
    return static_cast<int>(layout.Lines.size()) * lh;
  }
  if (text.empty()) return lh;
  const TTextLines layout = forms::LayoutText(text, r.Width(), format, f);
  const bool single = format & DT_SINGLELINE;
  int top = r.Top;
  // Vertical placement counts for single-line text. When both flags are given, the bottom one,
  // applied second, wins.
  if (single && (format & DT_VCENTER)) top = r.Top + (r.Height() - lh) / 2;
  if (single && (format & DT_BOTTOM)) top = r.Bottom - lh;
  const int height = static_cast<int>(layout.Lines.size()) * lh;
  // For text placed in the middle or at the bottom, the result is the distance from r.Top to the
  // text's lower edge. In a height of 40 with a line of 16, centring moves it down 12 and gives
  // 28. Otherwise it is the height of the lines.
  const int result = single && (format & (DT_VCENTER | DT_BOTTOM)) ? top - r.Top + lh : height;
  // The height is known by now, so callers get it even when there is nothing to draw on.
  if (!RequireDevice()) return result;
  QPainter* p = device_->Painter();
  if (!p) return result;
  Changing();
  const bool clip = !(format & DT_NOCLIP);
  if (clip) {
    p->save();
    p->setClipRect(QR(r), Qt::IntersectClip);
  }
  const bool opaque = EffectiveBkMode(device_, brush_) == OPAQUE;
  const QColor background = Rgb(brush_.Color);
  PrepareText(*p, f, font_);
  const QColor textColour = Rgb(font_.Color());
  int y = top;
  for (const TTextLine& line : layout.Lines) {
    int x = r.Left;
    if (format & DT_CENTER)
      x = r.Left + (r.Width() - line.Width) / 2;
    else if (format & DT_RIGHT)
      x = r.Right - line.Width;
    // The background covers the line's own width, not the whole rectangle.
    if (opaque) p->fillRect(QRect(x, y, line.Width, lh), background);
    if (!line.Text.empty()) DrawLine(*p, f, x, y, line.Text, format);
    for (int index : line.Underlined) {
      // The prefix is measured with the format, so tabs before the underlined character count as
      // they were drawn. The bar is then as wide as that one character.
      const int ux = LineWidth(StringView(line.Text).substr(0, static_cast<size_t>(index)), format, f);
      const int uw = f.Width(StringView(line.Text).substr(static_cast<size_t>(index), 1));
      p->fillRect(QRect(x + ux, y + f.Ascent() + f.UnderlinePos(), uw, 1), textColour);
    }
    y += lh;
  }
  if (clip) p->restore();
  device_->Drawn(device_->Transform().mapRect(QRect(r.Left, top, std::max(r.Width(), layout.Widest), height)));
  Changed();
  return result;
}

// ---------------------------------------------------------------------------
// Pictures

namespace {

// Makes an image of 32-bit pixels say how their alpha bytes are used: not
// at all (opaque colours, 0), straight (1) or premultiplied (2). The bytes
// stay as they are.
void Reinterpret(QImage& img, int alphaUse) {
  // Images not in one of these three 32-bit formats are left alone.
  const QImage::Format f = img.format();
  if (f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied && f != QImage::Format_RGB32) return;
  img.reinterpretAsFormat(alphaUse == 0   ? QImage::Format_RGB32
                          : alphaUse == 2 ? QImage::Format_ARGB32_Premultiplied
                                          : QImage::Format_ARGB32);
}

}  // namespace

void TCanvas::Draw(int x, int y, TGraphic* graphic) { Draw(x, y, graphic, 255); }

void TCanvas::Draw(int x, int y, TGraphic* graphic, uint8_t opacity) {
  // The graphic may play itself on the canvas. When PlayOn returns true the work is done, and the
  // opacity has no part in it. It is asked before Empty is looked at.
  if (graphic && graphic->PlayOn(*this, TRect::Bounds(x, y, 0, 0), true)) return;
  if (!graphic || graphic->Empty()) return;
  DrawGraphic(TRect::Bounds(x, y, graphic->Width(), graphic->Height()), graphic, opacity);
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic) {
  if (graphic && graphic->PlayOn(*this, r, false)) return;
  DrawGraphic(r, graphic, 255);
}

void TCanvas::DrawGraphic(const TRect& r, TGraphic* graphic, uint8_t opacity) {
  if (!graphic || graphic->Empty() || r.IsEmpty() || opacity == 0 || !RequireDevice()) return;
  // Held until the method returns, so the raster stays alive while the image made from it is
  // drawn.
  const std::shared_ptr<const TRasterImage> raster = graphic->Raster();
  if (!raster) return;
  QPainter* p = device_->Painter();
  if (!p) return;
  Changing();
  // clNone means that no colour is left out.
  const TColor mask = graphic->Transparent() ? graphic->TransparentMaskColor() : clNone;
  const QImage view = qt::DrawableImage(*raster, graphic->AlphaUse(), mask);
  const QRect dest = QR(r);
  if (opacity != 255) p->setOpacity(opacity / 255.0);
  if (dest.size() == view.size())
    p->drawImage(dest.topLeft(), view);
  else
    p->drawImage(dest, view);
  if (opacity != 255) p->setOpacity(1.0);
  device_->Drawn(device_->Transform().mapRect(dest));
  Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
  if (dest.IsEmpty() || sourceRect.IsEmpty() || !RequireDevice() || !source.RequireDevice()) return;
  Device* src = source.device_;
  // The source's own origin and transform apply here. QImage::copy fills what lies beyond the
  // image with zeros, which show as black once the alpha is ignored.
  const QRect srcDevice = src->Transform().mapRect(QR(sourceRect));
  // A copy of the source's pixels first (they may be the destination's),
  // seen opaque: the system copies colours, whatever the alpha bytes hold.
  QImage part = src->target->Image().copy(srcDevice);
  Reinterpret(part, 0);
  QPainter* p = device_->Painter();
  if (!p) return;
  Changing();
  const QRect destRect = QR(dest);
  // The first three modes do not look at the source's pixels; the others combine them with the
  // destination or replace it.
  switch (copyMode_) {
    case cmBlackness: p->fillRect(destRect, Qt::black); break;
    case cmWhiteness: p->fillRect(destRect, Qt::white); break;
    case cmDstInvert:
      p->setCompositionMode(QPainter::RasterOp_NotDestination);
      p->fillRect(destRect, Qt::white);
      break;
    default: {
      QPainter::CompositionMode m = QPainter::CompositionMode_Source;
      if (copyMode_ == cmSrcInvert) m = QPainter::RasterOp_SourceXorDestination;
      if (copyMode_ == cmSrcAnd) m = QPainter::RasterOp_SourceAndDestination;
      if (copyMode_ == cmSrcPaint) m = QPainter::RasterOp_SourceOrDestination;
      if (copyMode_ == cmNotSrcCopy) m = QPainter::RasterOp_NotSource;
      p->setCompositionMode(m);
      // The copy is measured in the source's device pixels and the destination in logical units.
      // Equal sizes avoid a stretch.
      if (destRect.size() == part.size()) {
        p->drawImage(destRect.topLeft(), part);
      } else {
        // HALFTONE smooths a stretched copy; the other modes take pixels as they are.
        const bool smooth = device_->state.stretchMode == 4;
        if (smooth) p->setRenderHint(QPainter::SmoothPixmapTransform, true);
        p->drawImage(destRect, part);
        if (smooth) p->setRenderHint(QPainter::SmoothPixmapTransform, false);
      }
    }
  }
  // Otherwise the next drawing on this painter would still use the copy's raster operation.
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  device_->Drawn(device_->Transform().mapRect(destRect));
  Changed();
}

void TCanvas::AlphaBlend(const TRect& dest, TCanvas& source, const TRect& sourceRect, uint8_t constantAlpha,
                         bool sourceAlpha) {
  if (dest.IsEmpty() || sourceRect.IsEmpty() || !RequireDevice() || !source.RequireDevice()) return;
  Device* src = source.device_;
  const QRect srcDevice = src->Transform().mapRect(QR(sourceRect));
  QImage part = src->target->Image().copy(srcDevice);
  // With source alpha the colours are taken as already multiplied by it; without, the alpha bytes
  // are ignored and the constant alone decides.
  Reinterpret(part, sourceAlpha ? 2 : 0);
  QPainter* p = device_->Painter();
  if (!p) return;
  Changing();
  const QRect destDevice = device_->Transform().mapRect(QR(dest));
  // BlendExactly is tried when nothing is stretched and no world transform is set. It gets the
  // target and no painter, so the position and clip are passed in device pixels. When it returns
  // false the painter blends instead.
  const bool exact = !device_->state.hasWorld && destDevice.size() == part.size() &&
                     qt::BlendExactly(device_->target, destDevice.topLeft(), part, device_->EffectiveClip(),
                                      constantAlpha, sourceAlpha);
  if (!exact) {
    p->setOpacity(constantAlpha / 255.0);
    p->drawImage(QR(dest), part);
    p->setOpacity(1.0);
  }
  device_->Drawn(destDevice);
  Changed();
}

// ---------------------------------------------------------------------------
// Clip, origin and saved states

TRect TCanvas::ClipRect() {
  if (!RequireDevice()) return {};
  const QRect box = device_->EffectiveClip().boundingRect();
  if (box.isEmpty()) return {};
  // From device pixels back to the caller's coordinates, then to exclusive edges by adding 1. A
  // clip on pixels 10 to 19 with an origin of 10 gives 0 to 10.
  const QRect logical = device_->Transform().inverted().mapRect(box);
  return TRect{logical.left(), logical.top(), logical.right() + 1, logical.bottom() + 1};
}

// Saves the context's state: origin, clip, world transform and background mode. The pen, brush,
// font and pen position belong to the canvas and are not part of it. Levels count from 1, and 0
// means failure.
int TCanvas::SaveDC() {
  if (!RequireDevice()) return 0;
  device_->saved.push_back(device_->state);
  return static_cast<int>(device_->saved.size());
}

bool TCanvas::RestoreDC(int level) {
  if (!device_) return false;
  const int count = static_cast<int>(device_->saved.size());
  // A negative level counts back from the newest: with three saved, -1 is level 3 and -3 is level
  // 1. Zero and levels beyond the count fail and change nothing.
  const int target = level < 0 ? count + level + 1 : level;
  if (target < 1 || target > count) return false;
  device_->state = device_->saved[static_cast<size_t>(target - 1)];
  // Drops the restored level together with those saved after it.
  device_->saved.resize(static_cast<size_t>(target - 1));
  device_->Touch();
  return true;
}

// The clip is kept in device pixels, so moving the origin later does not move it. Without a clip
// the area is the starting point.
void TCanvas::IntersectClipRect(const TRect& r) {
  if (!RequireDevice()) return;
  const QRegion rect(device_->Transform().mapRect(QR(r)));
  device_->state.clip = device_->state.clip ? device_->state.clip->intersected(rect) : rect.intersected(device_->Area());
  device_->Touch();
}

void TCanvas::ExcludeClipRect(const TRect& r) {
  if (!RequireDevice()) return;
  const QRegion rect(device_->Transform().mapRect(QR(r)));
  // Cutting a hole needs a region to cut from, so with no clip set the whole area stands in.
  device_->state.clip = (device_->state.clip ? *device_->state.clip : QRegion(device_->Area())).subtracted(rect);
  device_->Touch();
}

// Replaces the clip instead of narrowing it, so it can widen what an earlier call cut away. None
// removes the clip.
void TCanvas::SelectClipRect(const TRect* r) {
  if (!RequireDevice()) return;
  if (r)
    device_->state.clip = QRegion(device_->Transform().mapRect(QR(*r)));
  else
    device_->state.clip.reset();
  device_->Touch();
}

// Relative to the present origin, and in device pixels, because the origin applies after the world
// transform.
void TCanvas::MoveOrigin(int dx, int dy) {
  if (!RequireDevice()) return;
  device_->state.origin += QPoint(dx, dy);
  device_->Touch();
}

TPoint TCanvas::Origin() {
  if (!RequireDevice()) return {};
  return {device_->state.origin.x(), device_->state.origin.y()};
}

// Takes six values in QTransform's order: the two rows of the matrix, then the shift. None removes
// the transform, which also lets AlphaBlend try its exact path again.
void TCanvas::SetWorldTransform(const double* m) {
  if (!RequireDevice()) return;
  device_->state.hasWorld = m != nullptr;
  device_->state.world = m ? QTransform(m[0], m[1], m[2], m[3], m[4], m[5]) : QTransform();
  device_->Touch();
}

int TCanvas::BkMode() { return EffectiveBkMode(device_, brush_); }

void TCanvas::SetBkMode(int mode) {
  if (!RequireDevice()) return;
  // A value that is neither mode clears the setting, and the background then follows the brush.
  // The brush's colour and style are noted with it for EffectiveBkMode.
  device_->state.bkMode = mode == TRANSPARENT || mode == OPAQUE ? mode : 0;
  device_->state.bkBrushColor = brush_.Color;
  device_->state.bkBrushStyle = brush_.Style;
  device_->Touch();
}

int TCanvas::PixelsPerInch() {
  if (!RequireDevice()) return 96;
  return device_->target->PixelsPerInch;
}

// Enters a child's rectangle: saves the state, moves the origin to its corner, then clips. The
// clip comes after the move because it is given in the new coordinates, from (0, 0). Pair it with
// PopOrigin.
void TCanvas::PushOrigin(const TRect& r) {
  if (!RequireDevice()) return;
  SaveDC();
  MoveOrigin(r.Left, r.Top);
  IntersectClipRect(TRect{0, 0, r.Width(), r.Height()});
}

// Goes back to the newest saved level, so a SaveDC made since PushOrigin must have been restored
// before this.
void TCanvas::PopOrigin() { RestoreDC(-1); }

}  // namespace forms
