/*
 * Paints and measures a view's items through the two callbacks, each run in a CallbackScope and a
 * catch-all, so that an exception from them goes to the application's handler, or is dropped if
 * there is none, and does not unwind into Qt.
 */
#include "platform/forms/qt/ItemDelegate.h"

#include <QPainter>

#include "platform/forms/core/Messages.h"
#include "platform/forms/qt/QtLoop.h"
#include "platform/loop/Application.h"

namespace forms::qt {

void ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  unsigned state = 0;
  if (option.state & QStyle::State_Selected) state |= ODS_SELECTED;
  if (!(option.state & QStyle::State_Enabled)) state |= ODS_DISABLED;
  if (option.state & QStyle::State_HasFocus) state |= ODS_FOCUS;
  if (option.state & QStyle::State_MouseOver) state |= ODS_HOTLIGHT;
  // Stays null if draw_ throws, and the item is then left unpainted.
  QImage image;
  {
    QtLoopBackend::CallbackScope scope;
    try {
      image = draw_(index.row(), option.rect.size(), state);
    } catch (...) {
      if (::TApplication* app = ::Application()) app->HandleCurrentException();
    }
  }
  if (!image.isNull()) painter->drawImage(option.rect.topLeft(), image);
}

QSize ItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  // Qt's own height stands if height_ throws; the width comes from Qt either way.
  int h = s.height();
  {
    QtLoopBackend::CallbackScope scope;
    try {
      h = height_(index.row());
    } catch (...) {
      if (::TApplication* app = ::Application()) app->HandleCurrentException();
    }
  }
  return QSize(s.width(), h);
}

}  // namespace forms::qt
