// The controls unit: TControl, TWinControl, TCustomControl, TGraphicControl,
// the drag manager and drag objects,
// the hint window, owner-draw states.
#pragma once
#include "platform/forms/core/Control.h"
#include "platform/forms/core/DepotFichiers.h"
#include "platform/forms/core/DragDrop.h"
#include "platform/forms/core/WinControl.h"
#include "platform/forms/controls/HintWindow.h"
#include "platform/forms/controls/ItemLists.h"
