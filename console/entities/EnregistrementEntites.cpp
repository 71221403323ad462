/*
 * Registers the remote administration tab for TGestionServeurAdministre entities and withdraws it
 * again, both functions sharing one registration number as their guard.
 */
#include "console/entities/EnregistrementEntites.h"

#include "administration/entities/GestionServeurAdministre.h"
#include "console/entities/FrameAdministrationADistance.h"

namespace {

// Zero while nothing is registered; withdrawing resets it, so the tab can be registered again.
int gAdministrationDistance = 0;

}  // namespace

void EnregistrerFramesEntites() {
  if (gAdministrationDistance != 0) return;
  gAdministrationDistance = EnregistrerInstanciateurFrameAS<TGestionServeurAdministre>(
      kOngletAdministrationDistance, [](TEntiteAdministrable* AEntite) -> RefPtr<IInstanciateurFrameAS> {
        // The downcast is unchecked: it relies on the engine passing entities of the class named
        // in the registration.
        return RefPtr<IInstanciateurFrameAS>(
            New<TInstanciateurFrameAdministrationADistance>(static_cast<TGestionServeurAdministre*>(AEntite)).get());
      });
}

void RetirerFramesEntites() {
  if (gAdministrationDistance == 0) return;
  DesenregistrerInstanciateurFrameAS(gAdministrationDistance);
  gAdministrationDistance = 0;
}
