// A control whose client rectangle is not the plain one the form library
// would give (a group box: its caption band and frame).
#pragma once

#include "platform/core/Interface.h"
#include "platform/forms/Controls.h"

struct IClientRectAtypique : IInterface {
  NV_IID("{372238FB-8C02-49E3-AA96-402153D4F1B9}", IInterface);
  // The client rectangle as the control computes it.
  virtual forms::TRect ClientRectAtypique() = 0;
};
