/*
 * Shows an icon in the notification area through a QSystemTrayIcon, made on the first showing and
 * only hidden afterwards. visible_ and hint_ hold what was asked for whether or not an icon
 * exists, and the icon's signal leads to DblClick or the popup menu.
 */
#include "platform/forms/controls/TrayIcon.h"

#include <QtGui/QCursor>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSystemTrayIcon>

#include "platform/forms/qt/QtAccess.h"

namespace forms {

struct TTrayIcon::TImpl {
  std::unique_ptr<QSystemTrayIcon> icone;
};

namespace {

// The application's icon, or a plain square when it has none: the desktop
// refuses an icon without a picture.
QIcon IconeApplication() {
  QIcon icone = QApplication::windowIcon();
  if (!icone.isNull()) return icone;
  QPixmap carre(16, 16);
  carre.fill(QColor(0x2f, 0x6f, 0xb5));
  return QIcon(carre);
}

}  // namespace

TTrayIcon::TTrayIcon(TComponent* owner) : TComponent(owner), impl_(std::make_unique<TImpl>()) {}

TTrayIcon::~TTrayIcon() = default;

void TTrayIcon::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  if (!v) {
    if (impl_->icone) impl_->icone->hide();
    return;
  }
  // visible_ is already true here, so a new attempt once an area exists needs SetVisible(false)
  // first.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  if (!impl_->icone) {
    impl_->icone = std::make_unique<QSystemTrayIcon>(IconeApplication());
    // The lambda holds `this`; impl_ owns the icon, so the connection ends with it.
    QObject::connect(impl_->icone.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason raison) {
                       if (raison == QSystemTrayIcon::DoubleClick) {
                         DblClick();
                       } else if (raison == QSystemTrayIcon::Context && popupMenu_.Get()) {
                         // The signal carries no position, so the menu opens at the pointer.
                         const QPoint p = QCursor::pos();
                         popupMenu_->Popup(p.x(), p.y());
                       }
                     });
  }
  impl_->icone->setToolTip(qt::QStr(hint_));
  impl_->icone->show();
}

void TTrayIcon::SetHint(StringView v) {
  hint_ = String(v);
  if (impl_->icone) impl_->icone->setToolTip(qt::QStr(hint_));
}

bool TTrayIcon::Shown() const { return impl_->icone && impl_->icone->isVisible(); }

void TTrayIcon::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

}  // namespace forms
