/*
 * Runs nested message loops for the waits of the main thread, all sharing one timer and one count
 * of waits in progress. Attendre shortens the timer's interval if needed and handles messages
 * until the condition is met; a scope guard then puts the count and the interval back. Without an
 * application object, Attendre raises, while the window and sleeping-place methods give null or do
 * nothing.
 */
#include "application/services/AttenteApplicationVcl.h"

#include <limits>

#include "foundation/system/ServicesApplication.h"
#include "platform/loop/Application.h"
#include "platform/loop/Timer.h"

bool TConditionAttenteBouclePrincipale::EstRemplie(bool /*AArret*/, bool ADepuisIdle) {
  if (!ADepuisIdle) return false;
  return !TServicesApplication::Invoquer(dsiBouclePrincApp);
}

RefPtr<IConditionFinDAttente> CreerConditionAttenteBouclePrincipale() {
  return RefPtr<IConditionFinDAttente>(New<TConditionAttenteBouclePrincipale>());
}

TAttenteApplicationVcl::TAttenteApplicationVcl() : FTimer(new TTimer(nullptr)) {
  FTimer->SetInterval(0);
  // The handler is empty on purpose of the wait: the timer's message is enough to wake
  // HandleMessage, after which the condition is asked again.
  FTimer->SetOnTimer(TNotifyEvent(this, &TAttenteApplicationVcl::SurTimer));
}

TAttenteApplicationVcl::~TAttenteApplicationVcl() { delete FTimer; }

HRESULT TAttenteApplicationVcl::QueryInterface(const GUID& iid, void** out) {
  if (InterfaceCast<IAttente>(this, iid, out)) return S_OK;
  if (InterfaceCast<ILieuSommeilThread>(this, iid, out)) return S_OK;
  *out = nullptr;
  return E_NOINTERFACE;
}

int32_t TAttenteApplicationVcl::_AddRef() { return ++FCompteReferences; }

int32_t TAttenteApplicationVcl::_Release() {
  // The local copy is what gets tested and returned: only one thread can see the count reach 0,
  // and no member may be read after the delete.
  const int32_t reste = --FCompteReferences;
  if (reste == 0) delete this;
  return reste;
}

void TAttenteApplicationVcl::Reveiller() { WakeMainThread(); }

TSleepPlace* TAttenteApplicationVcl::LieuSommeil() {
  return Application() ? &MainThreadMessageQueue().SleepPlace() : nullptr;
}

void TAttenteApplicationVcl::Attendre(IConditionFinDAttente* ACondition, int64_t AIntervalle) {
  TApplication* application = Application();
  if (!application) throw EInvalidOperation(SAttenteSansBoucleMessages);
  const UINT intervalleCourant = FTimer->Interval();
  bool restaurer = false;
  if (application->Terminated()) {
    FTimer->SetInterval(0);
  } else if (AIntervalle > 0) {
    const UINT demande = static_cast<UINT>(std::min<int64_t>(AIntervalle, USER_TIMER_MAXIMUM));
    // The interval is only ever shortened: with 1000 running, a nested request for 200 sets 200
    // and later restores 1000, while one for 5000 changes nothing.
    if (intervalleCourant == 0 || demande < intervalleCourant) {
      FTimer->SetInterval(demande);
      restaurer = true;
    }
  }
  ++FCompteurAttentesEnCours;
  struct Fin {
    TAttenteApplicationVcl& a;
    TApplication& app;
    UINT intervalle;
    bool restaurer;
    // Runs when an exception leaves the loop too. Nested waits end innermost first, so the
    // intervals come back in reverse order; once the application is terminated the timer stays
    // off.
    ~Fin() {
      --a.FCompteurAttentesEnCours;
      if (app.Terminated())
        a.FTimer->SetInterval(0);
      else if (restaurer)
        a.FTimer->SetInterval(intervalle);
    }
  } fin{*this, *application, intervalleCourant, restaurer};
  while (!ACondition->EstRemplie(application->Terminated(), false)) application->HandleMessage(ACondition);
}

TypeJetonFenetres TAttenteApplicationVcl::DesactiverFenetres() {
  TApplication* application = Application();
  return application ? application->Backend().DisableTaskWindows() : nullptr;
}

void TAttenteApplicationVcl::ReactiverFenetres(TypeJetonFenetres AListe) {
  if (TApplication* application = Application()) application->Backend().EnableTaskWindows(AListe);
}

TNotifyEvent CreerForwardNotifyEvent(TComponent* AOwner, std::function<void(TObject*)> AProcedure) {
  auto* composant = new TForwardNotifyEvent(AOwner, std::move(AProcedure));
  return TNotifyEvent(composant, &TForwardNotifyEvent::Declencher);
}
