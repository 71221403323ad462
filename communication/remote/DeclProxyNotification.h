// Declaration of notification proxies: a subclass lists, in `DefinirProxies`,
// the notification interfaces whose invokers must reach a peer; each proxy
// gets the invoker service of that peer and becomes the last subscriber of
// its invoker in the client/server manager. Afterwards, firing such an
// invoker sends the notification to the peer.
//
// A declaration is a one-shot object: `Executer<T>(...)` builds it, runs its
// `DefinirProxies` and frees it.
#pragma once

#include <memory>
#include <utility>

#include "communication/remote/I_InvocateurService.h"
#include "communication/remote/InvocateurMultipleCS.h"

struct TInfoTypeInterface;

class TDeclProxyNotification {
 public:
  TDeclProxyNotification(TGestionnaireInvocateursMultiplesCS* gestInvocateursCS,
                         RefPtr<IInvocateurService> invocateurService)
      : FGestInvocateursCS(gestInvocateursCS), FInvocateurService(std::move(invocateurService)) {}
  virtual ~TDeclProxyNotification() = default;
  TDeclProxyNotification(const TDeclProxyNotification&) = delete;
  TDeclProxyNotification& operator=(const TDeclProxyNotification&) = delete;

  // Builds the declaration T, runs its DefinirProxies, then frees it.
  template <class T, class... A>
  static void Executer(A&&... arguments) {
    std::unique_ptr<TDeclProxyNotification> declaration = std::make_unique<T>(std::forward<A>(arguments)...);
    declaration->DefinirProxies();
  }

  // Gives the proxy the invoker service and subscribes it to its invoker.
  void DeclarerProxy(const RefPtr<IProxyServiceInvocable>& proxy);
  // A generic proxy over the automatic description of the interface, declared;
  // `typesClients`: the kinds of client it is offered to.
  RefPtr<IProxyServiceInvocable> DeclarerProxyInterface(const TInfoTypeInterface& typeInterface,
                                                        int32_t typesClients = -1);

  TGestionnaireInvocateursMultiplesCS* GestInvocateursCS() const { return FGestInvocateursCS; }
  const RefPtr<IInvocateurService>& InvocateurService() const { return FInvocateurService; }

 protected:
  virtual void DefinirProxies() = 0;

 private:
  TGestionnaireInvocateursMultiplesCS* FGestInvocateursCS;  // not owned
  RefPtr<IInvocateurService> FInvocateurService;
};
