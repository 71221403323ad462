/*
 * Performs a one-off setup before the main loop: it builds a remote server list over the
 * application's persisted settings, marks it active and requests termination.
 */
#include "administration/discovery/ApplicationInstallationAdminADistance.h"

#include "administration/discovery/ImplListeServeursAdministresADistance.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "platform/loop/Application.h"

void TApplicationInstallationAdminADistance::AvantBouclePrincipale() {
  TApplicationNorvaneVcl::AvantBouclePrincipale();
  RefPtr<IDossierSpecial> dossiers = GetExtension<IDossierSpecial>();
  RefPtr<TPersistanceParametresApplicatif> persistance = TPersistanceParametresApplicatif::CreateApplication(dossiers.get());
  auto liste = New<TListeServeursAdministresADistance>(
      RefPtr<IPersistanceParametresApplicatif>(static_cast<IPersistanceParametresApplicatif*>(persistance.get())),
      nullptr, std::vector<uint16_t>{});
  liste->SetActif(true);
  // The pointer is tested because Application() can be null; the activation above has already been
  // made by then.
  if (TApplication* application = Application()) application->Terminate();
}
