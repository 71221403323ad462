// The main loop's wait condition and the blocking waits of the main thread.
//
// TConditionAttenteBouclePrincipale is the condition the main loop runs with:
// asked from the idle step just before the loop would sleep, it runs the
// main-loop services (dsiBouclePrincApp) and keeps the loop awake while one of
// them has work left; asked otherwise, it answers false without running
// anything.
//
// TAttenteApplicationVcl is the IAttente of the main thread: Attendre runs a
// nested message loop (HandleMessage with the wait's own condition) until the
// condition is met, so that screens keep painting and idle services keep
// running. Its timer wakes the loop at the shortest interval that any of the
// nested waits asked for, and each wait puts back the interval it found.
// Reveiller may be called from any thread (its reference count is atomic).
// The main loop's sleeps are also its sleeping place (ILieuSommeilThread):
// a communication thread leaves the reading of its channels to them.
//
// CreerForwardNotifyEvent turns a procedure into a notification event that
// lives as long as its owner component.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "foundation/system/I_Attente.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/loop/Component.h"

class TTimer;

NV_RESOURCESTRING(SAttenteSansBoucleMessages,
                  u"Erreur interne : attente dans le thread principal sans objet application.");

class TConditionAttenteBouclePrincipale : public TAvecInterfaces<TObjetInterfacable, IConditionFinDAttente> {
  NV_CLASSE(TConditionAttenteBouclePrincipale, TObjetInterfacable);

 public:
  TConditionAttenteBouclePrincipale() : TAvecInterfaces(true) {}
  bool EstRemplie(bool AArret, bool ADepuisIdle) override;
};

RefPtr<IConditionFinDAttente> CreerConditionAttenteBouclePrincipale();

class TAttenteApplicationVcl : public IAttente, public ILieuSommeilThread {
 public:
  TAttenteApplicationVcl();
  TAttenteApplicationVcl(const TAttenteApplicationVcl&) = delete;
  TAttenteApplicationVcl& operator=(const TAttenteApplicationVcl&) = delete;
  virtual ~TAttenteApplicationVcl();

  HRESULT QueryInterface(const GUID& iid, void** out) override;
  int32_t _AddRef() override;
  int32_t _Release() override;

  // Any thread: ends the current sleep of the main loop.
  void Reveiller() override;
  // The main loop's sleeps (its message queue's), while an application object runs it.
  TSleepPlace* LieuSommeil() override;
  // Main thread. `AIntervalle` (ms) of 0 or less leaves the timer as it is.
  // Raises when no application object runs the loop.
  void Attendre(IConditionFinDAttente* ACondition, int64_t AIntervalle) override;
  bool AttenteEnCours() override { return FCompteurAttentesEnCours > 0; }
  TypeJetonFenetres DesactiverFenetres() override;
  void ReactiverFenetres(TypeJetonFenetres AListe) override;

 private:
  void SurTimer(TObject*) {}

  std::atomic<int32_t> FCompteReferences{0};
  int32_t FCompteurAttentesEnCours = 0;
  TTimer* FTimer;
};

// A component that keeps a procedure and calls it when its event fires.
class TForwardNotifyEvent : public TComponent {
 public:
  TForwardNotifyEvent(TComponent* AOwner, std::function<void(TObject*)> AProcedure)
      : TComponent(AOwner), FProcedure(std::move(AProcedure)) {}
  void Declencher(TObject* ASender) {
    if (FProcedure) FProcedure(ASender);
  }

 private:
  std::function<void(TObject*)> FProcedure;
};

// The event calls `AProcedure` with its sender; the procedure is kept by a
// component owned by `AOwner` and released with it.
TNotifyEvent CreerForwardNotifyEvent(TComponent* AOwner, std::function<void(TObject*)> AProcedure);
