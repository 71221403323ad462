// The application's hook of key releases: it sees each key release after the
// focused control has handled it (the message hook of the application object
// above the form library). One hook at a time; none by default.
#pragma once

#include "platform/forms/core/Messages.h"

namespace forms {

// Answers true when it handled the key (the release then goes no further).
using TKeyReleaseHook = bool (*)(UINT message, WPARAM key);
void SetKeyReleaseHook(TKeyReleaseHook hook);
TKeyReleaseHook KeyReleaseHook();

}  // namespace forms
