/*
 * Links proxies of remote services to local fan-out invokers and passes calls received from a peer
 * to the registered proxy. AjouterProxy ties a proxy and then records it in the owned list, where
 * InvoquerService later finds it by GUID. The direction of a tie is not stored: DesabonnerProxy
 * deduces it from whether the proxy has a service set. Ties made through AbonnerProxies leave this
 * manager's list unchanged.
 */
#include "communication/remote/InvocateurMultipleCS.h"

#include "platform/core/Format.h"

namespace {

// The proxy's interface for its own service GUID (the run-time interface of a
// generic proxy), or empty.
RefPtr<IInterface> InterfaceDuService(const RefPtr<IProxyServiceInvocable>& proxy) {
  void* sortie = nullptr;
  // A successful QueryInterface hands back a reference already counted, so Adopt takes it over
  // without adding another.
  if (proxy->QueryInterface(proxy->GetGuidService(), &sortie) != S_OK || !sortie) return {};
  return RefPtr<IInterface>::Adopt(static_cast<IInterface*>(sortie));
}

}  // namespace

TGestionnaireInvocateursMultiplesCS::TGestionnaireInvocateursMultiplesCS()
    : TGestionnaireInvocateursMultiples(geiAbandonner), FListeProxies(std::make_unique<TListeProxiesServicesInvocables>()) {}

// Untying looks up invokers through the base class, so it is done here, while the base and the
// list still exist.
TGestionnaireInvocateursMultiplesCS::~TGestionnaireInvocateursMultiplesCS() { ViderListeProxies(); }

RefPtr<TObjInvocateurMultipleInterface> TGestionnaireInvocateursMultiplesCS::GetInvocateurDuProxy(
    const RefPtr<IProxyServiceInvocable>& proxy) {
  RefPtr<IAvecInfoServiceInvocable> avecInfo = QueryRef<IAvecInfoServiceInvocable>(proxy);
  RefPtr<IInfoServiceInvocable> info = avecInfo ? avecInfo->GetInfoService() : nullptr;
  if (!info) throw Exception(Format(SProxySansDescription, GUIDToString(proxy->GetGuidService())));
  return GetInvocateurService(info);
}

void TGestionnaireInvocateursMultiplesCS::AbonnerProxy(const RefPtr<IProxyServiceInvocable>& proxy,
                                                       TypeAssocProxyInvocateurMultiple association) {
  RefPtr<TObjInvocateurMultipleInterface> invocateur = GetInvocateurDuProxy(proxy);
  if (association == apiProxyDelencheInvocateur) {
    // From here a call served by the proxy is dispatched to the fan-out object, because
    // InvoquerLocalement queries this service for the GUID.
    proxy->SetService(invocateur->GetDiffuseur().get());
  } else {
    RefPtr<IInterface> interfaceProxy = InterfaceDuService(proxy);
    if (!interfaceProxy) throw EIntfCastError(Format(SProxySansDescription, GUIDToString(proxy->GetGuidService())));
    invocateur->Abonner(interfaceProxy, false);
  }
}

void TGestionnaireInvocateursMultiplesCS::DesabonnerProxy(const RefPtr<IProxyServiceInvocable>& proxy) {
  // A service is set only for apiProxyDelencheInvocateur; without one, the proxy is treated as a
  // subscriber of its invoker.
  if (proxy->GetService()) {
    proxy->SetService(nullptr);
    return;
  }
  RefPtr<IInterface> interfaceProxy = InterfaceDuService(proxy);
  if (interfaceProxy) GetInvocateurDuProxy(proxy)->Desabonner(interfaceProxy);
}

void TGestionnaireInvocateursMultiplesCS::AjouterProxy(const RefPtr<IProxyServiceInvocable>& proxy,
                                                       TypeAssocProxyInvocateurMultiple association) {
  // Tied first: a proxy that cannot be tied is not registered at all.
  AbonnerProxy(proxy, association);
  // A proxy replaced under the same GUID must stop feeding (or being fed by)
  // its invoker.
  if (FListeProxies->ProxyRecense(proxy->GetGuidService())) {
    RefPtr<IProxyServiceInvocable> ancien = FListeProxies->GetProxy(proxy->GetGuidService());
    // When the same proxy is added again, detaching it would undo the tie just made.
    if (ancien.get() != proxy.get()) DesabonnerProxy(ancien);
  }
  FListeProxies->AjouterProxy(proxy);
}

void TGestionnaireInvocateursMultiplesCS::InvoquerService(TBytes& resultat, const GUID& guidService,
                                                          uint32_t indiceMethode, const TBytes& parametres,
                                                          const TBytes& donneesAnnexes,
                                                          IGestionDonneesAnnexes* gestionDonneesAnnexes,
                                                          IContexteSerialisation* contexte, int32_t autorisations) {
  // If the call raises, the assignment is not reached and `resultat` keeps its former content.
  resultat = FListeProxies->InvoquerService(guidService, indiceMethode, parametres, donneesAnnexes,
                                            gestionDonneesAnnexes, contexte, autorisations);
}

void TGestionnaireInvocateursMultiplesCS::ViderListeProxies() {
  // The mask -1 has all bits set, so any nonzero client kind passes: 4 & -1 gives 4. The loop runs
  // over a copy of the list.
  for (const RefPtr<IProxyServiceInvocable>& proxy : FListeProxies->TableauProxies(-1)) DesabonnerProxy(proxy);
  FListeProxies->Vider();
}

void TGestionnaireInvocateursMultiplesCS::AbonnerProxies(TGestionnaireInvocateursMultiplesCS& autre,
                                                         TypeAssocProxyInvocateurMultiple association) {
  // If one proxy raises, those before it stay tied.
  for (const RefPtr<IProxyServiceInvocable>& proxy : autre.TableauProxies(-1)) AbonnerProxy(proxy, association);
}

void TGestionnaireInvocateursMultiplesCS::DesabonnerProxies(TGestionnaireInvocateursMultiplesCS& autre) {
  // Subscribers are removed from this manager's invokers, so call it on the manager that tied
  // them.
  for (const RefPtr<IProxyServiceInvocable>& proxy : autre.TableauProxies(-1)) DesabonnerProxy(proxy);
}
