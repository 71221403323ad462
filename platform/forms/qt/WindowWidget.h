// One QWidget per window of a windowed control. It keeps a back pointer to
// its control, the window's retained surface (an image of the whole window,
// which every canvas of the window draws on, in a paint or not) and its
// update region (client coordinates). paintEvent only copies the surface to
// the screen, after painting what is still invalid (a first show, an
// expose, a grab); input goes through the Dispatcher's event filter. A
// control that goes away detaches its widget, which is deleted once no Qt
// event is being delivered.
#pragma once

#include <QRegion>
#include <QWidget>
#include <memory>

#include "platform/forms/qt/CanvasDevice.h"
#include "platform/forms/qt/ScrollBarRelay.h"

namespace forms {
class TWinControl;
}

namespace forms::qt {

class WindowWidget : public QWidget {
 public:
  WindowWidget(TWinControl* control, QWidget* parent, Qt::WindowFlags flags);
  ~WindowWidget() override;

  TWinControl* Control() const { return control_; }
  void Detach() { control_ = nullptr; }

  // The surface, made at the window's size on first use.
  PaintTarget& Surface();
  bool HasSurface() const { return surface_ != nullptr; }
  // The client area in window coordinates.
  QRect ClientArea() const;

  // ---- The update region (client coordinates)
  void Invalidate(const QRect& clientRect, bool erase);
  void Validate(const QRect* clientRect);
  bool NeedsPaint() const { return !region_.isEmpty(); }
  void InvalidateFrame() { frameDirty_ = true; }
  bool TakeFrameDirty();
  // Takes the region for a paint (none when it is empty).
  bool TakeRegion(QRegion& region, bool& erase);
  // The window's own scroll bars (0: horizontal, 1: vertical), made when first shown.
  ScrollBarRelay* WindowBar(int index) const { return bars_[index].get(); }
  ScrollBarRelay& MakeWindowBar(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TWinControl* control_;
  std::unique_ptr<PaintTarget> surface_;
  std::unique_ptr<ScrollBarRelay> bars_[2];
  QRegion region_;
  bool erase_ = false;
  bool frameDirty_ = true;
  bool painting_ = false;
};

// The window widget that holds `object` (itself or one of its ancestors), or none.
WindowWidget* OwningWindowWidget(QObject* object);
// Deletes the detached widgets, when no Qt event is being delivered.
void CollectDetachedWidgets();

}  // namespace forms::qt
