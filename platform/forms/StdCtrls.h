// The standard controls unit: buttons and edits.
#pragma once
#include "platform/forms/controls/Button.h"
#include "platform/forms/controls/Edit.h"
