// The banner of the controller's client while a real controller answers: the
// test server plays the controller over loopback TCP, the user logs in
// through the connection dialog, and once the client works on the user base
// the banner shows the status, moves the display to the publications tab and
// offers the password change, which opens the password screen; a lost
// controller hides it again.
#include <gtest/gtest.h>

#include <signal.h>

#include "administration/controller/I_MachineAEtatsClientControleurTS.h"
#include "administration/controller/GestionServeurAdministreClientControleur.h"
#include "console/entities/FrameBandeauClientControleurTS.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "dialogs/passwords/EcranMotDePasse.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "platform/loop/Application.h"
#include "tests/console/entities/EntitesServeurEssai.h"
#include "tests/controls/input/SaisiesEssai.h"

using namespace forms;

namespace {

class BandeauClientControleurConnecte : public essai_entites::TClientControleurEssai {
 protected:
  void SetUp() override {
    TClientControleurEssai::SetUp();
    if (!::Application()) FApplication = std::make_unique<::TApplication>();
    FPompe = New<essai_entites::TPompeMessagesEssai>();
    FPompe->SetActif(true);
    TServicesApplication::Ajouter(RefPtr<IServiceNorvane>(FPompe.get()), dsiIdle, psiIndifferent, true);
    EcransControleur = New<essai_entites::TEcransControleurEssai>();
    TSingletonDictionnaireExtensions::AjouterExtensions({IEcransClientControleur::IID},
                                                        static_cast<IEcransClientControleur*>(EcransControleur.get()));
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::SupprimerExtension(IEcransClientControleur::IID);
    TServicesApplication::Enlever(FPompe.get());
    FApplication.reset();
    TClientControleurEssai::TearDown();
  }
  bool AttendreEtat(TEntiteRacine* AEntite, TypeEtatClientControleurTS AEtat, int64_t ADelai = 15000) {
    return Attendre([&] { return AEntite->Machine()->GetEtat() == AEtat; }, ADelai);
  }
  RefPtr<essai_entites::TEcransControleurEssai> EcransControleur;
  std::unique_ptr<::TApplication> FApplication;
  RefPtr<essai_entites::TPompeMessagesEssai> FPompe;
};

TEST_F(BandeauClientControleurConnecte, EnEditionLaListeDesPlanningsEtLeMotDePasse) {
  nvtest::TServeurEssaiAdministration serveur({"--port-tcp", "0", "--compte-controleur", "jdupont:Mot de passe 1"});
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = CreerClientControleur();
  auto affichage = New<nvtest::TControleAffichageEssai>();
  entite->SetControleAffichage(affichage);
  entite->GestionConnexion()->SetConnexionDirecteAuServeur(false);
  entite->GestionConnexion()->SetAdresseIPControleur(u"127.0.0.1");
  entite->GestionConnexion()->SetPortTCPControleur(serveur.PortTcp());

  std::vector<TypeInfosMenus> menus;
  RefPtr<IInterface> fournisseur;
  auto* bandeau = dynamic_cast<TFrameBandeauClientControleurTS*>(
      New<TInstanciateurFrameBandeauClientControleurTS>()->CreerFrameBandeau(
          Fiche.get(), nullptr, entite.get(), nullptr, CouleurFondControle(), u"", nullptr, menus, fournisseur));
  ASSERT_NE(bandeau, nullptr);
  bandeau->SetParent(Fiche.get());
  bandeau->SetAlign(alTop);
  Fiche->Show();
  essai_forms::Pomper();

  // The user logs in through the connection dialog.
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_EnCoursDeSaisieDuLogin)) << entite->Machine()->GetEtat();
  ASSERT_TRUE(EcransControleur->Gestion);
  // Connected to the controller (3), the login pending: the password action is already offered.
  EXPECT_EQ(entite->GetEtatConnexion(), kEtatConnexionConnecte);
  bandeau->ActionModifierMotDePasse()->Update();
  EXPECT_TRUE(bandeau->ActionModifierMotDePasse()->Visible());
  affichage->OngletsAffiches.clear();
  EcransControleur->Gestion->SurLoginSaisi(TypeLoginChiffre::Create(u"jdupont"),
                                           TypeMotDePasseChiffre::Create(u"Mot de passe 1"));
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_EnEdition, 5000));
  essai_forms::Pomper();

  // Working on the user base (4) while the entity is still locked: the status,
  // and the publications tab made the current one without asking.
  ASSERT_EQ(entite->GetEtatConnexion(), kEtatConnexionEnEdition);
  ASSERT_TRUE(entite->Verrouille());
  EXPECT_EQ(bandeau->LabelEtat->Caption(), u"Connecté au contrôleur");
  ASSERT_TRUE(entite->Affichages()->Courant());
  EXPECT_EQ(entite->Affichages()->Courant(), entite->Affichages()->GetItemFromID(kOngletListePlannings));
  EXPECT_TRUE(affichage->OngletsAffiches.empty());

  // Locked again (3), then unlocked: the login again, and now the tab is selected in the strip.
  entite->SetVerrouille(true);
  EXPECT_EQ(entite->GetEtatConnexion(), kEtatConnexionConnecte);
  entite->SetVerrouille(false);
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_EnCoursDeSaisieDuLogin)) << entite->Machine()->GetEtat();
  EcransControleur->Gestion->SurLoginSaisi(TypeLoginChiffre::Create(u"jdupont"),
                                           TypeMotDePasseChiffre::Create(u"Mot de passe 1"));
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_EnEdition, 5000));
  essai_forms::Pomper();
  EXPECT_NE(std::find(affichage->OngletsAffiches.begin(), affichage->OngletsAffiches.end(), String(kOngletListePlannings)),
            affichage->OngletsAffiches.end());
  for (const String& onglet : affichage->OngletsAffiches) EXPECT_EQ(onglet, kOngletListePlannings);
  bandeau->ActionModifierMotDePasse()->Update();
  EXPECT_TRUE(bandeau->ActionModifierMotDePasse()->Visible());

  // The password change opens the password screen for the logged-in user.
  bool ecran = false;
  {
    essai_saisies::ActeurModal acteur;
    acteur.Pendant([&](TCustomForm* f) {
      ecran = dynamic_cast<TEcranMotDePasse*>(f) != nullptr;
      EXPECT_EQ(f->Caption(), u"Édition du mot de passe");
      essai_forms::Touche(Qt::Key_Escape);
    });
    bandeau->ActionModifierMotDePasse()->Execute();
  }
  EXPECT_TRUE(ecran);

  // The controller dies: the search again (2), the console lock released, the action hidden.
  Verrou->Verrouille = true;
  ::kill(serveur.Pid(), SIGKILL);
  ASSERT_TRUE(Attendre([&] { return entite->GetEtatConnexion() == kEtatConnexionEnRecherche; }));
  essai_forms::Pomper();
  EXPECT_FALSE(Verrou->Verrouille);
  bandeau->ActionModifierMotDePasse()->Update();
  EXPECT_FALSE(bandeau->ActionModifierMotDePasse()->Visible());
  delete bandeau;
}

}  // namespace
