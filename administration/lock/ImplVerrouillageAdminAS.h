// `TVerrouillageAdminAS`: the console's administration lock over its managed
// entities (the signalled servers of the registry and its root entity). It
// follows which entity the registry makes active; the lock button acts on the
// active entity, the automatic lock on every entity.
//
// The active entity is held uncounted (entities hold the lock): it is
// forgotten when the registry announces its removal.
#pragma once

#include <vector>

#include "administration/lock/I_VerrouillageAdminAS.h"
#include "foundation/objects/ObjetInterfacable.h"

class TVerrouillageAdminAS;

class TAbonneGestionServeursAdministres : public TAvecInterfaces<TObjetInterfacable, IAbonneEntitesVerrouillage> {
  NV_CLASSE(TAbonneGestionServeursAdministres, TObjetInterfacable);

 public:
  explicit TAbonneGestionServeursAdministres(TVerrouillageAdminAS* AVerrouillage)
      : TAvecInterfaces(true), FVerrouillage(AVerrouillage) {}

  void SurAjoutServeur(IEntiteVerrouillable*) override {}
  // The active entity forgotten when it goes.
  void SurSuppressionServeur(IEntiteVerrouillable* AEntite) override;
  // The new entity becomes the lock's active entity.
  void SurChangementServeurActif(IEntiteVerrouillable* AAncienne, IEntiteVerrouillable* ANouvelle,
                                 bool ADeverrouiller) override;

  void Detacher() { FVerrouillage = nullptr; }

 private:
  TVerrouillageAdminAS* FVerrouillage;  // not counted: the lock owns this subscriber
};

class TVerrouillageAdminAS
    : public TAvecInterfaces<TObjetInterfacable, IOperationsVerrouillageAdmin, IVerrouillageAdminAS> {
  NV_CLASSE(TVerrouillageAdminAS, TObjetInterfacable);

 public:
  // Subscribes to the registry (may be empty: then only the entities it is
  // told of are locked).
  explicit TVerrouillageAdminAS(ISourceEntitesVerrouillage* ARegistre);
  ~TVerrouillageAdminAS() override;

  // ---- IOperationsVerrouillageAdmin
  bool EstVerrouille() override;
  void AppliquerVerrouillage(bool AVerrouiller, bool ATous) override;
  bool TousVerrouilles() override;
  void AjouterAbonneChangement(IAbonneChangementVerrouillage* AAbonne) override;
  void RetirerAbonneChangement(IAbonneChangementVerrouillage* AAbonne) override;

  // ---- IVerrouillageAdminAS
  void VerrouillerEntite(IEntiteVerrouillable* AEntite, bool AVerrouiller) override;

  IEntiteVerrouillable* GetEntiteActive() const { return FEntiteActive; }
  void SetEntiteActive(IEntiteVerrouillable* AEntite) { FEntiteActive = AEntite; }

 private:
  void NotifierChangement(bool AVerrouille);

  RefPtr<ISourceEntitesVerrouillage> FRegistre;
  IEntiteVerrouillable* FEntiteActive = nullptr;  // not counted
  RefPtr<TAbonneGestionServeursAdministres> FAbonne;
  std::vector<RefPtr<IAbonneChangementVerrouillage>> FAbonnesChangement;
};
