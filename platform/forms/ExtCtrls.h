// The extended controls unit: panels, flow and grid panels, splitters,
// bevels, images.
#pragma once
#include "platform/forms/controls/Bevel.h"
#include "platform/forms/controls/Image.h"
#include "platform/forms/controls/Panel.h"
#include "platform/forms/layout/FlowPanel.h"
#include "platform/forms/layout/GridPanel.h"
#include "platform/forms/layout/Splitter.h"
