/*
 * Turns a delay into a condition with a fixed deadline and hands it to the caller's wait, which
 * does the blocking.
 */
#include "foundation/system/Attente.h"

#include "foundation/texts/Horloges.h"

TConditionAttenteDelai::TConditionAttenteDelai(int64_t delai)
    : TAvecInterfaces(true), FEcheance(TickCountMs() + delai) {}

bool TConditionAttenteDelai::EstRemplie(bool terminaison, bool /*avantSommeil*/) {
  FTermine = FTermine || terminaison || TickCountMs() > FEcheance;
  return FTermine;
}

void AttendreDelai(IAttente* attente, int64_t delai, int64_t intervalle) {
  // Only zero leaves here; a negative delay gives a deadline already past, so the condition holds
  // when first asked.
  if (delai == 0) return;
  RefPtr<TConditionAttenteDelai> condition = New<TConditionAttenteDelai>(delai);
  attente->Attendre(condition.get(), intervalle != 0 ? intervalle : delai);
}

EAbort CreerExceptionArretApplication() { return EAbort(LoadResString(SArretApplicationEnCours)); }
