// The extended controls unit: panels, flow and grid panels, splitters.
#pragma once
#include "platform/forms/controls/Panel.h"
