// The input pipelines: an event filter on the QApplication that turns Qt's
// input and window events on our windows into the layer's messages.
//
// - Mouse: presses, releases, double clicks and moves go to the windowed
//   control, or to the graphic child under the pointer (kept as capture
//   control until the release); CM_MOUSEENTER / CM_MOUSELEAVE follow the
//   control under the pointer; the wheel goes to that control and bubbles up.
// - Keyboard, for the focused control: CN_KEYDOWN (shortcuts, CM_CHILDKEY, and
//   for Tab, arrows, Enter and Escape the form's CM_DIALOGKEY), WM_KEYDOWN
//   (the form's KeyDown first when KeyPreview), WM_CHAR with a character we
//   compute (Ctrl+V = 22), then, unless consumed, the (possibly rewritten)
//   event goes on to a wrapped Qt widget; WM_KEYUP. Tab never reaches Qt.
// - Focus changes Qt makes by itself (a click in a wrapped edit) become the
//   layer's focus change.
// - Input to a top-level window whose own flag is off (a form disabled around
//   a modal one, or during a wait) is dropped; its controls keep Enabled. Keys
//   go to the active modal form or wait until a form takes them; clicks wait
//   too when the program's own work (not the person's click) disabled it.
// - The second click of a double click that closed a modal form does not
//   reach the window the form uncovered.
// - Keys typed as a pop-up (a menu) closes, whether they came for it (its
//   keyboard grab held) or for our window while the menu's loop ends, go to
//   the window that has the keys once that loop has ended.
// - Keys the window system hands in the same batch after the key that ended
//   a local loop (an in-place editor's Return, see core/TypeAhead.h) wait
//   for the loop's next pass: they reach what comes once that loop returned.
// - A top-level window the window system moves or resizes moves or resizes its form.
// - A top-level window whose frame the window manager gives (or changes)
//   once it has shown is placed again inside its form's bounds with it.
// Every call into the layer catches exceptions: Qt never sees one.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <memory>

namespace forms::qt {

class Dispatcher : public QObject {
 public:
  Dispatcher();
  ~Dispatcher() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The window manager's word on our windows' frames (X11).
  std::unique_ptr<QAbstractNativeEventFilter> frameWatch_;
};

// The virtual key of a Qt key (0 when none), keypad keys through the keypad modifier.
int VirtualKeyOf(int qtKey, bool keypad);

}  // namespace forms::qt
