// The forms unit: forms, frames, scrolling controls, the application and screen objects.
#pragma once
#include "platform/forms/core/Form.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/core/ScrollingWinControl.h"
#include "platform/forms/core/ClassRegistry.h"
#include "platform/loop/Timer.h"

namespace forms {
// The timer component is the main loop's.
using ::TTimer;
}  // namespace forms
