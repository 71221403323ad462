// The input state the dispatcher keeps from every event: the pointer's last
// screen position (also set by SetCursorPos, so GetCursorPos is deterministic
// under the offscreen platform) and the keys and buttons held down.
#pragma once

#include "platform/forms/core/Types.h"

namespace forms {
class TControl;
class TWinControl;
}

namespace forms::qt {

// A control is going away: the input state forgets it.
void ForgetControl(TControl* control);

TPoint LastCursorPos();
void SetLastCursorPos(TPoint p);
bool KeyIsDown(int vk);
void SetKeyDown(int vk, bool down);

// The move of a top-level window by the mouse where the window system does
// not move it itself (offscreen, or a system move refused): while the left
// button stays down the window follows the pointer's travel from where the
// move began, Escape puts it back, the release ends it. The mouse and the
// keys are the move's meanwhile.
void BeginMouseMove(TWinControl* window);
bool MouseMoveActive();

// The message loop ran a pass over the window system's events (a nested
// loop, a modal form's or a wait's, runs inside a click): what a handler
// does after it is no longer the click's own doing.
void NoteLoopPass();

}  // namespace forms::qt
