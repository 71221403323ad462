// The blocking wait of secondary threads: `IAttente` over an auto-reset event.
//
// The thread that waits creates it and hands it, as `IReveilThread`, to the
// threads that must wake it. Its reference count is atomic, unlike the
// program's own interfaced objects: several threads hold it at once.
// Guarantees: one wake-up ends one block, at once; a wake-up given while
// nobody waits is remembered and ends the next block immediately; two
// wake-ups given before a wait still end a single block.
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/system/I_Attente.h"
#include "platform/core/ResString.h"
#include "platform/system/KernelObject.h"

NV_RESOURCESTRING(SEchecCreationEvenementSynchro,
                  u"Échec de la création d'un événement de synchronisation (CreateEvent, 0x%0:.8x) : %1:s");

class TAttenteBloquante : public IAttente {
 public:
  // Raises the CreateEvent failure text when the event cannot be created.
  TAttenteBloquante();
  TAttenteBloquante(const TAttenteBloquante&) = delete;
  TAttenteBloquante& operator=(const TAttenteBloquante&) = delete;
  virtual ~TAttenteBloquante();

  HRESULT QueryInterface(const GUID& iid, void** out) override;
  int32_t _AddRef() override;
  int32_t _Release() override;

  // Signals the event; the only operation meant for other threads.
  void Reveiller() override;
  // Asks the condition with (false, false) before each block; see EtatIteration.
  void Attendre(IConditionFinDAttente* condition, int64_t intervalle) override;
  bool AttenteEnCours() override { return FCompteurAttentesEnCours > 0; }
  TypeJetonFenetres DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(TypeJetonFenetres) override {}

 protected:
  // What one iteration of a wait does: block on the event (`attendre`), and
  // first ask the condition again as "before sleep" (`redemanderAvantSommeil`).
  // Here: true and false.
  virtual void EtatIteration(bool& attendre, bool& redemanderAvantSommeil);

 private:
  std::atomic<int32_t> FCompteReferences{0};
  int32_t FCompteurAttentesEnCours = 0;
  HANDLE FEvenement = 0;
};
