// The JPEG unit.
#pragma once
#include "platform/forms/graphics/JpegImage.h"
