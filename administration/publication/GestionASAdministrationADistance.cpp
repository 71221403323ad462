/*
 * Registers itself on the entity at construction, then copies the server's remote-administration
 * settings from a single service call at each refresh.
 */
#include "administration/publication/GestionASAdministrationADistance.h"

#include "administration/remote/I_ServiceASAdministrationDistance.h"

TGestionASAdministrationADistance::TGestionASAdministrationADistance(TGestionServeurAdministre* AEntite)
    : TAvecInterfaces(false), FEntite(AEntite) {
  FEntite->EnregistrerObjet<TGestionASAdministrationADistance>(this, true, false, true);
}

void TGestionASAdministrationADistance::Actualiser() {
  RefPtr<IServiceASAdministrationDistance> service;
  if (!FEntite->TryGetService(service)) return;
  // The answer lands in copies first: a failed call keeps the last values.
  TypeParametresAdministrationDistance parametres;
  TypePlagesIp plages;
  String message;
  service->GetParametresAdministration(parametres, plages, message);
  // Moved only after the call has returned, so that settings, ranges and message come from the
  // same answer.
  FParametres = std::move(parametres);
  FPlagesIp = std::move(plages);
  FMessage = std::move(message);
}
