// The image lists unit.
#pragma once
#include "platform/forms/graphics/ImageList.h"
