// Menus shown with QMenu: a level is built when it opens (its items update
// their actions first), the chosen item is answered once the menu closes.
// Qt's own loop runs meanwhile; the main loop's queue keeps flowing through
// the loop backend.
#pragma once

#include <functional>

#include "platform/forms/controls/Menus.h"

class QWidget;

namespace forms::qt {

struct MenuTrackOptions {
  TPopupAlignment alignment = paLeft;
  // A menu bar's drop-down: Left and Right at the top level ask for the
  // neighbouring top-level item, and the pointer over another item of the
  // bar (barHit answers its index, -1 elsewhere) asks for that one.
  bool fromBar = false;
  int barIndex = -1;
  std::function<int(TPoint)> barHit;
  // Select the first item at once (opened from the keyboard).
  bool selectFirst = false;
};

struct MenuTrackResult {
  TMenuItem* item = nullptr;
  // The top-level item of the bar to open next (-1: none), and whether it
  // is to be opened from the keyboard.
  int next = -1;
  bool nextByKeyboard = false;
};

MenuTrackResult TrackMenuItems(TMenuItem* parent, TPoint screen, const MenuTrackOptions& options);
bool CloseOpenMenus();
bool AnyMenuOpen();
// A pop-up window shown (a menu, Qt's own lists): the keys that come for it
// once it is gone go to the active window.
void NotePopupWindow(QWidget* popup);

}  // namespace forms::qt
