// The Qt side of device contexts. A PaintTarget is an image that canvases
// draw on (a window's surface, a bitmap, the screen's measuring image) with
// the one painter Qt allows per image; a TCanvas::Device is a device context
// on a target: the device area it may touch, its origin, clip, transform and
// saved states. Several canvases may share a context (a control's canvas
// during a paint shares the paint's) and several contexts a target: the
// target applies a context's state to its painter when that context draws
// after another one.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <QPaintDevice>
#include <functional>
#include <optional>
#include <vector>

#include "platform/forms/graphics/Canvas.h"

namespace forms::qt {

class PaintTarget {
 public:
  PaintTarget() = default;
  ~PaintTarget();
  PaintTarget(const PaintTarget&) = delete;
  PaintTarget& operator=(const PaintTarget&) = delete;

  // The image drawn on; End() first when replacing or resizing it.
  QImage& Image() { return image_; }
  // The painter, active, with the context's state applied.
  QPainter& Begin(TCanvas::Device& dc);
  // Ends the painter (before the image changes in size or format, or its
  // bytes are handed out).
  void End();
  bool Active() const { return painter_.isActive(); }

  void Attach(TCanvas::Device* dc) { devices_.push_back(dc); }
  void Detach(TCanvas::Device* dc);
  // The image was replaced or resized: the contexts apply their state again.
  void Resized();
  // The contexts made outside a paint let the image go (their canvases make
  // new ones, for the new size); those of a paint in progress stay.
  void DetachContexts();

  // Told of pixels changed outside a paint (device rectangle): a window
  // surface schedules their copy to the screen.
  std::function<void(const QRect&)> OnDrawn;
  // Told before pixels change (a bitmap's Changing).
  std::function<void()> OnChanging;
  int PixelsPerInch = 96;

  // Paints on another device than the image (a PDF writer, a printer), the
  // image staying empty; none: the image again.
  void SetPaintDevice(QPaintDevice* device) {
    End();
    paintDevice_ = device;
  }
  QPaintDevice* PaintDevice() const { return paintDevice_; }
  // A printer's page, in device pixels, for GetDeviceCaps: the paper
  // (PHYSICALWIDTH/HEIGHT), the printable area (HORZRES/VERTRES) and its offset.
  struct PageCaps {
    int PhysicalWidth = 0, PhysicalHeight = 0, OffsetX = 0, OffsetY = 0, Width = 0, Height = 0;
  };
  std::optional<PageCaps> Page;

 private:
  QImage image_;
  QPaintDevice* paintDevice_ = nullptr;
  QPainter painter_;
  const TCanvas::Device* applied_ = nullptr;
  uint64_t appliedVersion_ = 0;
  std::vector<TCanvas::Device*> devices_;
};

}  // namespace forms::qt

namespace forms {

struct TCanvas::Device {
  Device() = default;
  explicit Device(qt::PaintTarget* t, const QRect& area);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  struct State {
    QPoint origin;
    std::optional<QRegion> clip;
    QTransform world;
    bool hasWorld = false;
    // SetBkMode's mode (0: none), and the brush it was set with.
    int bkMode = 0;
    TColor bkBrushColor = clNone;
    TBrushStyle bkBrushStyle = bsSolid;
    int stretchMode = 1;   // BLACKONWHITE: no smoothing
    int graphicsMode = 1;  // GM_COMPATIBLE
  };

  // Changes the state (a new version, which the target applies).
  void Touch();
  // The device pixels the context may touch.
  QRect Area() const;
  // The clip in device coordinates: the area, within the clip when there is one.
  QRegion EffectiveClip() const;
  // The logical-to-device transform.
  QTransform Transform() const;
  // The painter, or none when the context has no target any more.
  QPainter* Painter();
  // After drawing: the pixels of `deviceRect` changed (a window's surface
  // copies them to the screen unless a paint is in progress).
  void Drawn(const QRect& deviceRect);
  // The whole clip: worked out only for a target that follows its drawing
  // (a window's surface), not for every line drawn on a page.
  void Drawn() {
    if (!inPaint && target && target->OnDrawn) Drawn(EffectiveClip().boundingRect());
  }

  qt::PaintTarget* target = nullptr;
  // Device pixels this context may touch: `area`, or the whole image (a
  // bitmap's canvas, which follows the bitmap's size).
  QRect area;
  bool wholeImage = false;
  State state;
  std::vector<State> saved;
  uint64_t version = 0;
  // Inside BeginPaint .. EndPaint: the paint copies its region at its end.
  bool inPaint = false;
  HDC hdc = 0;
  // The canvas that drew last through this context (pen, brush and font of
  // the Win32-shaped calls on the handle).
  TCanvas* canvas = nullptr;
};

namespace qt {
// The painter of a canvas's context for one drawing operation (none when
// the canvas has nothing to draw on); FinishDrawing after it, with the
// bounds touched in the canvas's coordinates (empty: the clip's).
QPainter* StartDrawing(TCanvas& canvas);
void FinishDrawing(TCanvas& canvas, const QRectF& bounds);
// Draws an image on a canvas in `dest` (its coordinates), stretched when the
// sizes differ, with a constant opacity.
void DrawImageOn(TCanvas& canvas, const QRect& dest, const QImage& image, qreal opacity = 1.0);
// The device context of a handle, or none.
TCanvas::Device* DeviceOf(HDC dc);
// The canvas whose state a handle's drawing uses (made for the context when none drew yet).
TCanvas* CanvasOf(HDC dc);
}  // namespace qt

}  // namespace forms
