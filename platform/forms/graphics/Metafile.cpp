// The display list of metafiles: recording through TMetafileCanvas (the
// state each command draws with kept beside it), inspection and replay
// through any canvas, scaled by a world transform so that text and shapes
// keep their recorded proportions.
#include "platform/forms/graphics/Metafile.h"

#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <functional>
#include <optional>

#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/DeviceContext.h"
#include "platform/forms/qt/CanvasDevice.h"
#include "platform/forms/qt/Raster.h"

namespace forms {

// Commands hold indices into these tables, not copies, so a run of commands with the same pen or
// state shares one entry. An index stays valid because the recording code appends to the tables
// and Clear empties them all together with the commands.
struct TMetafile::Records {
  // The context's state a command draws with.
  struct State {
    // Kept apart from the world transform, as the context keeps it: StateTransform adds it after
    // the world.
    QPoint origin;
    // In reference pixels with the origin and world already applied; Play therefore maps it by the
    // target's placement alone. No value means unclipped, which differs from an empty region that
    // hides everything.
    std::optional<QRegion> clip;
    QTransform world;
    bool hasWorld = false;
    int bkMode = 0;
    TColor bkBrushColor = clNone;
    TBrushStyle bkBrushStyle = bsSolid;
    int stretchMode = 1;
  };
  struct Command {
    TMetafileCommandKind kind;
    uint32_t state = 0, pen = 0, brush = 0, font = 0;
    // Geometry in the order of the canvas method's parameters. Arc, Pie and Chord fill all eight;
    // TextRect has its box in 0 to 3 and the text position in 4 and 5; LineTo uses the first two.
    int a[8] = {};
    // Index into points (with count), texts or graphics, by kind.
    uint32_t extra = 0;
    uint32_t count = 0;
    // Format, copy mode, opacity or colour, by kind.
    uint32_t flags = 0;
  };

  std::vector<State> states;
  std::vector<TPen> pens;
  std::vector<TBrush> brushes;
  std::vector<TFont> fonts;
  std::vector<Command> commands;
  std::vector<TPoint> points;
  std::vector<String> texts;
  std::vector<std::shared_ptr<TGraphic>> graphics;
  // Everything drawn, in reference pixels.
  QRect bounds;

