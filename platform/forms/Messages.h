// The messages unit: message numbers, TMessage, virtual keys.
#pragma once
#include "platform/forms/core/Messages.h"
