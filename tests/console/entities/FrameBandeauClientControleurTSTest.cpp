// The banner of the controller's client over a real root entity (its
// machine searching for a controller that is not there): the title, the
// status text and the connection button; the password action hidden while
// not connected; a lost connection releasing the console lock; the
// File-menu entries; the button kept at the right edge; and pictures, light
// and dark, at 96 and 144 PPI.
#include <gtest/gtest.h>

#include "administration/controller/GestionServeurAdministreClientControleurServeurSecondaire.h"
#include "application/information/ImplDossierSpecial.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "console/entities/FrameBandeauClientControleurTS.h"
#include "controls/labels/NVLabel.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "controls/panels/NVSkinPanel.h"
#include "database/InitialisationDatabase.h"
#include "foundation/system/NVPath.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/console/entities/JeuCouleursConsoleEssai.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

using TEntiteRacine = TGestionServeurAdministreClientControleurServeurSecondaire;

// Fixture that puts a banner on a form over a real root entity. The lock, deferred treatments and
// wait object handed to the entity come from the base fixture, so a test can change them and watch
// the entity react.
class FrameBandeauClientControleurTS : public nvtest::TAdministrationEssai {
 protected:
  void SetUp() override {
    TAdministrationEssai::SetUp();
    RecenserDatabase();
    Console = nvtest::InformationConsoleEssai();
    Dossiers = New<TDossierSpecial>(Console.get());
    // The counter gives each test run in this process its own settings file, Bandeau1.xcfg then
    // Bandeau2.xcfg, so no test reads settings saved by an earlier one.
    static int numero = 0;
    Persistance = New<TPersistanceParametresApplicatif>(
        TPath::Combine({Dossiers->GetDossierDonnees(), u"Bandeau" + IntToStr(++numero) + u".xcfg"}), u"2026.0.0.0");
    Entite.reset(NewObject<TEntiteRacine>(
        RefPtr<IPersistanceParametresApplicatif>(Persistance.get()),
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), Console, RefPtr<IDossierSpecial>(Dossiers.get()),
        u"/opt/norvane/ServiceWeb.exe", RefPtr<IAttente>(Attente.get()), GANV_AdminServiceWeb, GANV_ServiceWeb));
    Hote = std::make_unique<TForm>(nullptr);
    Hote->SetPosition(poDesigned);
    Hote->SetBounds(100, 100, 760, 200);
  }
  // The order matters: the form goes first with the banner it owns, because the banner is
  // subscribed to the entity; the entity goes next, before the base fixture whose objects it was
  // given.
  void TearDown() override {
    Hote.reset();
    Entite.reset();
    TAdministrationEssai::TearDown();
  }
  // Builds the banner through its factory, which also fills Menus, and shows it laid out on the
  // form. Returns null when the factory gives no frame or one of another type, so callers assert
  // on the result before using it.
  TFrameBandeauClientControleurTS* Bandeau() {
    Menus.clear();
    RefPtr<IInterface> fournisseur;
    TNVSkinFrame* frame = New<TInstanciateurFrameBandeauClientControleurTS>()->CreerFrameBandeau(
        Hote.get(), nullptr, Entite.get(), nullptr, CouleurFondControle(), u"", nullptr, Menus, fournisseur);
    auto* bandeau = dynamic_cast<TFrameBandeauClientControleurTS*>(frame);
    if (!bandeau) return nullptr;
    bandeau->SetParent(Hote.get());
    bandeau->SetAlign(alTop);
    // Fitting the form to the banner leaves no empty strip below it in the pictures.
    Hote->SetClientHeight(bandeau->Height());
    Hote->Show();
    essai_forms::Pomper();
    return bandeau;
  }
  // Distance from the button's right edge to that of the panel: a client width of 760 with a
  // button at 600, 154 wide, gives 6.
  static int MargeDroite(TFrameBandeauClientControleurTS* ABandeau) {
    return ABandeau->PanelEtat->ClientWidth() - (ABandeau->BtnAction->Left() + ABandeau->BtnAction->Width());
  }

  RefPtr<IInformationApplication> Console;
  RefPtr<TDossierSpecial> Dossiers;
  RefPtr<TPersistanceParametresApplicatif> Persistance;
  nvtest::TEntitePossedee<TEntiteRacine> Entite;
  // Declared after Entite, so member destruction would also release the form before the entity.
  std::unique_ptr<TForm> Hote;
  std::vector<TypeInfosMenus> Menus;
  essai_console::MessagesConsole Messages;
};

