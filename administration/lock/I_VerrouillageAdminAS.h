// The console's administration lock as the administered-server management sees
// it, and what the lock needs of the managed entities and of the registry of
// administered servers. The lock's window (its button, its delay menu, its
// activity watch: the lock base of the configuration dialogs) comes with the
// screens: it calls the lock's operations through `IOperationsVerrouillageAdmin`
// and hears its changes through `IAbonneChangementVerrouillage`.
#pragma once

#include <vector>

#include "platform/core/Interface.h"

// A managed entity as the lock sees it: its locked flag. Locking an entity
// logs it out (its de-login notification, its token forgotten, its session
// closed); unlocking only clears the flag.
struct IEntiteVerrouillable : IInterface {
  NV_IID("{E9BF5246-592E-46B5-B23F-04E31AAE148E}", IInterface);
  virtual bool GetVerrouille() = 0;
  virtual void SetVerrouille(bool AVerrouille) = 0;
};

// Told by the registry of administered servers of its servers and of the
// entity that becomes active.
struct IAbonneEntitesVerrouillage : IInterface {
  NV_IID("{D9888EE2-1C79-4569-AA40-8568C6A8F0CD}", IInterface);
  virtual void SurAjoutServeur(IEntiteVerrouillable* AEntite) = 0;
  virtual void SurSuppressionServeur(IEntiteVerrouillable* AEntite) = 0;
  virtual void SurChangementServeurActif(IEntiteVerrouillable* AAncienne, IEntiteVerrouillable* ANouvelle,
                                         bool ADeverrouiller) = 0;
};

// The registry of administered servers as the lock sees it.
struct ISourceEntitesVerrouillage : IInterface {
  NV_IID("{A011D010-2B96-432E-B70D-7EA6284829D3}", IInterface);
  // The announced and remote servers.
  virtual std::vector<RefPtr<IEntiteVerrouillable>> GetServeursSignales() = 0;
  // The client of the controller or the list of remote servers; none when absent.
  virtual RefPtr<IEntiteVerrouillable> GetEntiteRacine() = 0;
  virtual void AjouterAbonne(IAbonneEntitesVerrouillage* AAbonne) = 0;
  virtual void RetirerAbonne(IAbonneEntitesVerrouillage* AAbonne) = 0;
};

// Hears the lock's changes (the lock base raises its event through it).
struct IAbonneChangementVerrouillage : IInterface {
  NV_IID("{A697A24A-C5D5-4C8A-8A21-188ED60200E6}", IInterface);
  virtual void SurChangementVerrouillage(bool AVerrouille) = 0;
};

// What the lock base asks of the console's lock.
struct IOperationsVerrouillageAdmin : IInterface {
  NV_IID("{7D35E0C2-4B1A-4F8E-9C63-2A58F1D07B94}", IInterface);
  // The active entity is locked (false without one).
  virtual bool EstVerrouille() = 0;
  // Every entity when `ATous` (the automatic lock), else the active one.
  virtual void AppliquerVerrouillage(bool AVerrouiller, bool ATous) = 0;
  // No signalled server and no root entity is unlocked.
  virtual bool TousVerrouilles() = 0;
  virtual void AjouterAbonneChangement(IAbonneChangementVerrouillage* AAbonne) = 0;
  virtual void RetirerAbonneChangement(IAbonneChangementVerrouillage* AAbonne) = 0;
};

// Called by the entities: sets one entity's lock (not necessarily the active
// one), then raises the lock's change event.
struct IVerrouillageAdminAS : IInterface {
  NV_IID("{3C8A1F52-6E0D-4B79-A2D4-91F7E5C0B836}", IInterface);
  virtual void VerrouillerEntite(IEntiteVerrouillable* AEntite, bool AVerrouiller) = 0;
};
