// The common controls unit: progress bars, track bars, page controls, tool bars, the rich edit.
#pragma once
#include "platform/forms/controls/PageControl.h"
#include "platform/forms/controls/ProgressBar.h"
#include "platform/forms/controls/RichEdit.h"
#include "platform/forms/controls/ToolBar.h"
#include "platform/forms/controls/TrackBar.h"
