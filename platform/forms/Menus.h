// The menus unit: menu items, main and pop-up menus, shortcuts.
#pragma once
#include "platform/forms/controls/Menus.h"