TEST_F(FrameBandeauClientControleurTS, LeTitreLEtatEtLeBoutonDeConnexion) {
  TFrameBandeauClientControleurTS* bandeau = Bandeau();
  ASSERT_NE(bandeau, nullptr);
  EXPECT_EQ(bandeau->LabelGestionDesPlannings->Caption(), u"Gestion des plannings");
  EXPECT_EQ(bandeau->LabelGestionDesPlannings->Font().Size(), 18);
  EXPECT_EQ(bandeau->LabelEtat->Caption(), Entite->GetTexteEtat());
  // The comparison above would also pass with two empty texts; this rules that out.
  EXPECT_FALSE(bandeau->LabelEtat->Caption().empty());
  EXPECT_EQ(bandeau->BtnAction->Action(), Entite->ActionConnexion());
  // Not connected: no password change.
  ASSERT_LT(Entite->GetEtatConnexion(), kEtatConnexionConnecte);
  // Visible is read only after Update, so that it reflects the entity's present state.
  bandeau->ActionModifierMotDePasse()->Update();
  EXPECT_FALSE(bandeau->ActionModifierMotDePasse()->Visible());
  EXPECT_EQ(bandeau->ActionModifierMotDePasse()->Caption(), u"Modifier le mot de passe...");

  // The File menu: the connection, then Utilitaires (after a break, group 50) with the password.
  ASSERT_EQ(Menus.size(), 2u);
  ASSERT_EQ(Menus[0].MenusPeres.size(), 1u);
  EXPECT_EQ(Menus[0].MenusPeres[0].Caption, u"Fichier");
  ASSERT_EQ(Menus[0].Actions.size(), 1u);
  EXPECT_EQ(Menus[0].Actions[0].Action, Entite->ActionConnexion());
  // MenusPeres is the path of parent menus from the outermost inwards, so index 1 is the submenu
  // under the top-level one.
  ASSERT_EQ(Menus[1].MenusPeres.size(), 2u);
  EXPECT_EQ(Menus[1].MenusPeres[1].Caption, u"Utilitaires");
  EXPECT_TRUE(Menus[1].MenusPeres[1].Break);
  EXPECT_EQ(Menus[1].MenusPeres[1].GroupIndex, 50);
  ASSERT_EQ(Menus[1].Actions.size(), 1u);
  EXPECT_EQ(Menus[1].Actions[0].Action, bandeau->ActionModifierMotDePasse());
}

TEST_F(FrameBandeauClientControleurTS, SansConnexionLeVerrouDeLaConsoleSeLeve) {
  TFrameBandeauClientControleurTS* bandeau = Bandeau();
  ASSERT_NE(bandeau, nullptr);
  // The lock is set by hand, so only the notification below can account for its release.
  Verrou->Verrouille = true;
  ASSERT_LT(Entite->GetEtatConnexion(), kEtatConnexionConnecte);
  Entite->NotifierChangementEtat();
  EXPECT_FALSE(Verrou->Verrouille);
  EXPECT_EQ(bandeau->LabelEtat->Caption(), Entite->GetTexteEtat());
}

TEST_F(FrameBandeauClientControleurTS, LeBoutonResteASixPixelsDuBord) {
  TFrameBandeauClientControleurTS* bandeau = Bandeau();
  ASSERT_NE(bandeau, nullptr);
  // The widths go up and then below the starting one, so the button has to follow the edge in both
  // directions.
  for (int largeur : {760, 1200, 600}) {
    Hote->SetClientWidth(largeur);
    essai_forms::Pomper();
    EXPECT_EQ(MargeDroite(bandeau), 6) << largeur;
  }
}

TEST_F(FrameBandeauClientControleurTS, LeBandeauDisparaitSansLaisserDAbonnement) {
  TFrameBandeauClientControleurTS* bandeau = Bandeau();
  ASSERT_NE(bandeau, nullptr);
  // Counted once the banner exists, so its own subscription is included and exactly one must
  // disappear.
  const size_t abonnes = Entite->Abonnes().Nombre();
  delete bandeau;
  EXPECT_EQ(Entite->Abonnes().Nombre(), abonnes - 1);
  // With the banner destroyed, a subscription left behind would be called on a dead object here;
  // the check is that both calls complete.
  Entite->NotifierChangementEtat();
  Entite->ServiceActualisation()->Actualiser(true);
}

class CapturesBandeauClientControleur : public FrameBandeauClientControleurTS {
 protected:
  // The appearance and colours are set before the banner is created, since Bandeau() passes the
  // current background colour to the factory.
  void Capturer(bool ASombre, const std::string& ANom) {
    essai_controls::ApparenceCapture apparence(ASombre);
    essai_entites::AppliquerJeuCouleursConsole();
    TFrameBandeauClientControleurTS* bandeau = Bandeau();
    ASSERT_NE(bandeau, nullptr);
    Entite->ActionConnexion()->Update();
    essai_forms::Pomper();
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(Hote.get()), ANom + "-96"));
    forms::Application()->SetMainForm(Hote.get());
    Hote->ScaleForPPI(144);
    essai_forms::Pomper();
    // Scaling changes the banner's height, so the form is fitted to it again before the second
    // picture.
    Hote->SetClientHeight(bandeau->Height());
    essai_forms::Pomper();
    // The margin stays at 6 pixels at 144 PPI; scaled like the rest it would be 9.
    EXPECT_EQ(MargeDroite(bandeau), 6);
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(Hote.get()), ANom + "-144"));
    // The application must not keep a pointer to a form that TearDown destroys. The checks above
    // are EXPECT, so a differing picture does not skip this line.
    forms::Application()->SetMainForm(nullptr);
  }
};

TEST_F(CapturesBandeauClientControleur, Claire) { Capturer(false, "bandeau-client-controleur-claire"); }

TEST_F(CapturesBandeauClientControleur, Sombre) { Capturer(true, "bandeau-client-controleur-sombre"); }

}  // namespace
