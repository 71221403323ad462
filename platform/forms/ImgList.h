// The image lists unit (the drag image list too).
#pragma once
#include "platform/forms/graphics/DragImageList.h"
#include "platform/forms/graphics/ImageList.h"
