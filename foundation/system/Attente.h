// Waits for a delay and the exception that ends a wait when the application
// stops.
//
// `TConditionAttenteDelai` is over once the tick count has passed its
// deadline (or the application is terminating), and stays over. `AttendreDelai`
// blocks on any `IAttente` for a delay, so that the main thread keeps its
// screens alive and a secondary thread can still be woken.
#pragma once

#include <cstdint>

#include "foundation/system/I_Attente.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Exception.h"

NV_RESOURCESTRING(SArretApplicationEnCours, u"Arrêt de l'application en cours...");

class TConditionAttenteDelai : public TAvecInterfaces<TObjetInterfacable, IConditionFinDAttente> {
 public:
  // Deadline: the current tick count plus `delai` milliseconds.
  explicit TConditionAttenteDelai(int64_t delai);

  // True once the deadline is strictly passed or `terminaison` is true; the
  // answer is kept. `avantSommeil` is not used.
  bool EstRemplie(bool terminaison, bool avantSommeil) override;

 private:
  int64_t FEcheance;
  bool FTermine = false;
};

// Waits `delai` ms on `attente`; a zero delay returns at once. Each block lasts
// at most `intervalle` ms, or `delai` when `intervalle` is 0.
void AttendreDelai(IAttente* attente, int64_t delai, int64_t intervalle = 0);

// The silent abort (callers ignore it) that waits raise to leave when the
// application is stopping; returned, not raised.
EAbort CreerExceptionArretApplication();
