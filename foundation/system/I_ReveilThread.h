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

class TSleepPlace;

// A wake-up whose thread sleeps in a place that other threads may add
// descriptors to (platform/loop/SleepPlace.h). A thread that works for it
// may then leave that work to its sleeps: the waiting thread, woken by the
// kernel, does it itself, and nobody has to wake it.
struct ILieuSommeilThread : IInterface {
  NV_IID("{FD2F6FF8-09A2-47A7-BAC9-11CC02E5DECA}", IInterface);
  // The place, or null when the waiting thread has none now.
  virtual TSleepPlace* LieuSommeil() = 0;
};
