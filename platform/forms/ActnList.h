// The actions unit: actions, action lists and their links (the non-visual
// part is the main loop's; controls and menu items follow them).
#pragma once
#include "platform/forms/core/Control.h"
#include "platform/loop/ActnList.h"
