// `TGestionCacheParametresSecurite`: the console's copy of a managed server's
// network security settings, refreshed from the server's
// `IServiceSecuriteServeurTCP` at each refresh of its entity. The class does
// not know how to reach the server: a subclass gives the peer.
//
// A refresh without a peer, or against a server without the security
// service, changes nothing. Each of the three calls replaces its own values
// only once it has answered: a call that fails raises out of `Actualiser` and
// leaves its values as they were (the blocked ranges included), those of the
// calls before it refreshed.
#pragma once

#include <cstdint>

#include "administration/remote/Type_ParametresSecuriteServeur.h"
#include "application/services/ServiceNorvaneActualisation.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "foundation/objects/ObjetInterfacable.h"

class TGestionCacheParametresSecurite : public TAvecInterfaces<TObjetInterfacable, IActualisable> {
  NV_CLASSE(TGestionCacheParametresSecurite, TObjetInterfacable);

 public:
  TGestionCacheParametresSecurite() : TAvecInterfaces(true) {}
  // `ALibererAZero` false: a holder (such as an entity) frees the cache.
  explicit TGestionCacheParametresSecurite(bool ALibererAZero) : TAvecInterfaces(ALibererAZero) {}

  // ---- IActualisable
  void Actualiser() override;

  int32_t NiveauSecurite = 0;
  bool FiltrageDesApplications = false;
  bool GererParInterdiction = false;
  TypeParametreInterdictionApplication InterdictionApplication{};
  TypePlagesIpBlacklistage PlagesIpBlacklistage{};
  TypeListePostesConnectes ListePostesConnectes;
  TypeDatesSaturation DatesSaturation;

 protected:
  // The server's peer; false when there is none.
  virtual bool GetInterlocuteur(RefPtr<IInterlocuteur>& AInterlocuteur) = 0;
};
