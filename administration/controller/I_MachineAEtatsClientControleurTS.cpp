/*
 * Looks the screens up again on each call, without caching; callers must handle null.
 */
#include "administration/controller/I_MachineAEtatsClientControleurTS.h"

#include "foundation/objects/DictionnaireExtensions.h"

RefPtr<IEcransClientControleur> EcransClientControleur() {
  RefPtr<IEcransClientControleur> ecrans;
  TSingletonDictionnaireExtensions::TryGet(ecrans);
  return ecrans;
}
