// The wake-up of a waiting thread: the one operation that other threads call
// on a wait (see I_Attente.h).
#pragma once

#include "platform/core/Interface.h"

struct IReveilThread : IInterface {
  NV_IID("{7A54F219-AD74-47D7-8DFD-568CED38C47A}", IInterface);
  // Wakes the waiting thread; a wake-up given while nobody waits ends the
  // next block at once. Callable from any thread.
  virtual void Reveiller() = 0;
};
