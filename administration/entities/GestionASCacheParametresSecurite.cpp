/*
 * Finds the peer for the security-settings cache by asking the entity afresh on each call, with
 * the mask given at construction.
 */
#include "administration/entities/GestionASCacheParametresSecurite.h"

TGestionASCacheParametresSecurite::TGestionASCacheParametresSecurite(TGestionServeurAdministre* AEntite,
                                                                     int32_t AMasqueFonctions)
    : TGestionCacheParametresSecurite(false), FEntite(AEntite), FMasqueFonctions(AMasqueFonctions) {
  FEntite->EnregistrerObjet<TGestionCacheParametresSecurite>(this, true, true, true);
}

bool TGestionASCacheParametresSecurite::GetInterlocuteur(RefPtr<IInterlocuteur>& AInterlocuteur) {
  // A null peer is written too, so the caller's earlier reference is gone when false comes back.
  AInterlocuteur = FEntite->GetInterlocuteur(FMasqueFonctions);
  return AInterlocuteur != nullptr;
}