  // Assigning a fresh value resets the bounds along with the tables, so no index or extent of the
  // old drawing survives.
  void Clear() { *this = Records(); }
};

namespace {

// Qt applies the left factor first, so the world comes before the origin. With a world that
// doubles and an origin of (10, 0), the point (5, 0) lands at 20, not at 30.
QTransform StateTransform(const TMetafile::Records::State& s) {
  const QTransform origin = QTransform::fromTranslate(s.origin.x(), s.origin.y());
  return s.hasWorld ? s.world * origin : origin;
}

QRect QRectOf(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// Compares by the value of these four properties, which decides whether NewCommand can reuse the
// last pen of the table.
bool SamePen(const TPen& a, const TPen& b) {
  return a.Color == b.Color && a.Width == b.Width && a.Style == b.Style && a.Mode == b.Mode;
}

bool SameBrush(const TBrush& a, const TBrush& b) { return a.Color == b.Color && a.Style == b.Style; }

// The screen's resolution, for a metafile recorded against nothing.
int ScreenPixelsPerInch() {
  const HDC screen = GetDC(0);
  const int ppi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(0, screen);
  return ppi > 0 ? ppi : 96;
}

// Where each line of a DrawText shows, as the canvas lays it out.
void DrawTextLines(TCanvas& measure, const String& text, const TRect& r, UINT format,
                   const std::function<void(const String&, int x, int y, int width, int height)>& line) {
  // The measuring canvas must already carry the command's font, since the line height and the line
  // breaks both come from it.
  const int lh = measure.TextMetrics().Height;
  const TTextLines layout = measure.LayoutText(text, r.Width(), format);
  const bool single = format & DT_SINGLELINE;
  int y = r.Top;
  // The vertical flags count for a single line only. A box from 10 to 40 with a line height of 16
  // starts the text at 10 + (30 - 16) / 2 = 17.
  if (single && (format & DT_VCENTER)) y = r.Top + (r.Height() - lh) / 2;
  if (single && (format & DT_BOTTOM)) y = r.Bottom - lh;
  for (const TTextLine& l : layout.Lines) {
    int x = r.Left;
    // Each line is placed by its own width, so the lines of a centred block start at different x.
    // Left is what remains when neither flag is set.
    if (format & DT_CENTER)
      x = r.Left + (r.Width() - l.Width) / 2;
    else if (format & DT_RIGHT)
      x = r.Right - l.Width;
    line(l.Text, x, y, l.Width, lh);
    y += lh;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TMetafile

TMetafile::TMetafile() : records_(std::make_unique<Records>()), ppi_(ScreenPixelsPerInch()) {}

TMetafile::~TMetafile() = default;

void TMetafile::SetSize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  // An inch is 2540 hundredths of a millimetre, so 960 pixels at 96 per inch give 25400. MulDiv
  // forms the product in 64 bits, so a large page does not overflow on the way.
  mmWidth_ = MulDiv(width_, 2540, ppi_);
  mmHeight_ = MulDiv(height_, 2540, ppi_);
  Changed();
}

bool TMetafile::Empty() const { return records_->commands.empty(); }

// Works the other way round from SetSize: the millimetres are the given value and the pixels are
// derived from them. The height is left alone, so the proportions may change.
void TMetafile::SetMMWidth(int hundredths) {
  mmWidth_ = std::max(0, hundredths);
  width_ = MulDiv(mmWidth_, ppi_, 2540);
  Changed();
}

void TMetafile::SetMMHeight(int hundredths) {
  mmHeight_ = std::max(0, hundredths);
  height_ = MulDiv(mmHeight_, ppi_, 2540);
  Changed();
}

// A width of 960 pixels at 96 per inch is 25400 hundredths of a millimetre and becomes 6000 pixels
// at 600. Commands already recorded are not rescaled, which is why the recording canvas clears
// them just before this call. Changed is left to the caller.
void TMetafile::SetReference(int pixelsPerInch) {
  ppi_ = pixelsPerInch > 0 ? pixelsPerInch : 96;
  // The physical size stays; the pixels follow the new resolution.
  width_ = MulDiv(mmWidth_, ppi_, 2540);
  height_ = MulDiv(mmHeight_, ppi_, 2540);
}

void TMetafile::Clear() {
  records_->Clear();
  Changed();
}

size_t TMetafile::CommandCount() const { return records_->commands.size(); }

// The checked access throws std::out_of_range for an index at or beyond CommandCount.
TMetafileCommandKind TMetafile::CommandKind(size_t index) const { return records_->commands.at(index).kind; }

// Lays the texts out afresh at each call, with a canvas of its own, so a caller with many
// questions does better to keep the result.
std::vector<TMetafileText> TMetafile::Texts() const {
  std::vector<TMetafileText> result;
  TCanvas measure;
  const Records& R = *records_;
  // No table reaches this index, so the first text command is sure to load its font.
  uint32_t font = UINT32_MAX;
  for (const Records::Command& c : R.commands) {
    if (c.kind != TMetafileCommandKind::TextOut && c.kind != TMetafileCommandKind::TextRect &&
        c.kind != TMetafileCommandKind::DrawText)
      continue;
    // Neighbouring commands often share a font; the index tells without comparing the fonts
    // themselves.
    if (c.font != font) {
      measure.Font().Assign(R.fonts[c.font]);
      font = c.font;
    }
    // Positions were recorded in logical coordinates; this takes them to the page, where callers
    // look for them.
    const QTransform t = StateTransform(R.states[c.state]);
    auto add = [&](const String& text, int x, int y, int w, int h) {
      TMetafileText m;
      m.Text = text;
      const QPoint p = t.map(QPoint(x, y));
      m.Position = {p.x(), p.y()};
      const QRect b = t.mapRect(QRect(x, y, w, h));
      // TRect's right and bottom lie one past the last pixel, while QRect::right() is the last
      // pixel itself; adding the width to the left avoids being one short.
      m.Bounds = TRect{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
      m.Font = R.fonts[c.font];
      result.push_back(std::move(m));
    };
    const String& text = R.texts[c.extra];
    if (c.kind == TMetafileCommandKind::DrawText) {
      // One command may yield several results here, one for each laid-out line, so the count of
      // texts can differ from the count of text commands.
      DrawTextLines(measure, text, TRect{c.a[0], c.a[1], c.a[2], c.a[3]}, c.flags, add);
    } else {
      // TextRect keeps its clipping box first and the text position after it, hence the other
      // slots. The text is reported whole, even where the box would cut it.
      const int x = c.kind == TMetafileCommandKind::TextOut ? c.a[0] : c.a[4];
      const int y = c.kind == TMetafileCommandKind::TextOut ? c.a[1] : c.a[5];
      const TSize size = measure.TextExtent(text);
      add(text, x, y, size.cx, size.cy);
    }
  }
  return result;
}

// The tolerance applies to x and y separately and includes its limit: with 2, a text at (102, 98)
// is found at (100, 100), one at (103, 100) is not. The text must match exactly, and a DrawText is
// compared line by line.
bool TMetafile::HoldsText(StringView text, TPoint at, int tolerance) const {
  for (const TMetafileText& t : Texts())
    if (t.Text == text && std::abs(t.Position.X - at.X) <= tolerance && std::abs(t.Position.Y - at.Y) <= tolerance)
      return true;
  return false;
}

TRect TMetafile::DrawnBounds() const {
  const QRect& b = records_->bounds;
  if (b.isEmpty()) return {};
  // Left plus width gives the exclusive edge TRect wants; QRect::right() would be one less.
  return TRect{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
}

TSize TMetafile::SizeAt(int pixelsPerInch) const {
  return {MulDiv(mmWidth_, pixelsPerInch, 2540), MulDiv(mmHeight_, pixelsPerInch, 2540)};
}

// At natural size only the corner of r counts; its width and height give way to the physical size
// at the canvas's resolution.
bool TMetafile::PlayOn(TCanvas& canvas, const TRect& r, bool natural) const {
  if (natural) {
    const TSize size = SizeAt(canvas.PixelsPerInch());
    Play(canvas, TRect::Bounds(r.Left, r.Top, size.cx, size.cy));
  } else {
    Play(canvas, r);
  }
  return true;
}

void TMetafile::Play(TCanvas& canvas, const TRect& r) const {
  const Records& R = *records_;
  // The size divides in the scale below, so a page without one must leave here, even when it holds
  // commands.
  if (R.commands.empty() || width_ <= 0 || height_ <= 0 || r.IsEmpty()) return;
  if (canvas.Handle() == 0) return;
  TCanvas::Device* d = canvas.BoundDevice();
  if (!d) return;

  // The canvas's own state comes back at the end.
  const TCanvas::Device::State before = d->state;
  // These copies are taken before the first command because replay assigns the canvas's own pen,
  // brush and font in place.
  const TPen pen = canvas.Pen();
  const TBrush brush = canvas.Brush();
  const TFont font = canvas.Font();
  const TCopyMode copyMode = canvas.CopyMode();
  const TPoint penPos = canvas.PenPos();

  // Reference pixels to the canvas's logical coordinates, then the canvas's own transform.
  const QTransform place = QTransform(static_cast<double>(r.Width()) / width_, 0, 0,
                                      static_cast<double>(r.Height()) / height_, r.Left, r.Top) *
                           (before.hasWorld ? before.world : QTransform());
  // A page 1000 wide shown in a rectangle 500 wide at left 20 puts x = 100 at 100 * 0.5 + 20 = 70,
  // then adds the target's origin. The origin is kept out of place itself because the device state
  // carries it separately; including it there would count it twice.
  const QTransform toDevice = place * QTransform::fromTranslate(before.origin.x(), before.origin.y());
  // A target in HALFTONE stretch mode (a preview, a thumbnail) gets the page smoothed.
  const bool smooth = before.stretchMode == HALFTONE;
  QPainter* painter = smooth ? d->Painter() : nullptr;
  if (painter) painter->setRenderHint(QPainter::Antialiasing, true);

  // Starting from an index no command uses makes the first one load its state, pen, brush and
  // font, whatever the canvas held before.
  uint32_t state = UINT32_MAX, penIndex = UINT32_MAX, brushIndex = UINT32_MAX, fontIndex = UINT32_MAX;
  for (const Records::Command& c : R.commands) {
    // The commands are in recording order, so a changed index is the only moment the device needs
    // a new state.
    if (c.state != state) {
      const Records::State& s = R.states[c.state];
      TCanvas::Device::State& t = d->state;
      t.origin = before.origin;
      // Read from left to right: the recorded world, the recorded origin, then the placement on
      // the target. The recorded origin goes into the transform so that it is scaled with the
      // page; left in t.origin it would shift by unscaled pixels.
      t.world = (s.hasWorld ? s.world : QTransform()) * QTransform::fromTranslate(s.origin.x(), s.origin.y()) * place;
      t.hasWorld = true;
      if (s.clip) {
        // The region already holds page positions, so the recorded world must not be applied
        // again. The target's own clip still limits it, so a page cannot draw outside what the
        // caller allowed.
        QRegion clip = toDevice.map(*s.clip);
        t.clip = before.clip ? clip.intersected(*before.clip) : clip;
      } else {
        // Needed even without a recorded clip: otherwise the clip of the previous state would go
        // on cutting later commands.
        t.clip = before.clip;
      }
      t.bkMode = s.bkMode;
      t.bkBrushColor = s.bkBrushColor;
      t.bkBrushStyle = s.bkBrushStyle;
      t.stretchMode = smooth ? HALFTONE : s.stretchMode;
      // The fields were written directly, so the device is told afterwards; the restore at the end
      // does the same.
      d->Touch();
      state = c.state;
    }
    if (c.pen != penIndex) {
      canvas.Pen() = R.pens[c.pen];
      penIndex = c.pen;
    }
    if (c.brush != brushIndex) {
      canvas.Brush() = R.brushes[c.brush];
      brushIndex = c.brush;
    }
    if (c.font != fontIndex) {
      canvas.Font().Assign(R.fonts[c.font]);
      fontIndex = c.font;
    }
    const int* a = c.a;
    switch (c.kind) {
      case TMetafileCommandKind::MoveTo: canvas.MoveTo(a[0], a[1]); break;
      case TMetafileCommandKind::LineTo: canvas.LineTo(a[0], a[1]); break;
      case TMetafileCommandKind::Polyline:
        // extra is the first point and count the number of them, within the one array that all
        // polylines and polygons share.
        canvas.Polyline(std::span<const TPoint>(R.points.data() + c.extra, c.count));
        break;
      case TMetafileCommandKind::Polygon:
        canvas.Polygon(std::span<const TPoint>(R.points.data() + c.extra, c.count));
        break;
      case TMetafileCommandKind::Rectangle: canvas.Rectangle(a[0], a[1], a[2], a[3]); break;
      case TMetafileCommandKind::RoundRect: canvas.RoundRect(a[0], a[1], a[2], a[3], a[4], a[5]); break;
      case TMetafileCommandKind::Ellipse: canvas.Ellipse(a[0], a[1], a[2], a[3]); break;
      case TMetafileCommandKind::Arc: canvas.Arc(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
      case TMetafileCommandKind::Pie: canvas.Pie(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
      case TMetafileCommandKind::Chord: canvas.Chord(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
      case TMetafileCommandKind::FillRect: canvas.FillRect(TRect{a[0], a[1], a[2], a[3]}); break;
      case TMetafileCommandKind::FrameRect: canvas.FrameRect(TRect{a[0], a[1], a[2], a[3]}); break;
      case TMetafileCommandKind::FocusRect: canvas.DrawFocusRect(TRect{a[0], a[1], a[2], a[3]}); break;
      case TMetafileCommandKind::Pixel: canvas.SetPixel(a[0], a[1], static_cast<TColor>(c.flags)); break;
      case TMetafileCommandKind::TextOut: canvas.TextOut(a[0], a[1], R.texts[c.extra]); break;
      case TMetafileCommandKind::TextRect:
        canvas.TextRect(TRect{a[0], a[1], a[2], a[3]}, a[4], a[5], R.texts[c.extra]);
        break;
      case TMetafileCommandKind::DrawText: {
        // DrawText takes its rectangle by reference, so it gets a local copy and the recorded
        // command stays as it was.
        TRect box{a[0], a[1], a[2], a[3]};
        canvas.DrawText(R.texts[c.extra], box, c.flags);
        break;
      }
      case TMetafileCommandKind::Graphic: {
        TGraphic* g = R.graphics[c.extra].get();
        // Full opacity is drawn into the recorded box, which serves both StretchDraw and an opaque
        // Draw. Any lower value goes through Draw with the corner and the opacity.
        if (c.flags == 255)
          canvas.StretchDraw(TRect{a[0], a[1], a[2], a[3]}, g);
        else
          canvas.Draw(a[0], a[1], g, static_cast<uint8_t>(c.flags));
        break;
      }
      case TMetafileCommandKind::CopyRect:
      case TMetafileCommandKind::AlphaBlend: {
        // The cast holds because the two methods that record these kinds store a TBitmap and
        // nothing else. Code that adds another source type must change this too.
        auto* source = static_cast<TBitmap*>(R.graphics[c.extra].get());
        const TRect from{0, 0, source->Width(), source->Height()};
        if (c.kind == TMetafileCommandKind::CopyRect) {
          // Changes the canvas's copy mode for good as far as the loop is concerned; the value
          // saved above is put back at the end.
          canvas.SetCopyMode(c.flags);
          canvas.CopyRect(TRect{a[0], a[1], a[2], a[3]}, source->Canvas(), from);
        } else {
          // The low byte is the constant alpha and bit 0x100 says whether the source's own alpha
          // counts: 0x180 means 128 with source alpha.
          canvas.AlphaBlend(TRect{a[0], a[1], a[2], a[3]}, source->Canvas(), from, static_cast<uint8_t>(c.flags & 0xFF),
                            (c.flags & 0x100) != 0);
        }
        break;
      }
    }
  }

  // The painter was fetched before the commands ran, and one of them may have ended painting on
  // the target; the pointer is used again only while the target is still active.
  if (painter && d->target && d->target->Active()) painter->setRenderHint(QPainter::Antialiasing, false);
  d->state = before;
  d->Touch();
  canvas.Pen() = pen;
  canvas.Brush() = brush;
  canvas.Font().Assign(font);
  canvas.SetCopyMode(copyMode);
  // The qualified call bypasses the override: when the target is itself a metafile canvas,
  // restoring the pen position must not add a command to its list.
  canvas.TCanvas::MoveTo(penPos.X, penPos.Y);
}

void TMetafile::LoadFromBytes(const uint8_t*, size_t) { throw EInvalidGraphic(SInvalidImage); }

std::vector<uint8_t> TMetafile::SaveToBytes() const { return {}; }

void TMetafile::Assign(const TGraphic& source) {
  // Without this a metafile assigned to itself would reach the copying below for nothing.
  if (&source == this) return;
  if (const auto* other = dynamic_cast<const TMetafile*>(&source)) {
    *records_ = *other->records_;
    width_ = other->width_;
    height_ = other->height_;
    mmWidth_ = other->mmWidth_;
    mmHeight_ = other->mmHeight_;
    ppi_ = other->ppi_;
    Changed();
    return;
  }
  records_->Clear();
  // Set before SetSize, which derives the millimetres from the pixels with this resolution.
  ppi_ = ScreenPixelsPerInch();
  SetSize(source.Width(), source.Height());
  {
    // The inner block ends the recording before Changed is called: the canvas's destructor
    // releases the device and completes the metafile. The cast only satisfies Draw's signature, as
    // Draw stores a clone of the source.
    TMetafileCanvas canvas(*this, 0);
    canvas.Draw(0, 0, const_cast<TGraphic*>(&source));
  }
  Changed();
}

std::unique_ptr<TGraphic> TMetafile::Clone() const {
  auto copy = std::make_unique<TMetafile>();
  // Copies the lists by value but shares the recorded pictures, which are held by shared pointers,
  // so a clone costs little even for a page full of images.
  copy->Assign(*this);
  return copy;
}

std::shared_ptr<const TRasterImage> TMetafile::Raster() const {
  if (width_ <= 0 || height_ <= 0) return nullptr;
  // The sides are capped at MaxGraphicSide to bound the memory; Play then fits the page into the
  // smaller bitmap instead of cutting it.
  TBitmap page(std::min(width_, MaxGraphicSide), std::min(height_, MaxGraphicSide), pf32bit);
  // The page is painted first because the commands cover just what was drawn, and the rest of the
  // bitmap would otherwise not be white.
  page.Canvas().Brush().Color = clWhite;
  page.Canvas().FillRect(TRect{0, 0, page.Width(), page.Height()});
  Play(page.Canvas(), TRect{0, 0, page.Width(), page.Height()});
  return page.Raster();
}

// ---------------------------------------------------------------------------
// TMetafileCanvas

struct TMetafileCanvas::Recorder {
  // The recording context's image: never drawn on (every drawing operation
  // is recorded), it gives the context its resolution and page.
  qt::PaintTarget target;
  // The device and its version as of the last recorded state. While both match, NewCommand reuses
  // that state without comparing its fields.
  const TCanvas::Device* stateDevice = nullptr;
  uint64_t stateVersion = 0;
  // Serial of the font last looked at, meaningful once fontKnown is set; it spares a full font
  // comparison for each command.
  uint64_t fontSerial = 0;
  bool fontKnown = false;
  // The metafile takes the bounds of the drawing as its size.
  bool sizeFromDrawing = false;
};

namespace {

using Command = TMetafile::Records::Command;

// A new command with the state the canvas draws with now (the tables grow
// only when something changed).
Command& NewCommand(TCanvas& canvas, TMetafile::Records& R, TMetafileCanvas::Recorder& rec,
                    TMetafileCommandKind kind) {
  // The handle is asked for before the bound device is read, in the same order as in Play.
  canvas.Handle();
  const TCanvas::Device* d = canvas.BoundDevice();
  // The first command stores a state even with no device, so that its index has an entry to point
  // at. After that, a new entry needs another device or a changed version, as after a clip or
  // origin set through the handle.
  if (R.states.empty() || (d && (d != rec.stateDevice || d->version != rec.stateVersion))) {
    TMetafile::Records::State s;
    if (d) {
      s.origin = d->state.origin;
      s.clip = d->state.clip;
      s.world = d->state.world;
      s.hasWorld = d->state.hasWorld;
      s.bkMode = d->state.bkMode;
      s.bkBrushColor = d->state.bkBrushColor;
      s.bkBrushStyle = d->state.bkBrushStyle;
      s.stretchMode = d->state.stretchMode;
      rec.stateDevice = d;
      rec.stateVersion = d->version;
    }
    R.states.push_back(std::move(s));
  }
  // Just the last entry is compared, so pens A, B, A make three entries. This keeps recording
  // quick, and the order of the tables follows the order of use.
  if (R.pens.empty() || !SamePen(R.pens.back(), canvas.Pen())) R.pens.push_back(canvas.Pen());
  if (R.brushes.empty() || !SameBrush(R.brushes.back(), canvas.Brush())) R.brushes.push_back(canvas.Brush());
  // An unchanged serial settles the matter cheaply. A new one may still describe an equal font, so
  // the values are compared before the table grows; character set and pitch are checked beside
  // SameAs.
  if (!rec.fontKnown || canvas.Font().Serial() != rec.fontSerial) {
    if (R.fonts.empty() || !R.fonts.back().SameAs(canvas.Font()) ||
        R.fonts.back().Charset() != canvas.Font().Charset() || R.fonts.back().Pitch() != canvas.Font().Pitch())
      R.fonts.push_back(canvas.Font());
    rec.fontSerial = canvas.Font().Serial();
    rec.fontKnown = true;
  }
  // The reference lasts until the next command is added, so callers fill it in before recording
  // anything else.
  Command& c = R.commands.emplace_back();
  c.kind = kind;
  c.state = static_cast<uint32_t>(R.states.size() - 1);
  c.pen = static_cast<uint32_t>(R.pens.size() - 1);
  c.brush = static_cast<uint32_t>(R.brushes.size() - 1);
  c.font = static_cast<uint32_t>(R.fonts.size() - 1);
  return c;
}

// Widens the drawn bounds by a logical rectangle of the canvas.
void Touched(TCanvas& canvas, TMetafile::Records& R, QRect logical) {
  const TCanvas::Device* d = canvas.BoundDevice();
  if (!d) return;
  // A shape with two equal x values has no width, and an empty rectangle would be lost in the
  // union. Box(5, 0, 5, 10) is 0 wide and counts as 1 here.
  if (logical.width() <= 0) logical.setWidth(1);
  if (logical.height() <= 0) logical.setHeight(1);
  // The bounds are gathered in page pixels, through the transform in force now, since a later
  // command may draw under another one.
  const QRect device = d->Transform().mapRect(logical.normalized());
  // An empty rectangle means nothing was drawn yet, so the first shape replaces it.
  R.bounds = R.bounds.isEmpty() ? device : R.bounds.united(device);
}

// Accepts the corners in either order. QRect takes its second corner as included, hence the minus
// one: Box(10, 10, 0, 0) covers pixels 0 to 9 and is 10 wide.
QRect Box(int x1, int y1, int x2, int y2) {
  return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

// Needs at least one point, as it starts from the first; both callers return early on an empty
// span. The far corner is included because the lines reach it.
QRect PointsBox(std::span<const TPoint> points) {
  int x0 = points[0].X, y0 = points[0].Y, x1 = x0, y1 = y0;
  for (const TPoint& p : points) {
    x0 = std::min(x0, p.X);
    y0 = std::min(y0, p.Y);
    x1 = std::max(x1, p.X);
    y1 = std::max(y1, p.Y);
  }
  return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

}  // namespace

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, HDC reference, int pixelsPerInch)
    : metafile_(metafile), recorder_(std::make_unique<Recorder>()) {
  int ppi = 96;
  std::optional<qt::PaintTarget::PageCaps> page;
  if (reference) {
    ppi = GetDeviceCaps(reference, LOGPIXELSY);
    // Only a context whose target describes a page hands one over; with any other reference the
    // recording goes on without page data.
    if (const TCanvas::Device* ref = qt::DeviceOf(reference); ref && ref->target) page = ref->target->Page;
  } else {
    ppi = ScreenPixelsPerInch();
  }
  // An explicit resolution wins over the reference's, while the page data, if any, is kept.
  if (pixelsPerInch > 0) ppi = pixelsPerInch;
  metafile_.records_->Clear();
  // Must come before the size test, since a metafile sized in millimetres gets its pixels for this
  // resolution here.
  metafile_.SetReference(ppi > 0 ? ppi : 96);
  if (metafile_.width_ <= 0 || metafile_.height_ <= 0) {
    if (page) {
      // Assigned directly because these pixels are the printer's own figures; the millimetres are
      // then derived from them.
      metafile_.width_ = page->PhysicalWidth;
      metafile_.height_ = page->PhysicalHeight;
      metafile_.mmWidth_ = MulDiv(page->PhysicalWidth, 2540, metafile_.ppi_);
      metafile_.mmHeight_ = MulDiv(page->PhysicalHeight, 2540, metafile_.ppi_);
    } else {
      recorder_->sizeFromDrawing = true;
    }
  }
  // One pixel is enough, as the drawing methods record instead of painting.
  QImage image(1, 1, QImage::Format_RGB32);
  image.fill(Qt::white);
  recorder_->target.Image() = image;
  recorder_->target.PixelsPerInch = metafile_.ppi_;
  recorder_->target.Page = page;
  // With the size still unknown the device gets an area far larger than a picture may be, so that
  // drawing is not limited before the bounds are known.
  const QRect area = recorder_->sizeFromDrawing ? QRect(0, 0, MaxGraphicSide * 4, MaxGraphicSide * 4)
                                                : QRect(0, 0, metafile_.width_, metafile_.height_);
  // The device points into the recorder's target, so it must be released before the recorder goes;
  // the destructor sees to that.
  AdoptDevice(new Device(&recorder_->target, area));
  // Font heights are kept in reference pixels, so the font has to work at the same resolution as
  // the page.
  Font().SetPixelsPerInch(metafile_.ppi_);
}

TMetafileCanvas::~TMetafileCanvas() {
  // Done first, while the recorder's target still exists: the members go before the base class,
  // whose destructor would otherwise meet a device with a dangling target.
  FreeOwnDevice();
  if (recorder_->sizeFromDrawing) {
    const QRect& b = metafile_.records_->bounds;
    // The page starts at (0, 0), not at the first shape, so recorded coordinates keep their place:
    // a drawing from 10 to 59 makes a page 60 wide. Anything left of or above zero adds nothing.
    const int w = b.isEmpty() ? 0 : b.right() + 1, h = b.isEmpty() ? 0 : b.bottom() + 1;
    metafile_.width_ = std::max(0, w);
    metafile_.height_ = std::max(0, h);
    metafile_.mmWidth_ = MulDiv(metafile_.width_, 2540, metafile_.ppi_);
    metafile_.mmHeight_ = MulDiv(metafile_.height_, 2540, metafile_.ppi_);
  }
  metafile_.Changed();
}

// Declares c in the calling method, so it can stand once in a scope. It captures pen, brush, font
// and state at that point, so they must already be what the command should draw with.
#define NV_RECORD(kind) Command& c = NewCommand(*this, metafile_.List(), *recorder_, TMetafileCommandKind::kind)

void TMetafileCanvas::MoveTo(int x, int y) {
  // The base class keeps the pen position that LineTo reads back through PenPos. Moving draws
  // nothing, so the bounds stay as they are.
  TCanvas::MoveTo(x, y);
  NV_RECORD(MoveTo);
  c.a[0] = x;
  c.a[1] = y;
}

void TMetafileCanvas::LineTo(int x, int y) {
  // Read before the move, since the bounds need both ends of the line.
  const TPoint from = PenPos();
  TCanvas::MoveTo(x, y);
  NV_RECORD(LineTo);
  c.a[0] = x;
  c.a[1] = y;
  Touched(*this, metafile_.List(), QRect(QPoint(std::min(from.X, x), std::min(from.Y, y)),
                                         QPoint(std::max(from.X, x), std::max(from.Y, y))));
}

void TMetafileCanvas::Polyline(std::span<const TPoint> points) {
  if (points.empty()) return;
  TMetafile::Records& R = metafile_.List();
  NV_RECORD(Polyline);
  // Taken before the insertion, so it is the index of this line's first point: with 10 points
  // stored, a line of 4 gets extra 10 and count 4.
  c.extra = static_cast<uint32_t>(R.points.size());
  c.count = static_cast<uint32_t>(points.size());
  R.points.insert(R.points.end(), points.begin(), points.end());
  Touched(*this, R, PointsBox(points));
}

void TMetafileCanvas::Polygon(std::span<const TPoint> points) {
  if (points.empty()) return;
  TMetafile::Records& R = metafile_.List();
  NV_RECORD(Polygon);
  c.extra = static_cast<uint32_t>(R.points.size());
  c.count = static_cast<uint32_t>(points.size());
  R.points.insert(R.points.end(), points.begin(), points.end());
  Touched(*this, R, PointsBox(points));
}

namespace {
void Shape(Command& c, std::initializer_list<int> values) {
  // Fills the slots from the first on and leaves the others zero. At most eight values fit, which
  // is what Arc, Pie and Chord pass.
  int i = 0;
  for (int v : values) c.a[i++] = v;
}
}  // namespace

void TMetafileCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  NV_RECORD(Rectangle);
  Shape(c, {x1, y1, x2, y2});
  Touched(*this, metafile_.List(), Box(x1, y1, x2, y2));
}

void TMetafileCanvas::RoundRect(int x1, int y1, int x2, int y2, int cw, int ch) {
  NV_RECORD(RoundRect);
  Shape(c, {x1, y1, x2, y2, cw, ch});
  Touched(*this, metafile_.List(), Box(x1, y1, x2, y2));
}

void TMetafileCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  NV_RECORD(Ellipse);
  Shape(c, {x1, y1, x2, y2});
  Touched(*this, metafile_.List(), Box(x1, y1, x2, y2));
}

void TMetafileCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  NV_RECORD(Arc);
  Shape(c, {x1, y1, x2, y2, x3, y3, x4, y4});
  // The bounds take the whole ellipse's box, not the part swept between the two end points, so
  // they can be larger than what shows.
  Touched(*this, metafile_.List(), Box(x1, y1, x2, y2));
}

void TMetafileCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  NV_RECORD(Pie);
  Shape(c, {x1, y1, x2, y2, x3, y3, x4, y4});
  Touched(*this, metafile_.List(), Box(x1, y1, x2, y2));
}

void TMetafileCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  NV_RECORD(Chord);
  Shape(c, {x1, y1, x2, y2, x3, y3, x4, y4});
  Touched(*this, metafile_.List(), Box(x1, y1, x2, y2));
}

void TMetafileCanvas::FillRect(const TRect& r) {
  // A clear brush paints nothing, so neither a command nor a change of the bounds is left behind.
  if (r.IsEmpty() || Brush().Style == bsClear) return;
  NV_RECORD(FillRect);
  Shape(c, {r.Left, r.Top, r.Right, r.Bottom});
  Touched(*this, metafile_.List(), QRectOf(r));
}

void TMetafileCanvas::FrameRect(const TRect& r) {
  if (r.IsEmpty()) return;
  NV_RECORD(FrameRect);
  Shape(c, {r.Left, r.Top, r.Right, r.Bottom});
  Touched(*this, metafile_.List(), QRectOf(r));
}

void TMetafileCanvas::DrawFocusRect(const TRect& r) {
  if (r.IsEmpty()) return;
  NV_RECORD(FocusRect);
  Shape(c, {r.Left, r.Top, r.Right, r.Bottom});
  Touched(*this, metafile_.List(), QRectOf(r));
}

void TMetafileCanvas::SetPixel(int x, int y, TColor color) {
  NV_RECORD(Pixel);
  Shape(c, {x, y});
  // The colour travels as unsigned bits and is cast back to TColor on replay.
  c.flags = static_cast<uint32_t>(color);
  Touched(*this, metafile_.List(), QRect(x, y, 1, 1));
}

void TMetafileCanvas::TextOut(int x, int y, StringView text) {
  const TSize size = TextExtent(text);
  // The pen moves to the end of the text on the recording canvas itself, so a LineTo that follows
  // measures its bounds from there.
  TCanvas::MoveTo(x + size.cx, y);
  if (text.empty()) return;
  TMetafile::Records& R = metafile_.List();
  NV_RECORD(TextOut);
  Shape(c, {x, y});
  c.extra = static_cast<uint32_t>(R.texts.size());
  R.texts.emplace_back(text);
  Touched(*this, R, QRect(x, y, size.cx, size.cy));
}

void TMetafileCanvas::TextRect(const TRect& r, int x, int y, StringView text) {
  TMetafile::Records& R = metafile_.List();
  NV_RECORD(TextRect);
  Shape(c, {r.Left, r.Top, r.Right, r.Bottom, x, y});
  c.extra = static_cast<uint32_t>(R.texts.size());
  R.texts.emplace_back(text);
  // The bounds take the box, not the text, since the box limits what shows. Unlike TextOut, an
  // empty text is recorded as well.
  Touched(*this, R, QRectOf(r));
}

int TMetafileCanvas::DrawText(StringView text, TRect& r, UINT format) {
  // Measuring draws nothing: the canvas's own answer.
  if (format & DT_CALCRECT) return TCanvas::DrawText(text, r, format);
  // The result has to be worked out here because the call is recorded, not drawn. An empty text
  // reports one line height and leaves no command.
  const int lh = TextMetrics().Height;
  if (text.empty()) return lh;
  const bool single = format & DT_SINGLELINE;
  int result;
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) {
    // The result runs from the top of the box to the bottom of the text: centred in a box 40 high,
    // a line of 16 starts 12 down and gives 28.
    const int top = (format & DT_VCENTER) ? r.Top + (r.Height() - lh) / 2 : r.Bottom - lh;
    result = top - r.Top + lh;
  } else {
    result = static_cast<int>(LayoutText(text, r.Width(), format).Lines.size()) * lh;
  }
  TMetafile::Records& R = metafile_.List();
  NV_RECORD(DrawText);
  Shape(c, {r.Left, r.Top, r.Right, r.Bottom});
  c.flags = format;
  c.extra = static_cast<uint32_t>(R.texts.size());
  R.texts.emplace_back(text);
  // Without clipping the lines may run past the box, so the bounds are widened to the height
  // computed above: 3 lines of 16 in a box 20 high count as 48.
  Touched(*this, R, (format & DT_NOCLIP) ? QRectOf(r).united(QRect(r.Left, r.Top, r.Width(), result)) : QRectOf(r));
  return result;
}

void TMetafileCanvas::Draw(int x, int y, TGraphic* graphic) { Draw(x, y, graphic, 255); }

void TMetafileCanvas::Draw(int x, int y, TGraphic* graphic, uint8_t opacity) {
  if (!graphic || opacity == 0) return;
  TSize size{graphic->Width(), graphic->Height()};
  // A metafile drawn at its natural size takes its physical size at the reference resolution.
  if (const auto* mf = dynamic_cast<const TMetafile*>(graphic)) size = mf->SizeAt(metafile_.PixelsPerInch());
  // Tested after the size is settled, so a metafile is judged by its size at this resolution.
  if (size.cx <= 0 || size.cy <= 0 || graphic->Empty()) return;
  TMetafile::Records& R = metafile_.List();
  NV_RECORD(Graphic);
  Shape(c, {x, y, x + size.cx, y + size.cy});
  c.flags = opacity;
  c.extra = static_cast<uint32_t>(R.graphics.size());
  // The list keeps a clone, so the caller may change or free the picture once this returns.
  R.graphics.push_back(std::shared_ptr<TGraphic>(graphic->Clone()));
  Touched(*this, R, QRect(x, y, size.cx, size.cy));
}

void TMetafileCanvas::StretchDraw(const TRect& r, TGraphic* graphic) {
  if (!graphic || graphic->Empty() || r.IsEmpty()) return;
  TMetafile::Records& R = metafile_.List();
  NV_RECORD(Graphic);
  Shape(c, {r.Left, r.Top, r.Right, r.Bottom});
  // Full opacity is the mark by which Play chooses to stretch into the recorded box.
  c.flags = 255;
  c.extra = static_cast<uint32_t>(R.graphics.size());
  R.graphics.push_back(std::shared_ptr<TGraphic>(graphic->Clone()));
  Touched(*this, R, QRectOf(r));
}

namespace {
// The pixels of a rectangle of a canvas, as a bitmap of their own.
std::shared_ptr<TGraphic> PixelsOf(TCanvas& source, const TRect& r) {
  if (source.Handle() == 0) return nullptr;
  TCanvas::Device* src = source.BoundDevice();
  // Pixels are read from the target's image; a target that paints on another device has none to
  // offer, and the caller then records nothing.
  if (!src || !src->target || src->target->PaintDevice()) return nullptr;
  // Painting is ended before the image is read, so that what was drawn so far is in it.
  src->target->End();
  // The rectangle is in the source's logical coordinates, whereas the image is addressed in device
  // pixels.
  const QRect area = src->Transform().mapRect(QRectOf(r));
  QImage part = src->target->Image().copy(area).convertToFormat(QImage::Format_ARGB32);
  if (part.isNull()) return nullptr;
  auto bitmap = std::make_shared<TBitmap>();
  bitmap->SetPixelFormat(pf32bit);
  bitmap->Image().Replace(std::move(part));
  return bitmap;
}
}  // namespace

void TMetafileCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
  if (dest.IsEmpty() || sourceRect.IsEmpty()) return;
  std::shared_ptr<TGraphic> pixels;
  // These three modes use no source pixels, so they work even where the source cannot be read.
  if (CopyMode() != cmBlackness && CopyMode() != cmWhiteness && CopyMode() != cmDstInvert) {
    pixels = PixelsOf(source, sourceRect);
    if (!pixels) return;
  } else {
    pixels = std::make_shared<TBitmap>(1, 1, pf32bit);
  }
  TMetafile::Records& R = metafile_.List();
  NV_RECORD(CopyRect);
  Shape(c, {dest.Left, dest.Top, dest.Right, dest.Bottom});
  c.flags = CopyMode();
  c.extra = static_cast<uint32_t>(R.graphics.size());
  R.graphics.push_back(std::move(pixels));
  Touched(*this, R, QRectOf(dest));
}

void TMetafileCanvas::AlphaBlend(const TRect& dest, TCanvas& source, const TRect& sourceRect, uint8_t constantAlpha,
                                 bool sourceAlpha) {
  if (dest.IsEmpty() || sourceRect.IsEmpty()) return;
  std::shared_ptr<TGraphic> pixels = PixelsOf(source, sourceRect);
  if (!pixels) return;
  TMetafile::Records& R = metafile_.List();
  NV_RECORD(AlphaBlend);
  Shape(c, {dest.Left, dest.Top, dest.Right, dest.Bottom});
  // Packs both settings into one field: an alpha of 128 with source alpha is stored as 0x180,
  // which Play takes apart again.
  c.flags = constantAlpha | (sourceAlpha ? 0x100u : 0u);
  c.extra = static_cast<uint32_t>(R.graphics.size());
  R.graphics.push_back(std::move(pixels));
  Touched(*this, R, QRectOf(dest));
}

#undef NV_RECORD

}  // namespace forms
