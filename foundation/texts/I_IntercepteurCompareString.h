// The process-wide comparison interceptor: while one is installed (see
// `CompareStringSysteme.h`), the two locale-aware comparison entry points of the
// process answer through it instead of the system's collation.
//
// Both operations answer as the system's functions do: 1 less, 2 equal,
// 3 greater (0 only for a failure, with the thread's last error set). A negative
// length means that the text ends at its terminating NUL. They may be called
// from any thread at the same time.
#pragma once

#include <cstdint>

#include "platform/core/Interface.h"

struct IIntercepteurCompareString : IInterface {
  NV_IID("{6B0C3E52-8F7A-4D1B-9E25-3A7C1F4D8B60}", IInterface);
  virtual int32_t CompareString(uint32_t ALcid, uint32_t AOptions, const char16_t* AChaine1, int32_t ALongueur1,
                                const char16_t* AChaine2, int32_t ALongueur2) = 0;
  // ALocale: a locale name ending with a NUL, "" for the invariant locale,
  // nullptr for the user's default locale.
  virtual int32_t CompareStringEx(const char16_t* ALocale, uint32_t AOptions, const char16_t* AChaine1,
                                  int32_t ALongueur1, const char16_t* AChaine2, int32_t ALongueur2) = 0;
};
