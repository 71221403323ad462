/*
 * Hit-tests the active Qt pop-up when it is a visible menu, and closes it by simulated Escape
 * keys.
 */
#include "console/tabs/MenuOuvertSurvol.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include "platform/forms/Menus.h"

bool PointSurMenuOuvert(forms::TPoint APoint) {
  QWidget* popup = QApplication::activePopupWidget();
  return popup && popup->isVisible() && qobject_cast<QMenu*>(popup) &&
         popup->geometry().contains(QPoint(APoint.X, APoint.Y));
}

void FermerMenuOuvertParEchap() {
  if (QWidget* popup = QApplication::activePopupWidget()) {
    QKeyEvent appui(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent relache(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(popup, &appui);
    QCoreApplication::sendEvent(popup, &relache);
  }
  // sendEvent returns once the key is handled, so this test already sees whether Escape closed the
  // menu.
  if (forms::MenuIsOpen()) forms::EndMenu();
}
