// A container whose children are not laid out in its plain client area (a
// group box under its caption): the auto-size and re-stacking helpers ask it
// for the rectangle they really use.
#pragma once

#include "platform/core/Interface.h"
#include "platform/forms/core/Types.h"

struct IClientRectAtypique : IInterface {
  NV_IID("{372238FB-8C02-49E3-AA96-402153D4F1B9}", IInterface);
  // The usable client rectangle, in the container's client coordinates.
  virtual forms::TRect ClientRectAtypique() = 0;
};
