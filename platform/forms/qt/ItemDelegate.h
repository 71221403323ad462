// The delegate of wrapped item views (a combo box's list, a list box) whose
// items the control draws itself: each item is drawn on a bitmap through
// the control's WM_DRAWITEM (its Canvas bound to the bitmap), then shown.
#pragma once

#include <QStyledItemDelegate>
#include <functional>

#include "platform/forms/core/Types.h"

namespace forms::qt {

class ItemDelegate : public QStyledItemDelegate {
 public:
  // `draw(index, size, itemState)`: the item's pixels; `height(index)`: its height.
  ItemDelegate(QObject* parent, std::function<QImage(int, QSize, unsigned)> draw, std::function<int(int)> height)
      : QStyledItemDelegate(parent), draw_(std::move(draw)), height_(std::move(height)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  std::function<QImage(int, QSize, unsigned)> draw_;
  std::function<int(int)> height_;
};

}  // namespace forms::qt
