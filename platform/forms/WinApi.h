// The Win32-shaped free functions over the layer's own tables: windows,
// messages and timers, input state, metrics, device contexts.
#pragma once
#include "platform/forms/controls/Menus.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/graphics/DeviceContext.h"
