/*
 * Fetches the console's screens from the extension dictionary afresh on each call.
 */
#include "administration/entities/I_EcransAdministration.h"

#include "foundation/objects/DictionnaireExtensions.h"

RefPtr<IEcransAdministration> EcransAdministration() {
  return TSingletonDictionnaireExtensions::Get<IEcransAdministration>();
}
