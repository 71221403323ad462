/*
 * Blocks a thread on a kernel event until a condition holds. Attendre asks the condition, lets
 * EtatIteration choose whether to ask again and whether to block, then sleeps until Reveiller
 * signals or the interval runs out. Either one ends the block, not the wait: the condition is
 * asked again.
 */
#include "foundation/system/AttenteBloquante.h"

#include "foundation/objects/ErreursWindows.h"
#include "foundation/texts/Horloges.h"
#include "platform/system/Synchro.h"

TAttenteBloquante::TAttenteBloquante() {
  FEvenement = CreateEvent(false, false);
  if (!FEvenement) throw CreerExceptionDerniereErreurWindows(SEchecCreationEvenementSynchro);
}

TAttenteBloquante::~TAttenteBloquante() { CloseHandle(FEvenement); }

HRESULT TAttenteBloquante::QueryInterface(const GUID& iid, void** out) {
  if (InterfaceCast<IAttente>(this, iid, out)) return S_OK;
  *out = nullptr;
  return E_NOINTERFACE;
}

int32_t TAttenteBloquante::_AddRef() { return ++FCompteReferences; }

int32_t TAttenteBloquante::_Release() {
  // The new count is kept in a local because the object's own field is gone after the delete.
  int32_t reste = --FCompteReferences;
  if (reste == 0) delete this;
  return reste;
}

void TAttenteBloquante::Reveiller() { SetEvent(FEvenement); }

void TAttenteBloquante::EtatIteration(bool& attendre, bool& redemanderAvantSommeil) {
  attendre = true;
  redemanderAvantSommeil = false;
}

void TAttenteBloquante::Attendre(IConditionFinDAttente* condition, int64_t intervalle) {
  const DWORD delai = DelaiAttenteWindows(intervalle);
  // The destructor lowers the count on every way out, even when the condition throws.
  struct Compteur {
    int32_t& n;
    explicit Compteur(int32_t& c) : n(c) { ++n; }
    ~Compteur() { --n; }
  } compteur(FCompteurAttentesEnCours);
  for (;;) {
    if (condition->EstRemplie(false, false)) return;
    bool attendre = true, redemander = false;
    EtatIteration(attendre, redemander);
    if (redemander && condition->EstRemplie(false, true)) return;
    if (attendre) WaitForSingleObject(FEvenement, delai);
  }
}
