// The controller client's users tab as the main window reaches it: the
// display engine finds the tab's frame factory for the root entity (not
// for its other tabs); the frame it makes shows the three sheets over the
// entity's user base, and only the message that the controller must be
// reached once the base is released.
#include <gtest/gtest.h>

#include "administration/controller/GestionServeurAdministreClientControleurServeurSecondaire.h"
#include "application/information/ImplDossierSpecial.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "console/entities/InstanciateurFrameTSUtilisateurs.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "database/InitialisationDatabase.h"
#include "foundation/system/NVPath.h"
#include "platform/forms/Forms.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "userscreens/users/FicheTSUtilisateurs.h"
#include "userscreens/users/GestionASParametresAffichage.h"

using namespace forms;

namespace onglet_utilisateurs_console {

using TEntiteRacineUtilisateurs = TGestionServeurAdministreClientControleurServeurSecondaire;

class OngletUtilisateursConsole : public nvtest::TAdministrationEssai {
 protected:
  void SetUp() override {
    TAdministrationEssai::SetUp();
    RecenserDatabase();
    Console = nvtest::InformationConsoleEssai();
    Dossiers = New<TDossierSpecial>(Console.get());
    Persistance = New<TPersistanceParametresApplicatif>(
        TPath::Combine({Dossiers->GetDossierDonnees(), u"OngletUtilisateurs.xcfg"}), u"2026.0.0.0");
    Entite.reset(NewObject<TEntiteRacineUtilisateurs>(
        RefPtr<IPersistanceParametresApplicatif>(Persistance.get()),
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), Console, RefPtr<IDossierSpecial>(Dossiers.get()),
        u"/opt/norvane/ServiceWeb.exe", RefPtr<IAttente>(Attente.get()), GANV_AdminServiceWeb, GANV_ServiceWeb));
    EnregistrerOngletUtilisateurs();
  }
  void TearDown() override {
    RetirerOngletUtilisateurs();
    Entite.reset();
    TAdministrationEssai::TearDown();
  }

  RefPtr<IInformationApplication> Console;
  RefPtr<TDossierSpecial> Dossiers;
  RefPtr<TPersistanceParametresApplicatif> Persistance;
  nvtest::TEntitePossedee<TEntiteRacineUtilisateurs> Entite;
};

}  // namespace onglet_utilisateurs_console

using namespace onglet_utilisateurs_console;

TEST_F(OngletUtilisateursConsole, LeMoteurTrouveLeCadreDeLOngletEtSonMessageSansBase) {
  RefPtr<IInstanciateurFrameAS> instanciateur = InstanciateurFrameASPour(Entite.get(), kOngletUtilisateurs);
  auto* utilisateurs = dynamic_cast<TInstanciateurFrameTSUtilisateurs*>(instanciateur.get());
  ASSERT_NE(utilisateurs, nullptr);
  EXPECT_EQ(utilisateurs->Pages(), 7);
  // Another tab of the entity is not this one's.
  EXPECT_EQ(dynamic_cast<TInstanciateurFrameTSUtilisateurs*>(
                InstanciateurFrameASPour(Entite.get(), kOngletListePlannings).get()),
            nullptr);

  std::unique_ptr<TForm> hote(new TForm(nullptr));
  {
    // The entity holds its copy of the user base: the three sheets.
    ASSERT_NE(Entite->GestionBaseUtilisateurs()->GetBase(), nullptr);
    std::unique_ptr<TNVSkinFrame> frame(instanciateur->CreerFrame(hote.get()));
    auto* onglet = dynamic_cast<TFrameASUtilisateursPlanning*>(frame.get());
    ASSERT_NE(onglet, nullptr);
    onglet->SetParent(hote.get());
    hote->Show();
    essai_forms::Pomper();
    EXPECT_EQ(onglet->Entite(), Entite.get());
    // The entity keeps the list's display settings among its companions.
    EXPECT_NE(TGestionASParametresAffichage::De(Entite.get()), nullptr);
    EXPECT_EQ(onglet->NombreFeuillesVisibles(), 3);
    EXPECT_FALSE(onglet->LblMessage->Visible());
  }
  {
    // No base: the message alone.
    Entite->GestionBaseUtilisateurs()->LibererBase();
    std::unique_ptr<TNVSkinFrame> frame(instanciateur->CreerFrame(hote.get()));
    auto* onglet = dynamic_cast<TFrameASUtilisateursPlanning*>(frame.get());
    ASSERT_NE(onglet, nullptr);
    onglet->SetParent(hote.get());
    essai_forms::Pomper();
    EXPECT_TRUE(onglet->LblMessage->Visible());
    EXPECT_EQ(onglet->LblMessage->Caption(),
              u"Vous devez être connecté au contrôleur pour accéder à ces informations.");
    EXPECT_FALSE(onglet->PageControlUtilisateurs->Visible());
    EXPECT_EQ(onglet->NombreFeuillesVisibles(), 0);
  }
  // Withdrawn: the engine no longer finds it.
  RetirerOngletUtilisateurs();
  EXPECT_EQ(dynamic_cast<TInstanciateurFrameTSUtilisateurs*>(
                InstanciateurFrameASPour(Entite.get(), kOngletUtilisateurs).get()),
            nullptr);
}
