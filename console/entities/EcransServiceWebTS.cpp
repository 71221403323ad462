/*
 * Ties the publication settings tab to entities of class TGestionServeurAdministreServiceWebTS:
 * registering hands the tabs engine a lambda that builds the frame's factory for a given entity,
 * and withdrawing gives back the number kept from that registration.
 */
#include "console/entities/EcransServiceWebTS.h"

#include "administration/publication/GestionASPublicationServiceWeb.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "console/entities/FrameAS_PublicationServiceWeb.h"

namespace {
// Zero means not registered, so repeated calls to either function do nothing.
int GNumeroPublication = 0;
}  // namespace

void EnregistrerEcransServiceWebTS() {
  if (GNumeroPublication) return;
  GNumeroPublication = EnregistrerInstanciateurFrameAS<TGestionServeurAdministreServiceWebTS>(
      kOngletParametresConnexion, [](TEntiteAdministrable* AEntite) {
        return RefPtr<IInstanciateurFrameAS>(New<TInstanciateurFrameASPublicationServiceWeb>(AEntite).get());
      });
}

void RetirerEcransServiceWebTS() {
  if (!GNumeroPublication) return;
  DesenregistrerInstanciateurFrameAS(GNumeroPublication);
  GNumeroPublication = 0;
}
