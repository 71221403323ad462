/*
 * Gives notification proxies their way to a peer: an interface's type information becomes an
 * automatic description, then a generic proxy, which is declared like a ready-made one.
 */
#include "communication/remote/DeclProxyNotification.h"

#include "serialisation/calls/InfoServiceInvocableAuto.h"

void TDeclProxyNotification::DeclarerProxy(const RefPtr<IProxyServiceInvocable>& proxy) {
  // The invoker service comes before the subscription, so a notification fired right after it
  // already has its route.
  proxy->SetInvocateur(FInvocateurService.get());
  FGestInvocateursCS->AjouterProxy(proxy, apiInvocateurDelencheProxy);
}

RefPtr<IProxyServiceInvocable> TDeclProxyNotification::DeclarerProxyInterface(const TInfoTypeInterface& typeInterface,
                                                                              int32_t typesClients) {
  RefPtr<TInfoServiceInvocableAuto> info = TInfoServiceInvocableAuto::Create(typeInterface);
  RefPtr<TProxyGeneriqueServiceInvocable> proxy =
      TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(info.get()), typesClients, false);
  RefPtr<IProxyServiceInvocable> resultat(static_cast<IProxyServiceInvocable*>(proxy.get()));
  DeclarerProxy(resultat);
  return resultat;
}
