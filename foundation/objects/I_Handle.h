// A kernel handle held by a reference-counted object that closes it.
#pragma once

#include "platform/core/Interface.h"
#include "platform/system/KernelObject.h"

struct IHandle : IInterface {
  NV_IID("{AD9C2B7A-7D89-4872-9E95-5E5D01FB0FC9}", IInterface);
  virtual HANDLE GetHandle() = 0;
  // Closes the handle held (unless INVALID_HANDLE_VALUE) and keeps the new one;
  // nothing happens when it is the handle already held.
  virtual void SetHandle(HANDLE handle) = 0;
};
