// The masked edits unit: the edit-mask engine and TMaskEdit.
#pragma once
#include "platform/forms/controls/EditMask.h"
#include "platform/forms/controls/MaskEdit.h"
