// The security-settings cache of a managed server's entity: it reaches the
// server through the entity's peer that carries the functions of its mask
// (none while the entity is not connected, and then the cache keeps what it
// had). It stands in the entity's objects under TGestionCacheParametresSecurite,
// where the screens look for it, and is refreshed with the entity.
#pragma once

#include <cstdint>

#include "administration/entities/GestionServeurAdministre.h"
#include "administration/lock/GestionCacheParametresSecurite.h"

class TGestionASCacheParametresSecurite : public TGestionCacheParametresSecurite {
  NV_CLASSE(TGestionASCacheParametresSecurite, TGestionCacheParametresSecurite);

 public:
  // Registers itself on the entity, which owns it.
  TGestionASCacheParametresSecurite(TGestionServeurAdministre* AEntite, int32_t AMasqueFonctions);
  int32_t MasqueFonctions() const { return FMasqueFonctions; }
  // The entity's peer of the mask; false when there is none (not connected).
  bool GetInterlocuteur(RefPtr<IInterlocuteur>& AInterlocuteur) override;

 private:
  TGestionServeurAdministre* FEntite;  // not counted: the entity owns the cache
  int32_t FMasqueFonctions;
};
