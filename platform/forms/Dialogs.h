// The dialogs unit: the system's file dialogs.
#pragma once
#include "platform/forms/controls/FileDialogs.h"
