// The configuration dialogs' start-up publishes the console's lock: the
// screens' lock over the administration's lock, one lock however often it is
// installed, withdrawn at the end.
#include <gtest/gtest.h>

#include <vector>

#include "administration/lock/I_VerrouillageAdminAS.h"
#include "dialogs/InitialisationDialogs.h"
#include "dialogs/application/InstallationVerrouillageAdmin.h"
#include "dialogs/application/VerrouillageAdmin.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

class TEntiteInstallationVerrou : public TAvecInterfaces<TObjetInterfacable, IEntiteVerrouillable> {
 public:
  TEntiteInstallationVerrou() : TAvecInterfaces(true) {}
  bool GetVerrouille() override { return Verrouille; }
  void SetVerrouille(bool AVerrouille) override { Verrouille = AVerrouille; }
  bool Verrouille = false;
};

struct EtatsInstallationVerrou {
  std::vector<bool> etats;
  void Sur(bool AVerrou) { etats.push_back(AVerrou); }
};

}  // namespace

TEST(InstallationVerrouillageAdmin, LeDemarrageDesDialoguesPublieLeVerrouDeLaConsole) {
  InitialiserDialogs();
  RefPtr<IVerrouillageAdministrationAuthentificationIU> verrou;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(verrou));
  RefPtr<IVerrouillageAdminAS> admin;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(admin));
  RefPtr<IOperationsVerrouillageAdmin> operations;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(operations));

  // Without a settings file: the default delay, the watch started and stopped.
  EXPECT_EQ(verrou->GetDelaiVerrouillage(), 180);
  auto* base = dynamic_cast<TCustomVerrouillageAdmin*>(verrou.get());
  ASSERT_NE(base, nullptr);
  verrou->SetSurveillanceActivite(true);
  EXPECT_TRUE(base->Controleur()->EstActif());
  verrou->SetSurveillanceActivite(false);
  EXPECT_FALSE(base->Controleur()->EstActif());

  // The screens' lock hears the administration's lock that the entities call.
  EtatsInstallationVerrou recues;
  verrou->GetNotificationChangement()->Abonner(
      TEvenementNotificationChangementVerrouillageIU(&recues, &EtatsInstallationVerrou::Sur), false);
  auto entite = New<TEntiteInstallationVerrou>();
  admin->VerrouillerEntite(entite.get(), true);
  EXPECT_TRUE(entite->Verrouille);
  EXPECT_EQ(recues.etats, (std::vector<bool>{true}));

  // Asked again, the installation keeps the published lock.
  InstallerVerrouillageAdmin();
  RefPtr<IVerrouillageAdministrationAuthentificationIU> encore;
  ASSERT_TRUE(TSingletonDictionnaireExtensions::TryGet(encore));
  EXPECT_EQ(encore.get(), verrou.get());

  FinaliserDialogs();
  RefPtr<IVerrouillageAdministrationAuthentificationIU> apres;
  EXPECT_FALSE(TSingletonDictionnaireExtensions::TryGet(apres));
  RefPtr<IVerrouillageAdminAS> adminApres;
  EXPECT_FALSE(TSingletonDictionnaireExtensions::TryGet(adminApres));
  verrou->GetNotificationChangement()->Desabonner(
      TEvenementNotificationChangementVerrouillageIU(&recues, &EtatsInstallationVerrou::Sur));
}
