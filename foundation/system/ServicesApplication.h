// The registry of the main thread's services (TServicesApplication) and the
// usual base of a service (TServiceNorvaneNonReentrant).
//
// Six lists, one per trigger and priority group. A service is in one list at
// most: registering it again moves it. Invoquer runs every active service of
// a trigger, group by group (first, indifferent, last), each group from a copy
// taken when the group starts: a service added to a group while that group
// runs waits for the next pass, and one removed meanwhile still runs in this
// one. An exception of a service is swallowed (the result is
// left as it was) and the services after it still run.
//
// Until the main-loop trigger is opened (once per run, by the form library's
// application object at the end of its initialise step), dsiBouclePrincApp
// means dsiIdle, in Ajouter and in Invoquer alike.
//
// Main thread only.
#pragma once

#include "foundation/system/I_ServiceNorvane.h"
#include "foundation/objects/ObjetInterfacable.h"

class TServicesApplication : public TClasseFinalisable {
 public:
  // True when the service was not registered before, false when it was moved.
  static bool Ajouter(const RefPtr<IServiceNorvane>& AServiceNorvane, TypeDeclenchementServiceNorvane ADeclenchement,
                      TypePrioriteServiceNorvane APriorite, bool AActiverService);
  // True when the service was registered; it is then nowhere any more.
  static bool Enlever(IServiceNorvane* AServiceNorvane);
  // True when every service that ran answered true (and when none ran).
  static bool Invoquer(TypeDeclenchementServiceNorvane ADeclenchement);
  // Switches off and unregisters every service (end of the run phase).
  static void Arreter();
  static void OuvrirDeclencheurBouclePrincipale();
  static bool DeclencheurBouclePrincipaleOuvert();

  // Early finalisation: releases the lists and closes the main-loop trigger.
  static void Finaliser();
};

class TServiceNorvaneNonReentrant : public TAvecInterfaces<TObjetInterfacable, IServiceNorvane> {
  NV_CLASSE(TServiceNorvaneNonReentrant, TObjetInterfacable);

 public:
  explicit TServiceNorvaneNonReentrant(bool ALibererAZero = true) : TAvecInterfaces(ALibererAZero) {}

  bool GetActif() override { return FActif; }
  void SetActif(bool AActif) override { FActif = AActif; }
  bool Entrer() override;
  void Sortir() override { --FCompteurReentrance; }

 private:
  bool FActif = false;
  int32_t FCompteurReentrance = 0;
};
