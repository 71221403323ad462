// The clipboard unit.
#pragma once
#include "platform/forms/controls/Clipboard.h"
