// The client/server manager of fan-out invokers: ties the invokers of
// notification interfaces to remote-service proxies.
//
// - `apiProxyDelencheInvocateur`: the proxy serves the invoker's fan-out
//   object, so a notification received from a peer for that service reaches
//   every local subscriber;
// - `apiInvocateurDelencheProxy`: the proxy's interface is the invoker's last
//   subscriber, so firing the invoker locally sends the notification through
//   the proxy to its peer.
// The manager owns its proxy list; destroying it (or `ViderListeProxies`)
// detaches every proxy from its invoker first. Every invoker it makes raises
// the first subscriber exception of a call (`geiAbandonner`).
// Not locked: the interlocutor's thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "communication/remote/InvocateurMultiple.h"
#include "communication/remote/ProxyServiceInvocable.h"

NV_ENUM(TypeAssocProxyInvocateurMultiple, apiProxyDelencheInvocateur, apiInvocateurDelencheProxy);

class TGestionnaireInvocateursMultiplesCS : public TGestionnaireInvocateursMultiples {
 public:
  TGestionnaireInvocateursMultiplesCS();
  ~TGestionnaireInvocateursMultiplesCS() override;
  TGestionnaireInvocateursMultiplesCS(const TGestionnaireInvocateursMultiplesCS&) = delete;
  TGestionnaireInvocateursMultiplesCS& operator=(const TGestionnaireInvocateursMultiplesCS&) = delete;

  // Registers the proxy (under its service GUID) and ties it to its invoker.
  void AjouterProxy(const RefPtr<IProxyServiceInvocable>& proxy, TypeAssocProxyInvocateurMultiple association);
  // The registered proxies whose client kinds share a bit with `typesClients`.
  TypeTableauProxies TableauProxies(int32_t typesClients) const { return FListeProxies->TableauProxies(typesClients); }
  // Serves a notification received from a peer: the response bytes in
  // `resultat`. Raises EProxyNonRecense_GraveNePasIgnorer for a service with
  // no registered proxy.
  void InvoquerService(TBytes& resultat, const GUID& guidService, uint32_t indiceMethode, const TBytes& parametres,
                       const TBytes& donneesAnnexes, IGestionDonneesAnnexes* gestionDonneesAnnexes,
                       IContexteSerialisation* contexte, int32_t autorisations);
  // Detaches every registered proxy from its invoker, then empties the list.
  void ViderListeProxies();
  // Ties (or unties) every proxy of `autre` to this manager's invokers; the
  // proxies stay registered with `autre` only.
  void AbonnerProxies(TGestionnaireInvocateursMultiplesCS& autre, TypeAssocProxyInvocateurMultiple association);
  void DesabonnerProxies(TGestionnaireInvocateursMultiplesCS& autre);

  TListeProxiesServicesInvocables& ListeProxies() { return *FListeProxies; }

  // The invoker of the proxy's service, from the proxy's own description
  // (raises when the proxy has none).
  RefPtr<TObjInvocateurMultipleInterface> GetInvocateurDuProxy(const RefPtr<IProxyServiceInvocable>& proxy);
  void AbonnerProxy(const RefPtr<IProxyServiceInvocable>& proxy, TypeAssocProxyInvocateurMultiple association);
  void DesabonnerProxy(const RefPtr<IProxyServiceInvocable>& proxy);

 private:
  std::unique_ptr<TListeProxiesServicesInvocables> FListeProxies;
};
