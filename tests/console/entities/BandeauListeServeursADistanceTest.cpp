// The banner of the list of remote servers: its title, the update action it
// adds to the Configuration menu (as the user opens the menu with Alt+C,
// once however many banners were shown over the menu), "A propos ..." left
// to the application, no menu entries of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "console/entities/FrameBandeauListeServeursADistance.h"
#include "console/main/GestionMenuConfigurationAdminServeur.h"
#include "controls/labels/NVLabel.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// Fixture that shows a real form holding a main menu with one Configuration entry, an edit field
// and the menu manager. The tests create banners over that form through Creer, then read the
// menu's effect through Ouvrir, which opens it from the keyboard and returns the captions seen.
// The form is the shared state: it must be shown before a menu can be opened, and the banners made
// in a test are destroyed in the test body, before TearDown releases the form.
class BandeauListeServeursADistance : public ::testing::Test {
 protected:
  void SetUp() override {
    fiche = std::make_unique<TForm>(nullptr);
    fiche->SetBounds(60, 60, 640, 300);
    auto* menu = new TMainMenu(fiche.get());
    configuration = new TMenuItem(fiche.get());
    configuration->SetCaption(u"&Configuration");
    menu->Items()->Add(configuration);
    fiche->SetMenu(menu);
    champ = new TEdit(fiche.get());
    champ->SetParent(fiche.get());
    champ->SetBounds(8, 8, 150, 21);
    gestionMenu = new TGestionMenuConfigurationAdminServeur(fiche.get(), nullptr, nullptr, nullptr);
    gestionMenu->SetMenuConfiguration(configuration);
    gestionMenu->Initialiser();
    fiche->Show();
    essai_forms::Pomper();
  }
  void TearDown() override { fiche.reset(); }
  TFrameBandeauListeServeursADistance* Creer(TInstanciateurFrameBandeauListeServeursADistance* AInstanciateur) {
    // Starts with one default entry so that the emptiness check below proves the call cleared the
    // list; an empty list would pass even if it were left untouched.
    std::vector<TypeInfosMenus> menus = {TypeInfosMenus{}};
    RefPtr<IInterface> fournisseur;
    TNVSkinFrame* bandeau = AInstanciateur->CreerFrameBandeau(fiche.get(), fiche->Menu(), nullptr, nullptr,
                                                              0x00F4F4F4, String(), gestionMenu, menus, fournisseur);
    EXPECT_TRUE(menus.empty());
    // Gives null if the instantiator built another frame type. The caller has to destroy the
    // banner: the tests use a unique_ptr or delete it.
    return dynamic_cast<TFrameBandeauListeServeursADistance*>(bandeau);
  }
  // The menu as the user opens it, without its lines.
  std::vector<std::u16string> Ouvrir() {
    std::vector<std::u16string> vus;
    // The focus goes to a control of the form first, so that Alt+C is typed from there.
    champ->SetFocus();
    essai_forms::Pomper();
    // Registered before the key press, because the captions can only be read while the menu is
    // open. The callback fills the local list by reference, then EndMenu closes the menu so that
    // the test can go on.
    essai_forms::PendantLeProchainMenu([&] {
      for (const essai_forms::ElementMenuOuvert& e : essai_forms::MenuOuvert())
        if (e.texte != u"-") vus.push_back(e.texte);
      EndMenu();
    });
    essai_forms::Touche(Qt::Key_C, Qt::AltModifier);
    return vus;
  }

  std::unique_ptr<TForm> fiche;
  TMenuItem* configuration = nullptr;
  TEdit* champ = nullptr;
  TGestionMenuConfigurationAdminServeur* gestionMenu = nullptr;
};

}  // namespace

TEST_F(BandeauListeServeursADistance, SansTitreLeBandeauDitSaPropreLegende) {
  int aPropos = 0;
  RefPtr<TInstanciateurFrameBandeauListeServeursADistance> sansTitre =
      New<TInstanciateurFrameBandeauListeServeursADistance>([&] { ++aPropos; }, String());
  std::unique_ptr<TFrameBandeauListeServeursADistance> bandeau(Creer(sansTitre.get()));
  ASSERT_TRUE(bandeau);
  EXPECT_EQ(bandeau->LabelGestionDesPlannings->Caption(), u"Gestion des serveurs administrés à distance");
  EXPECT_EQ(bandeau->Color(), static_cast<TColor>(0x00F4F4F4));
  EXPECT_EQ(bandeau->MainMenu, fiche->Menu());
  // The other case: a given title replaces the default caption, here with a null "A propos ..."
  // handler.
  RefPtr<TInstanciateurFrameBandeauListeServeursADistance> avecTitre =
      New<TInstanciateurFrameBandeauListeServeursADistance>(nullptr, u"Mes serveurs");
  std::unique_ptr<TFrameBandeauListeServeursADistance> autre(Creer(avecTitre.get()));
  EXPECT_EQ(autre->LabelGestionDesPlannings->Caption(), u"Mes serveurs");
}

TEST_F(BandeauListeServeursADistance, LeMenuConfigurationOffreLaMiseAJourUneFois) {
  int aPropos = 0;
  RefPtr<TInstanciateurFrameBandeauListeServeursADistance> instanciateur =
      New<TInstanciateurFrameBandeauListeServeursADistance>([&] { ++aPropos; }, String());
  // Read before any banner exists: the count of 0 shows that the menu manager's own initialisation
  // does not supply the update entry.
  const std::vector<std::u16string> avant = Ouvrir();
  EXPECT_EQ(std::count(avant.begin(), avant.end(), u"Mise à jour ..."), 0);
  // Two banners shown over the same menu, one after the other.
  delete Creer(instanciateur.get());
  // Both banners are already destroyed when the menu is read again, so the single entry expected
  // must outlive them.
  delete Creer(instanciateur.get());
  const std::vector<std::u16string> vus = Ouvrir();
  EXPECT_EQ(std::count(vus.begin(), vus.end(), u"Mise à jour ..."), 1);
  const auto aproposVu = std::find(vus.begin(), vus.end(), u"A propos ...");
  ASSERT_NE(aproposVu, vus.end());
  const auto majVue = std::find(vus.begin(), vus.end(), u"Mise à jour ...");
  // The absolute value accepts either order: positions 2 and 3, or 3 and 2, both give 1.
  EXPECT_EQ(std::abs(majVue - aproposVu), 1) << "beside \"A propos ...\", in its sector";
  // "A propos ..." runs the application's handler.
  gestionMenu->Action_APropos->Execute();
  EXPECT_EQ(aPropos, 1);
}
