/*
 * Shows one image of the list in a small top-level Qt window that follows the pointer during a
 * drag. SetDragImage picks the image and its hot spot, and BeginDrag copies the pixels into a new
 * label. The move, hide and show calls just record state, which Place then applies to that label.
 * Outside a drag, moving and ending return false and Place does nothing.
 */
#include "platform/forms/graphics/DragImageList.h"

#include <QLabel>
#include <QPixmap>

namespace forms {

// The image's own window: above the others, transparent where the image is,
// never taking the mouse nor the focus.
struct TDragImageList::Window {
  std::unique_ptr<QLabel> label;
};

TDragImageList::TDragImageList(TComponent* owner) : TImageList(owner) {}

TDragImageList::~TDragImageList() { EndDrag(); }

bool TDragImageList::SetDragImage(int index, int hotSpotX, int hotSpotY) {
  // A refused index leaves the earlier choice, and any drag under way, as they were.
  if (index < 0 || index >= Count()) return false;
  dragIndex_ = index;
  hotSpot_ = {hotSpotX, hotSpotY};
  // The label holds a copy of the old image's pixels, so a drag under way is restarted at its last
  // position. The restart also clears hidden_.
  if (dragging_) {
    const TPoint at = pos_;
    EndDrag();
    BeginDrag(0, at.X, at.Y);
  }
  return true;
}

bool TDragImageList::BeginDrag(HWND, int x, int y) {
  if (dragIndex_ < 0 || dragIndex_ >= Count()) return false;
  const TImageListeImage image = Image(dragIndex_);
  QImage pixels(image.Largeur, image.Hauteur, QImage::Format_ARGB32);
  for (int row = 0; row < image.Hauteur; ++row)
    std::copy_n(image.Pixels.begin() + static_cast<ptrdiff_t>(row) * image.Largeur, image.Largeur,
                reinterpret_cast<QRgb*>(pixels.scanLine(row)));
  if (!window_) window_ = std::make_unique<Window>();
  window_->label = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint |
                                                         Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                                                         Qt::WindowDoesNotAcceptFocus);
  QLabel* label = window_->label.get();
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setAttribute(Qt::WA_ShowWithoutActivating);
  label->setObjectName(QStringLiteral("nv_image_glisser"));
  label->setPixmap(QPixmap::fromImage(pixels));
  label->resize(image.Largeur, image.Hauteur);
  // The state is set before Place, which returns at once unless dragging_ is true.
  dragging_ = true;
  hidden_ = false;
  pos_ = {x, y};
  Place();
  return true;
}

bool TDragImageList::DragMove(int x, int y) {
  if (!dragging_) return false;
  pos_ = {x, y};
  Place();
  return true;
}

bool TDragImageList::EndDrag() {
  if (!dragging_) return false;
  dragging_ = false;
  // The label goes, but the Window holder stays for the next drag.
  if (window_) window_->label.reset();
  return true;
}

void TDragImageList::HideDragImage() {
  hidden_ = true;
  Place();
}

void TDragImageList::ShowDragImage() {
  hidden_ = false;
  Place();
}

bool TDragImageList::DragLock(HWND window, int x, int y) {
  // Outside a drag this starts one; during a drag it is a plain move.
  if (!dragging_) return BeginDrag(window, x, y);
  return DragMove(x, y);
}

void TDragImageList::DragUnlock() { EndDrag(); }

TRect TDragImageList::DragImageRect() const {
  if (!dragging_ || hidden_ || !window_ || !window_->label) return {};
  const QRect g = window_->label->geometry();
  return TRect::Bounds(g.x(), g.y(), g.width(), g.height());
}

void TDragImageList::Place() {
  if (!dragging_ || !window_ || !window_->label) return;
  QLabel* label = window_->label.get();
  // The hot spot lands on the given point: with hot spot (4, 6) and position (100, 50), the
  // window's corner goes to (96, 44).
  label->move(pos_.X - hotSpot_.X, pos_.Y - hotSpot_.Y);
  if (hidden_)
    label->hide();
  else if (!label->isVisible())
    label->show();
}

}  // namespace forms
