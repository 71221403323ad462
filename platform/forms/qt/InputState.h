// The input state the dispatcher keeps from every event: the pointer's last
// screen position (also set by SetCursorPos, so GetCursorPos is deterministic
// under the offscreen platform) and the keys and buttons held down.
#pragma once

#include "platform/forms/core/Types.h"

namespace forms {
class TControl;
}

namespace forms::qt {

// A control is going away: the input state forgets it.
void ForgetControl(TControl* control);

TPoint LastCursorPos();
void SetLastCursorPos(TPoint p);
bool KeyIsDown(int vk);
void SetKeyDown(int vk, bool down);

}  // namespace forms::qt
