// The skinned forms' interface (implemented by the skinned controls above):
// their forced close and their own modal test, which the form lookup helpers
// ask instead of the form library's modal flag.
#pragma once

#include "platform/core/Interface.h"

struct INVForm : IInterface {
  NV_IID("{03E9A891-8013-42E0-913E-59E69AA3D2CE}", IInterface);
  virtual void SetFermetureForcee(bool AValeur) = 0;
  virtual bool GetFermetureForcee() = 0;
  // Whether the visible form counts as a modal window in front of the main form.
  virtual bool EstModale() = 0;
};
