// The console lock as a single object: the managed entities call it as the
// administration's lock, the main window asks it the screens' side (whether
// it is locked, its change notifications, the lock button's look). Both go
// to the screens' lock it is made over.
#pragma once

#include "administration/entities/I_EcransAdministration.h"
#include "dialogs/application/VerrouillageAdmin.h"

class TVerrouillageAdministrationAuthentificationConsole
    : public TAvecInterfaces<TObjetInterfacable, IVerrouillageAdministrationAuthentification,
                             IVerrouillageAdministrationAuthentificationIU> {
  NV_CLASSE(TVerrouillageAdministrationAuthentificationConsole, TObjetInterfacable);

 public:
  explicit TVerrouillageAdministrationAuthentificationConsole(RefPtr<IVerrouillageAdministrationAuthentificationIU> AIU)
      : TAvecInterfaces(true), FIU(std::move(AIU)) {}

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
};
