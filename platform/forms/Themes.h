// The themes unit: the style manager, style hooks and the theme painters.
#pragma once
#include "platform/forms/controls/Themes.h"
