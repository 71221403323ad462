// The main thread's wait for a program or a test that has no message loop
// (the demonstration server, the suites without windows).
//
// TAttenteServicesSansBoucle is an IAttente that does what the main loop does
// while it waits: it asks the condition, runs one TServicesApplication::Invoquer
// (dsiIdle) pass (and, once the main-loop trigger is open, a dsiBouclePrincApp
// pass when the idle pass had nothing left), asks the condition again as
// "before sleep", and sleeps until Reveiller is called or a short poll
// interval passes. So services registered with TServicesApplication (a
// communication service's run step, for instance) run while it waits, and a
// wake-up lost in a race costs one poll interval at most, never a hang.
// The condition gets `terminaison` false: no application terminates here.
//
// Reveiller may be called from any thread (atomic count, mutex-guarded flag);
// the object frees itself with its last reference.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "foundation/system/I_Attente.h"
#include "foundation/system/ServicesApplication.h"


class TAttenteServicesSansBoucle : public IAttente {
 public:
  // The longest sleep between two passes when nobody wakes the wait.
  static constexpr int64_t IntervalleSondage = 20;

  TAttenteServicesSansBoucle() = default;
  TAttenteServicesSansBoucle(const TAttenteServicesSansBoucle&) = delete;
  TAttenteServicesSansBoucle& operator=(const TAttenteServicesSansBoucle&) = delete;
  virtual ~TAttenteServicesSansBoucle() = default;

  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (InterfaceCast<IAttente>(this, iid, out)) return S_OK;
    *out = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++FCompteReferences; }
  int32_t _Release() override {
    const int32_t reste = --FCompteReferences;
    if (reste == 0) delete this;
    return reste;
  }

  void Reveiller() override {
    std::lock_guard<std::mutex> verrou(FMutex);
    FReveille = true;
    FSignal.notify_all();
  }

  // `intervalle` > 0 shortens the poll interval, never lengthens it.
  void Attendre(IConditionFinDAttente* condition, int64_t intervalle) override {
    const int64_t sommeil = intervalle > 0 ? std::min(intervalle, IntervalleSondage) : IntervalleSondage;
    ++FAttentesEnCours;
    struct Fin {
      int32_t& n;
      ~Fin() { --n; }
    } fin{FAttentesEnCours};
    for (;;) {
      if (condition->EstRemplie(false, false)) return;
      bool rien = TServicesApplication::Invoquer(dsiIdle);
      if (rien && TServicesApplication::DeclencheurBouclePrincipaleOuvert())
        rien = TServicesApplication::Invoquer(dsiBouclePrincApp);
      if (condition->EstRemplie(false, true)) return;
      if (rien) Dormir(sommeil);
    }
  }
  bool AttenteEnCours() override { return FAttentesEnCours > 0; }
  TypeJetonFenetres DesactiverFenetres() override { return nullptr; }
  void ReactiverFenetres(TypeJetonFenetres) override {}

 private:
  void Dormir(int64_t ms) {
    std::unique_lock<std::mutex> verrou(FMutex);
    FSignal.wait_for(verrou, std::chrono::milliseconds(ms), [&] { return FReveille; });
    FReveille = false;
  }

  std::atomic<int32_t> FCompteReferences{0};
  int32_t FAttentesEnCours = 0;
  std::mutex FMutex;
  std::condition_variable FSignal;
  bool FReveille = false;
};

// A condition made of a function, ended for good once the function or the
// deadline says so.
class TConditionFonctionSansBoucle : public IConditionFinDAttente {
 public:
  TConditionFonctionSansBoucle(std::function<bool()> fin, int64_t delaiMax)
      : FFin(std::move(fin)), FLimite(std::chrono::steady_clock::now() + std::chrono::milliseconds(delaiMax)) {}
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (InterfaceCast<IConditionFinDAttente>(this, iid, out)) return S_OK;
    *out = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return 1; }  // lives on the caller's stack
  int32_t _Release() override { return 1; }
  bool EstRemplie(bool, bool) override {
    if (!FTermine) FTermine = FFin() || std::chrono::steady_clock::now() >= FLimite;
    return FTermine;
  }

 private:
  std::function<bool()> FFin;
  std::chrono::steady_clock::time_point FLimite;
  bool FTermine = false;
};

// Waits on `attente` (services running) until `fin()` holds or `delaiMax` ms
// pass; answers `fin()`.
inline bool AttendreServicesSansBoucle(IAttente* attente, const std::function<bool()>& fin, int64_t delaiMax = 10000) {
  TConditionFonctionSansBoucle condition(fin, delaiMax);
  attente->Attendre(&condition, 0);
  return fin();
}
