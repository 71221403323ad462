/*
 * Locks and unlocks managed entities, one at a time or all together, and tells subscribers when a
 * single entity is changed by VerrouillerEntite. The registry drives the choice of the active
 * entity through a small subscriber object, which holds a plain pointer back to the lock and
 * writes the new entity into it. The subscriber is attached in the constructor and must be cut off
 * in the destructor.
 */
#include "administration/lock/ImplVerrouillageAdminAS.h"

#include <algorithm>

void TAbonneGestionServeursAdministres::SurSuppressionServeur(IEntiteVerrouillable* AEntite) {
  // The removal of an entity other than the active one needs nothing here, as no other entity
  // pointer is kept.
  if (FVerrouillage && FVerrouillage->GetEntiteActive() == AEntite) FVerrouillage->SetEntiteActive(nullptr);
}

void TAbonneGestionServeursAdministres::SurChangementServeurActif(IEntiteVerrouillable* /*AAncienne*/,
                                                                  IEntiteVerrouillable* ANouvelle,
                                                                  bool /*ADeverrouiller*/) {
  if (FVerrouillage) FVerrouillage->SetEntiteActive(ANouvelle);
}

TVerrouillageAdminAS::TVerrouillageAdminAS(ISourceEntitesVerrouillage* ARegistre)
    : TAvecInterfaces(true), FRegistre(ARegistre), FAbonne(New<TAbonneGestionServeursAdministres>(this)) {
  if (FRegistre) FRegistre->AjouterAbonne(FAbonne.get());
}

TVerrouillageAdminAS::~TVerrouillageAdminAS() {
  if (FRegistre) FRegistre->RetirerAbonne(FAbonne.get());
  // The subscriber is reference-counted and may outlive the lock; with its back pointer cleared, a
  // late announcement does nothing.
  FAbonne->Detacher();
}

bool TVerrouillageAdminAS::EstVerrouille() { return FEntiteActive && FEntiteActive->GetVerrouille(); }

void TVerrouillageAdminAS::AppliquerVerrouillage(bool AVerrouiller, bool ATous) {
  // Without a registry, a request for all entities falls through to the active one.
  if (ATous && FRegistre) {
    for (const RefPtr<IEntiteVerrouillable>& serveur : FRegistre->GetServeursSignales())
      if (serveur) serveur->SetVerrouille(AVerrouiller);
    if (RefPtr<IEntiteVerrouillable> racine = FRegistre->GetEntiteRacine()) racine->SetVerrouille(AVerrouiller);
    return;
  }
  if (FEntiteActive) FEntiteActive->SetVerrouille(AVerrouiller);
}

bool TVerrouillageAdminAS::TousVerrouilles() {
  // Nothing to lock counts as all locked, and so do null servers and an absent root below.
  if (!FRegistre) return true;
  for (const RefPtr<IEntiteVerrouillable>& serveur : FRegistre->GetServeursSignales())
    if (serveur && !serveur->GetVerrouille()) return false;
  RefPtr<IEntiteVerrouillable> racine = FRegistre->GetEntiteRacine();
  return !racine || racine->GetVerrouille();
}

void TVerrouillageAdminAS::AjouterAbonneChangement(IAbonneChangementVerrouillage* AAbonne) {
  if (AAbonne) FAbonnesChangement.emplace_back(AAbonne);
}

void TVerrouillageAdminAS::RetirerAbonneChangement(IAbonneChangementVerrouillage* AAbonne) {
  // Every entry with this pointer goes, so a subscriber added twice leaves in one call.
  std::erase_if(FAbonnesChangement,
                [AAbonne](const RefPtr<IAbonneChangementVerrouillage>& a) { return a.get() == AAbonne; });
}

void TVerrouillageAdminAS::VerrouillerEntite(IEntiteVerrouillable* AEntite, bool AVerrouiller) {
  if (AEntite) AEntite->SetVerrouille(AVerrouiller);
  NotifierChangement(AVerrouiller);
}

void TVerrouillageAdminAS::NotifierChangement(bool AVerrouille) {
  // A copy: a subscriber may leave while it is told.
  const std::vector<RefPtr<IAbonneChangementVerrouillage>> abonnes = FAbonnesChangement;
  for (const RefPtr<IAbonneChangementVerrouillage>& abonne : abonnes) abonne->SurChangementVerrouillage(AVerrouille);
}
