// How many copies of one application may run at once on a workstation, and
// the signal to a running copy that another one tried to start.
#pragma once

#include <cstdint>

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

struct IGestionInstancesApplication : IInterface {
  NV_IID("{C1F3A5B7-9D2E-4C60-8A14-E6B8D0F2A4C5}", IInterface);
  // The base name of the instance objects.
  virtual String GetNomInstance() = 0;
  // The message registered under that name (0 when it could not be registered).
  virtual uint32_t GetMessageInstance() = 0;
  // Takes the first free place among ANbMax and keeps it for the object's life.
  virtual bool ReserverInstance(int32_t ANbMax) = 0;
  // Reserves a place; on failure gives the message and, with ASignaler,
  // signals the running instances.
  virtual bool VerifierInstances(int32_t ANbMax, String& AMessage, bool ASignaler) = 0;
  // True when one of the ANbMax places is held by another process.
  virtual bool InstanceEnCours(int32_t ANbMax) = 0;
};
