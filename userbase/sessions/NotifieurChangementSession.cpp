/*
 * Builds the fan-out invokers behind the two session notifiers, one for each notification
 * interface, and gives callers the typed interface through which a single call reaches the
 * subscribers.
 */
#include "userbase/sessions/NotifieurChangementSession.h"

#include "serialisation/calls/InfoServiceInvocableAuto.h"

namespace {

// The interface is registered before its type description is read to build the service
// information.
template <class I>
RefPtr<TObjInvocateurMultipleInterface> CreerInvocateurSessions() {
  RecenserInterfaceDistante<I>();
  RefPtr<TInfoServiceInvocableAuto> info = TInfoServiceInvocableAuto::Create(*TInterfaceDistante<I>::TypeInterface());
  return TInvocateurMultiple::CreerPourService(RefPtr<IInfoServiceInvocable>(info.get()), geiPoursuivre);
}

}  // namespace

TNotifieurChangementSession::TNotifieurChangementSession()
    : TAvecInterfaces(true), FInvocateur(CreerInvocateurSessions<INotifSession>()) {}

TNotifieurEventImpactantSession::TNotifieurEventImpactantSession()
    : TAvecInterfaces(true), FInvocateur(CreerInvocateurSessions<INotifImpactSessionsUtilisateur>()) {}

// Without a notifier the result is none, so the caller must test it before calling through it.
RefPtr<INotifSession> DiffuseurNotifSession(INotifieurChangementSession* ANotifieur) {
  if (!ANotifieur) return nullptr;
  return ANotifieur->GetInvocateur()->Diffuseur<INotifSession>();
}

RefPtr<INotifImpactSessionsUtilisateur> DiffuseurNotifImpact(INotifieurEventImpactantSession* ANotifieur) {
  if (!ANotifieur) return nullptr;
  return ANotifieur->GetInvocateur()->Diffuseur<INotifImpactSessionsUtilisateur>();
}
