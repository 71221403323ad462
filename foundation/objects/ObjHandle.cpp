/*
 * Destruction goes through SetHandle, so replacing and closing share one path.
 */
#include "foundation/objects/ObjHandle.h"

TObjHandle::TObjHandle(HANDLE handle) : TAvecInterfaces(true), FHandle(handle) {}

TObjHandle::~TObjHandle() { SetHandle(INVALID_HANDLE_VALUE); }

void TObjHandle::SetHandle(HANDLE handle) {
  // Without this test, setting the same handle again would close it.
  if (handle == FHandle) return;
  if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
  FHandle = handle;
}

RefPtr<IHandle> CreerIHandle(HANDLE handle) { return New<TObjHandle>(handle); }
