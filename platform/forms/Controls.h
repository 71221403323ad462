// The controls unit: TControl, TWinControl, TCustomControl, TGraphicControl.
#pragma once
#include "platform/forms/core/Control.h"
#include "platform/forms/core/WinControl.h"
