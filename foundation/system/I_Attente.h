// Blocking waits: wait until a condition says the wait is over, and be woken
// early by another thread. The main thread's implementation runs a nested
// message loop so that the screens keep painting; TAttenteBloquante
// (AttenteBloquante.h) serves secondary threads and blocks on an event.
#pragma once

#include <cstdint>

#include "platform/core/I_ConditionFinDAttente.h"
#include "foundation/system/I_ReveilThread.h"

// The opaque token of the windows disabled around a modal wait.
using TypeJetonFenetres = void*;

struct IAttente : IReveilThread {
  NV_IID("{6D833844-7B19-415A-8A8E-41181CDF1B18}", IReveilThread);
  // Waits until `condition` is met; `intervalle` (ms) bounds each block, 0 or
  // less means no bound (only a wake-up ends a block then).
  virtual void Attendre(IConditionFinDAttente* condition, int64_t intervalle) = 0;
  // A wait of this object is in progress.
  virtual bool AttenteEnCours() = 0;
  // Disable and re-enable the application's other windows around a modal wait;
  // only the main-thread implementation gives them effect.
  virtual TypeJetonFenetres DesactiverFenetres() = 0;
  virtual void ReactiverFenetres(TypeJetonFenetres jeton) = 0;
};
