// The standard controls unit: buttons, check boxes and radio buttons, group
// boxes, labels, edits, combo and list boxes, scroll bars.
#pragma once
#include "platform/forms/controls/Button.h"
#include "platform/forms/controls/CheckBox.h"
#include "platform/forms/controls/ComboBox.h"
#include "platform/forms/controls/Edit.h"
#include "platform/forms/controls/GroupBox.h"
#include "platform/forms/controls/Label.h"
#include "platform/forms/controls/ListBox.h"
#include "platform/forms/controls/ScrollBar.h"
