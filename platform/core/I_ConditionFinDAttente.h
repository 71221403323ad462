// The condition that a blocking wait, and the main loop, ask whether the wait
// is over. It is asked only by the waiting thread; a condition shared with
// other threads protects its own state. It lives with the platform core because
// the main loop of the form library takes it, as every layer above does.
#pragma once

#include "platform/core/Interface.h"

struct IConditionFinDAttente : IInterface {
  NV_IID("{3A396640-40FE-44EA-BF9E-1BBC07562A9B}", IInterface);
  // True when the wait is over. `terminaison`: the application is terminating;
  // `avantSommeil`: the question is asked just before the caller would sleep
  // (the condition may do its work now).
  virtual bool EstRemplie(bool terminaison, bool avantSommeil) = 0;
};
