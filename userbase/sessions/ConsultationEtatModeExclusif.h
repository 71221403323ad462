// The exclusive-usage state of a base, published by type in the in-memory
// base's private extensions: whether the server is in exclusive-usage mode,
// and whether this client holds it.
#pragma once

#include "platform/core/Interface.h"

struct IConsultationEtatModeExclusif : IInterface {
  NV_IID("{7E6D8699-7124-4A39-88D6-68955671DFB3}", IInterface);
  virtual bool GetModeExclusifServeur() = 0;
  virtual bool GetModeExclusifClient() = 0;
};
