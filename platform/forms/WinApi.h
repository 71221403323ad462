// The Win32-shaped free functions over the layer's own tables.
#pragma once
#include "platform/forms/core/WinApi.h"
