// The main thread's wait, for tests that have no message loop: the
// foundation's wait without a loop under the suites' names. Typical use:
//
//   RefPtr<nvtest::TAttenteServicesEssai> attente(new nvtest::TAttenteServicesEssai);
//   ... give `attente` to the code under test as its IAttente ...
//   ASSERT_TRUE(nvtest::AttendreServices(attente.get(), [&] { return fini; }));
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/system/AttenteServicesSansBoucle.h"

namespace nvtest {

using TAttenteServicesEssai = ::TAttenteServicesSansBoucle;
using TConditionFonctionEssai = ::TConditionFonctionSansBoucle;

inline bool AttendreServices(IAttente* attente, const std::function<bool()>& fin, int64_t delaiMax = 60000) {
  return AttendreServicesSansBoucle(attente, fin, delaiMax);
}

}  // namespace nvtest
