// The console lock as a single object: the managed entities call it as the
// administration's lock, the main window asks it the screens' side (whether
// it is locked, its change notifications, the lock button's look). Both go
// to the screens' lock it is made over.
#pragma once

#include "administration/entities/I_EcransAdministration.h"
#include "dialogs/application/VerrouillageAdmin.h"

class TVerrouillageAdministrationAuthentificationConsole
    : public TAvecInterfaces<TObjetInterfacable, IVerrouillageAdministrationAuthentification,
                             IVerrouillageAdministrationAuthentificationIU, IVerrouillageAdminAS> {
  NV_CLASSE(TVerrouillageAdministrationAuthentificationConsole, TObjetInterfacable);

 public:
  // `AEntites`: the lock over the entities, which sets one entity's state
  // and tells the screens (the entities ask it through this object: without
  // it, a server that came back stayed open on the screens with its login
  // gone, and an unlock asked by an action left the padlock closed).
  TVerrouillageAdministrationAuthentificationConsole(RefPtr<IVerrouillageAdministrationAuthentificationIU> AIU,
                                                     RefPtr<IVerrouillageAdminAS> AEntites = nullptr,
                                                     RefPtr<IOperationsVerrouillageAdmin> AOperations = nullptr)
      : TAvecInterfaces(true), FIU(std::move(AIU)), FEntites(std::move(AEntites)), FOperations(std::move(AOperations)) {}

  // ---- IVerrouillageAdminAS
  void VerrouillerEntite(IEntiteVerrouillable* AEntite, bool AVerrouiller) override {
    if (!FEntites) {
      FIU->SetVerrouille(AVerrouiller);
      return;
    }
    FEntites->VerrouillerEntite(AEntite, AVerrouiller);
    // The inactivity watch runs while something is left open.
    if (FOperations) FIU->SetSurveillanceActivite(!FOperations->TousVerrouilles());
  }

  // ---- IVerrouillageAdministrationAuthentification
  void SetVerrouille(bool AVerrouille) override { FIU->SetVerrouille(AVerrouille); }
  void AppliquerVerrouille(bool AVerrouille) override { FIU->AppliquerVerrouillage(AVerrouille); }

  // ---- IVerrouillageAdministrationAuthentificationIU
  bool EstVerrouille() override { return FIU->EstVerrouille(); }
  void VerrouillerTout() override { FIU->VerrouillerTout(); }
  void AppliquerVerrouillage(bool AVerrouille) override { FIU->AppliquerVerrouillage(AVerrouille); }
  int32_t GetDelaiVerrouillage() override { return FIU->GetDelaiVerrouillage(); }
  void SetDelaiVerrouillage(int32_t ASecondes) override { FIU->SetDelaiVerrouillage(ASecondes); }
  void SetSurveillanceActivite(bool AActive) override { FIU->SetSurveillanceActivite(AActive); }
  TDateTime GetHeureVerrouillage() override { return FIU->GetHeureVerrouillage(); }
  void InitialiserBouton(TNVFlatBoutonImage* ABouton) override { FIU->InitialiserBouton(ABouton); }
  void ActualiserBouton(TNVFlatBoutonImage* ABouton) override { FIU->ActualiserBouton(ABouton); }
  RefPtr<IInvocateurMultiple<TEvenementNotificationChangementVerrouillageIU>> GetNotificationChangement() override {
    return FIU->GetNotificationChangement();
  }

 private:
  RefPtr<IVerrouillageAdministrationAuthentificationIU> FIU;
  RefPtr<IVerrouillageAdminAS> FEntites;
  RefPtr<IOperationsVerrouillageAdmin> FOperations;
};
