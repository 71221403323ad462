// A kernel handle wrapped in a reference-counted object that closes it: the
// handle lives as long as the last reference. Not locked: its owner
// serialises the use of the handle.
#pragma once

#include "foundation/objects/I_Handle.h"
#include "foundation/objects/ObjetInterfacable.h"

class TObjHandle : public TAvecInterfaces<TObjetInterfacable, IHandle> {
 public:
  explicit TObjHandle(HANDLE handle);
  // Closes the handle held.
  ~TObjHandle() override;

  HANDLE GetHandle() override { return FHandle; }
  // The result of closing the previous handle is ignored.
  void SetHandle(HANDLE handle) override;

 private:
  HANDLE FHandle;
};

RefPtr<IHandle> CreerIHandle(HANDLE handle);
