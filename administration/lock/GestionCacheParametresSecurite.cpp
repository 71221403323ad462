/*
 * Refreshes the cached security settings from the server's security service, found by its
 * interface identifier among the interlocutor's proxies, and leaves the cache untouched when the
 * interlocutor, the proxy list or the service is not there.
 */
#include "administration/lock/GestionCacheParametresSecurite.h"

#include "administration/remote/I_ServiceSecuriteServeurTCP.h"
#include "communication/remote/ProxyServiceInvocable.h"

void TGestionCacheParametresSecurite::Actualiser() {
  RefPtr<IInterlocuteur> interlocuteur;
  if (!GetInterlocuteur(interlocuteur) || !interlocuteur) return;
  TListeProxiesServicesInvocables* proxies = interlocuteur->GetListeProxies();
  RefPtr<IInterface> trouve;
  if (!proxies || !proxies->TryGetServiceDeGuid(IServiceSecuriteServeurTCP::IID, trouve) || !trouve) return;
  RefPtr<IServiceSecuriteServeurTCP> service(static_cast<IServiceSecuriteServeurTCP*>(trouve.get()));

  // The answer lands in a copy first: a failed call keeps the last known values.
  int32_t niveau = 0;
  bool filtrage = false;
  bool parInterdiction = false;
  TypeParametreInterdictionApplication interdiction{};
  TypePlagesIpBlacklistage plages{};
  service->GetParametres(niveau, filtrage, parInterdiction, interdiction, plages);
  NiveauSecurite = niveau;
  FiltrageDesApplications = filtrage;
  GererParInterdiction = parInterdiction;
  InterdictionApplication = interdiction;
  PlagesIpBlacklistage = std::move(plages);

  // Fetched by separate calls once the settings are stored: if one of them throws, the new
  // settings stay beside the lists from an earlier refresh.
  ListePostesConnectes = service->GetListePostesConnectes();
  DatesSaturation = service->GetDatesSaturation();
}
