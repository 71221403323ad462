// The base of the treatments queued on the HTTP client configuration's owner
// thread, the worker threads with which a treatment runs blocking calls
// without blocking the owner thread, and the condition with which a caller
// waits for a treatment.
//
// - A treatment is stepped by the owner thread, under its lock, until it is
//   finished; finishing wakes the thread given at creation.
// - Treatments are shared between the owner thread and their caller: their
//   count is atomic.
// - Worker threads run only a bounded number at a time per kind (tests,
//   auto-proxy resolutions): a worker without a place waits, not started,
//   until a step of its treatment finds one. The end of a worker frees its
//   place and sets the owner thread's event, so the next pass collects its
//   result and starts waiting workers.
#pragma once

#include <atomic>
#include <memory>

#include "foundation/system/I_ReveilThread.h"
#include "internet/configuration/ThreadConfigClientsHttp.h"
#include "platform/core/I_ConditionFinDAttente.h"
#include "platform/system/ThreadClass.h"

template <class I>
class TTraitementConfigBase : public I {
 public:
  explicit TTraitementConfigBase(IReveilThread* AReveilThread) : FReveilThread(AReveilThread) {}
  TTraitementConfigBase(const TTraitementConfigBase&) = delete;
  TTraitementConfigBase& operator=(const TTraitementConfigBase&) = delete;
  virtual ~TTraitementConfigBase() = default;

  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (InterfaceCast<I>(this, iid, out)) return S_OK;
    *out = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++FCompteReferences; }
  int32_t _Release() override {
    const int32_t reste = --FCompteReferences;
    if (reste == 0) delete this;
    return reste;
  }
  bool EstAcheve() override { return FAcheve.load(); }

 protected:
  void Achever() {
    FAcheve = true;
    if (FReveilThread) FReveilThread->Reveiller();
  }

 private:
  std::atomic<int32_t> FCompteReferences{0};
  std::atomic<bool> FAcheve{false};
  RefPtr<IReveilThread> FReveilThread;
};

using TTraitementConfigClientsHttp = TTraitementConfigBase<ITraitementConfigClientsHttp>;

// The places of one kind of worker.
struct TPlacesTravailleurs {
  explicit TPlacesTravailleurs(int ANombre) : Libres(ANombre) {}
  std::atomic<int> Libres;
  bool Prendre();
  void Rendre() { ++Libres; }
};
// At most this many element tests, and as many auto-proxy resolutions, run at once.
inline constexpr int kNombreMaxTravailleursParGenre = 16;
TPlacesTravailleurs& PlacesTests();
TPlacesTravailleurs& PlacesAutoProxy();

class TThreadTraitementConfigClientsHttp : public TThread {
 public:
  // APlaces: the places of the worker's kind, or none for an unbounded worker.
  TThreadTraitementConfigClientsHttp(TThreadConfigClientsHttp* AThreadConfig, TPlacesTravailleurs* APlaces)
      : FThreadConfig(AThreadConfig), FPlaces(APlaces) {}
  // Starts the worker when its kind has a free place; true once started.
  bool DemarrerSiPlace();
  // Started and ended: its fields can be read.
  bool Termine() const { return Started() && Finished(); }

 protected:
  void DoTerminate() override;
  // Once the finished flag is set: the pass it causes sees the worker ended.
  void WakeUpAtEnd() override;

  TThreadConfigClientsHttp* FThreadConfig;

 private:
  TPlacesTravailleurs* FPlaces;
  bool FPlacePrise = false;
};

// The end of a wait for a treatment; raises the owner thread's own exception
// when that thread has died.
class TConditionFinDAttenteTraitementConfigClientsHttp final : public IConditionFinDAttente {
 public:
  TConditionFinDAttenteTraitementConfigClientsHttp(TThreadConfigClientsHttp* AThreadConfig,
                                                   ITraitementConfigClientsHttp* ATraitement)
      : FThreadConfig(AThreadConfig), FTraitement(ATraitement) {}
  virtual ~TConditionFinDAttenteTraitementConfigClientsHttp() = default;
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (InterfaceCast<IConditionFinDAttente>(this, iid, out)) return S_OK;
    *out = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++FCompteReferences; }
  int32_t _Release() override {
    const int32_t reste = --FCompteReferences;
    if (reste == 0) delete this;
    return reste;
  }
  bool EstRemplie(bool, bool) override;

 private:
  std::atomic<int32_t> FCompteReferences{0};
  TThreadConfigClientsHttp* FThreadConfig;
  RefPtr<ITraitementConfigClientsHttp> FTraitement;
};

// Queues the treatment, then waits for it through AAttente (which must be the
// treatment's wake-up).
void ExecuterTraitementConfigClientsHttp(TThreadConfigClientsHttp* AThreadConfig,
                                         ITraitementConfigClientsHttp* ATraitement, IAttente* AAttente);
