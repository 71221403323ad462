/*
 * Creates the administration's lock and the screens' lock on top of it, publishes both in the
 * extension dictionary and later withdraws them. The two global references link the calls:
 * InstallerVerrouillageAdmin fills them, and RetirerVerrouillageAdmin uses them to recognise its
 * own objects before it removes an entry.
 */
#include "dialogs/application/InstallationVerrouillageAdmin.h"

#include "administration/lock/ImplVerrouillageAdminAS.h"
#include "application/information/I_DossierSpecial.h"
#include "application/settings/I_ListePersistanceParametresApplicatif.h"
#include "dialogs/application/VerrouillageAdmin.h"
#include "foundation/objects/DictionnaireExtensions.h"

namespace {

RefPtr<TVerrouillageAdminAS> gVerrouillageAdminInstalle;
RefPtr<TVerrouillageAdminIU> gVerrouillageIUInstalle;

RefPtr<IPersistanceParametresApplicatif> PersistanceVerrouillage() {
  // Installed by the program's start-up, before any application object has
  // published its settings files: the lock then keeps no settings.
  if (!TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->Connait(IListePersistanceParametresApplicatif::IID))
    return nullptr;
  RefPtr<IListePersistanceParametresApplicatif> liste;
  if (!TSingletonDictionnaireExtensions::TryGet(liste) || !liste) return nullptr;
  return RefPtr<IPersistanceParametresApplicatif>(liste->GetPersistance(NDS_Application).get());
}

}  // namespace

void InstallerVerrouillageAdmin() {
  // A published screens' lock is enough to stop here, whoever published it; the globals are then
  // left as they are.
  if (TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->Connait(IVerrouillageAdministrationAuthentificationIU::IID))
    return;
  // The registry of administered servers tells the lock of its entities once
  // it exists; until then the entities that call the lock are the ones locked.
  gVerrouillageAdminInstalle = New<TVerrouillageAdminAS>(nullptr);
  // Built second because its constructor takes the administration's lock. The settings may be
  // null.
  gVerrouillageIUInstalle =
      New<TVerrouillageAdminIU>(gVerrouillageAdminInstalle.get(), PersistanceVerrouillage().get(), nullptr);
  TSingletonDictionnaireExtensions::AjouterExtensions({IVerrouillageAdministrationAuthentificationIU::IID},
                                                      static_cast<IVerrouillageAdministrationAuthentificationIU*>(
                                                          gVerrouillageIUInstalle.get()));
  // One object is published under two identifiers, through its IOperationsVerrouillageAdmin base.
  TSingletonDictionnaireExtensions::AjouterExtensions({IOperationsVerrouillageAdmin::IID, IVerrouillageAdminAS::IID},
                                                      static_cast<IOperationsVerrouillageAdmin*>(
                                                          gVerrouillageAdminInstalle.get()));
}

void RetirerVerrouillageAdmin() {
  // Null when nothing was installed here or when the lock was already withdrawn, so a second call
  // does nothing.
  if (!gVerrouillageIUInstalle) return;
  RefPtr<IVerrouillageAdministrationAuthentificationIU> publie;
  // The cast gives the same base pointer that was published, so the comparison is between like
  // addresses. Another object's entry stays in place.
  if (TSingletonDictionnaireExtensions::TryGet(publie) && publie.get() == static_cast<IVerrouillageAdministrationAuthentificationIU*>(gVerrouillageIUInstalle.get()))
    TSingletonDictionnaireExtensions::SupprimerExtension(IVerrouillageAdministrationAuthentificationIU::IID);
  RefPtr<IOperationsVerrouillageAdmin> operations;
  // Both identifiers were published together, so checking the first decides for the two.
  if (TSingletonDictionnaireExtensions::TryGet(operations) && operations.get() == static_cast<IOperationsVerrouillageAdmin*>(gVerrouillageAdminInstalle.get())) {
    TSingletonDictionnaireExtensions::SupprimerExtension(IOperationsVerrouillageAdmin::IID);
    TSingletonDictionnaireExtensions::SupprimerExtension(IVerrouillageAdminAS::IID);
  }
  // Cleared in the reverse order of creation, as the screens' lock was built on the other.
  gVerrouillageIUInstalle = nullptr;
  gVerrouillageAdminInstalle = nullptr;
}
