/*
 * Copies the GUID answered by the server onto the entity, at each signal and at each change to the
 * stopped or in-service state.
 */
#include "administration/entities/GestionASInfoServeur.h"

#include "administration/remote/I_ServiceASInfoServeur.h"

TGestionASInfoServeur::TGestionASInfoServeur(TGestionServeurAdministreSignale* AEntite)
    : TAvecInterfaces(false), FEntite(AEntite) {
  FEntite->EnregistrerObjet<TGestionASInfoServeur>(this, true, true, true);
  // The list receives this object itself, without a relay, so the destructor must take it out.
  FEntite->Abonnes().Abonner(this);
}

TGestionASInfoServeur::~TGestionASInfoServeur() { FEntite->Abonnes().Desabonner(this); }

TypeInfosServeur TGestionASInfoServeur::LireInfos() {
  RefPtr<IServiceASInfoServeur> service;
  if (!FEntite->TryGetService(service)) return {};
  return service->GetInformations();
}

void TGestionASInfoServeur::SurSignalement(TGestionServeurAdministre*) {
  const TypeInfosServeur infos = LireInfos();
  // Covers both a missing service, for which LireInfos gives an empty record, and a blank answer.
  if (!infos.GUID.empty()) FEntite->SetIdentifiantServeur(infos.GUID);
}

void TGestionASInfoServeur::SurChangementEtat(TGestionServeurAdministre* AEntite) {
  const uint8_t etat = AEntite->GetEtat();
  if (etat == kEtatArrete || etat == kEtatEnService) SurSignalement(AEntite);
}
