// Kernel handles held by reference-counted objects.
#include <gtest/gtest.h>

#include "foundation/objects/ObjHandle.h"
#include "platform/system/Synchro.h"

namespace {
bool Ouvert(HANDLE h) { return SetEvent(h); }
}  // namespace

TEST(ObjHandle, ClosesTheHandleItHoldsWhenReplacedOrReleased) {
  HANDLE premier = CreateEvent(true, false);
  HANDLE second = CreateEvent(true, false);
  {
    RefPtr<IHandle> h = CreerIHandle(premier);
    EXPECT_EQ(h->GetHandle(), premier);
    h->SetHandle(premier);  // the same handle: not closed
    EXPECT_TRUE(Ouvert(premier));
    h->SetHandle(second);
    EXPECT_FALSE(Ouvert(premier));
    EXPECT_EQ(h->GetHandle(), second);
    EXPECT_TRUE(Ouvert(second));
  }
  EXPECT_FALSE(Ouvert(second));
}

TEST(ObjHandle, NoHandleIsNeverClosed) {
  HANDLE evenement = CreateEvent(true, false);
  RefPtr<IHandle> h = CreerIHandle(INVALID_HANDLE_VALUE);
  h->SetHandle(evenement);
  h->SetHandle(INVALID_HANDLE_VALUE);
  EXPECT_FALSE(Ouvert(evenement));
  h->SetHandle(INVALID_HANDLE_VALUE);
  EXPECT_EQ(h->GetHandle(), INVALID_HANDLE_VALUE);
  // A handle closed elsewhere: the failure of closing it again is ignored.
  HANDLE autre = CreateEvent(true, false);
  h->SetHandle(autre);
  CloseHandle(autre);
  h.Reset();
}
