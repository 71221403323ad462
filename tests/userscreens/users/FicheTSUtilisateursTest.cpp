// The users tab's host: the sheets its pages show, the message without a
// base, the refresh of the active page only (and none while an input is
// under way), its refresh with the entity and the display settings saved
// when it goes; the console's factory of the tab's frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "controls/InitialisationControls.h"
#include "controls/edits/I_Saisies.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/userscreens/users/BaseUtilisateursEssai.h"
#include "userscreens/users/FicheTSUtilisateurs.h"
#include "userscreens/users/GestionASParametresAffichage.h"

using namespace forms;

namespace essai_onglet_utilisateurs {

// A page that counts its refreshes.
class TPageEssai : public TComposantAvecInterfaces<TNVSkinFrame, IActualisable> {
  NV_OBJET(TPageEssai, TNVSkinFrame);

 public:
  // The context is copied into the page, so a test can still read it after the tab's constructor
  // has returned.
  TPageEssai(TComponent* AOwner, const TypeContextePageUtilisateurs& AContexte)
      : TComposantAvecInterfaces(AOwner), Contexte(AContexte) {}
  void Actualiser() override { ++Actualisations; }
  int Actualisations = 0;
  TypeContextePageUtilisateurs Contexte;
};

// The three pages' makers while the object lives.
struct PagesEssai {
  // One maker serves the three pages. It captures nothing, so it depends on no object's lifetime,
  // and the registration has to be in place before a tab is built.
  PagesEssai() {
    for (uint8_t page : {kPageListeUtilisateurs, kPageProfils, kPageAffectations})
      EnregistrerFabriquePageUtilisateurs(page, [](TComponent* AOwner, const TypeContextePageUtilisateurs& c) {
        return new TPageEssai(AOwner, c);
      });
  }
  // The makers are registered outside this object; removing them keeps later tests from getting
  // TPageEssai pages.
  ~PagesEssai() {
    for (uint8_t page : {kPageListeUtilisateurs, kPageProfils, kPageAffectations}) RetirerFabriquePageUtilisateurs(page);
  }
};

// Gives null for a null control as well as for one of another type, so a test can check the result
// before using it.
TPageEssai* Page(TControl* AControle) { return dynamic_cast<TPageEssai*>(AControle); }

class OngletUtilisateurs : public ::testing::Test {
 protected:
  void SetUp() override { InitialiserControls(); }
  void TearDown() override {
    // The hook is static and outlives the test: left at a function that answers true, it would
    // block the refreshes of the tests that follow.
    TSingletonGestionSaisies::SetFonctionTestEnSaisie(nullptr);
    forme_.reset();
    FinaliserControls();
  }
  // The tab has the form as owner but is also held by a unique_ptr. The pointer must go first,
  // which it does at the end of the test's body, before TearDown resets the form. The access is
  // taken by value, so base_ keeps its own reference.
  std::unique_ptr<TFicheTSUtilisateurs> Fiche(RefPtr<IGestionBaseUtilisateurs> AGestion, uint8_t APages) {
    auto fiche = std::make_unique<TFicheTSUtilisateurs>(forme_.get(), std::move(AGestion), nullptr, nullptr, APages, 0,
                                                        nullptr, nullptr, nullptr);
    fiche->SetParent(forme_.get());
    forme_->Show();
    essai_forms::Pomper();
    return fiche;
  }
  std::unique_ptr<TForm> forme_{new TForm(nullptr)};
  nvtest::TBaseUtilisateursEssai base_;
  // Built with the fixture, hence before SetUp and any tab, and destroyed after TearDown has
  // released the form.
  PagesEssai pages_;
};

}  // namespace essai_onglet_utilisateurs

using namespace essai_onglet_utilisateurs;

TEST_F(OngletUtilisateurs, SeptPagesMontrentTroisFeuilles) {
  auto fiche = Fiche(base_.Gestion, kPagesOngletUtilisateurs);
  // The pages are bits: 1 for the list, 2 for the profiles and 4 for the affectations, so 1 + 2 +
  // 4 = 7.
  EXPECT_EQ(kPagesOngletUtilisateurs, 7);
  EXPECT_EQ(fiche->NombreFeuillesVisibles(), 3);
  EXPECT_TRUE(fiche->TabSheetListe->TabVisible());
  EXPECT_TRUE(fiche->TabSheetProfils->TabVisible());
  EXPECT_TRUE(fiche->TabSheetAffectations->TabVisible());
  // The fourth sheet is not in the 7: it stays hidden and no page is made for it.
  EXPECT_FALSE(fiche->TabSheetUtilisateursBase->TabVisible());
  EXPECT_EQ(fiche->FicheUtilisateursBase(), nullptr);
  EXPECT_EQ(fiche->TabSheetListe->Caption(), u"Liste des utilisateurs");
  EXPECT_EQ(fiche->TabSheetProfils->Caption(), u"Profils d'utilisation");
  EXPECT_EQ(fiche->TabSheetAffectations->Caption(), u"Affectation dans les profils");
  EXPECT_TRUE(fiche->PageControlUtilisateurs->Visible());
  EXPECT_FALSE(fiche->LblMessage->Visible());
  // The list is the first sheet, refreshed at the opening.
  EXPECT_EQ(fiche->PageControlUtilisateurs->ActivePage(), fiche->TabSheetListe);
  ASSERT_NE(Page(fiche->FicheListe()), nullptr);
  EXPECT_EQ(Page(fiche->FicheListe())->Contexte.GestionBase, base_.Gestion.get());
  EXPECT_EQ(fiche->FicheListe()->Parent(), fiche->TabSheetListe);
  // At least one, because the number of refreshes at the opening is not fixed. The pages that are
  // not active must stay at exactly 0.
  EXPECT_GE(Page(fiche->FicheListe())->Actualisations, 1);
  EXPECT_EQ(Page(fiche->FicheProfils())->Actualisations, 0);

  // Pages 2 and 4 alone: the profiles sheet comes first.
  auto sansListe = Fiche(base_.Gestion, kPageProfils | kPageAffectations);
  EXPECT_EQ(sansListe->NombreFeuillesVisibles(), 2);
  EXPECT_EQ(sansListe->PageControlUtilisateurs->ActivePage(), sansListe->TabSheetProfils);
  EXPECT_EQ(sansListe->FicheListe(), nullptr);
}

TEST_F(OngletUtilisateurs, SansBaseSeulLeMessageSAffiche) {
  // Must come before the tab is built, which decides then and for good whether it has a base. The
  // access object itself still exists here; the end of the test covers a null one.
  base_.Acces->Oublier();
  auto fiche = Fiche(base_.Gestion, kPagesOngletUtilisateurs);
  EXPECT_FALSE(fiche->PageControlUtilisateurs->Visible());
  EXPECT_EQ(fiche->NombreFeuillesVisibles(), 0);
  EXPECT_TRUE(fiche->LblMessage->Visible());
  EXPECT_EQ(fiche->LblMessage->Caption(), u"Vous devez être connecté au contrôleur pour accéder à ces informations.");
  // Decided once: nothing is refreshed.
  fiche->Actualiser();
  // The page exists although no sheet is visible: the lack of a base hides the sheets and stops
  // the refreshes, but the pages are made all the same.
  EXPECT_EQ(Page(fiche->FicheListe())->Actualisations, 0);
  // No base access at all: the same.
  auto sansAcces = Fiche(nullptr, kPagesOngletUtilisateurs);
  EXPECT_TRUE(sansAcces->LblMessage->Visible());
}

TEST_F(OngletUtilisateurs, SeuleLaPageActiveSActualiseEtRienPendantUneSaisie) {
  auto fiche = Fiche(base_.Gestion, kPagesOngletUtilisateurs);
  TPageEssai* liste = Page(fiche->FicheListe());
  TPageEssai* profils = Page(fiche->FicheProfils());
  TPageEssai* affectations = Page(fiche->FicheAffectations());
  // Taken as the starting point, since the opening has already refreshed the list.
  const int avant = liste->Actualisations;
  fiche->Actualiser();
  EXPECT_EQ(liste->Actualisations, avant + 1);
  EXPECT_EQ(profils->Actualisations, 0);

  // The user chooses the profiles sheet: it is refreshed at once.
  fiche->PageControlUtilisateurs->SetActivePage(fiche->TabSheetProfils);
  // The change handler is called by hand after the page is set in code. The count of 1 below holds
  // only if the two together refresh the page once.
  fiche->PageControlUtilisateursChange(nullptr);
  EXPECT_EQ(profils->Actualisations, 1);
  EXPECT_EQ(affectations->Actualisations, 0);
  EXPECT_EQ(liste->Actualisations, avant + 1);

  // While a cell is being typed in, nothing changes.
  TSingletonGestionSaisies::SetFonctionTestEnSaisie([] { return true; });
  fiche->Actualiser();
  EXPECT_EQ(profils->Actualisations, 1);
}

TEST_F(OngletUtilisateurs, LeCadreDuControleurPrendLesParametresDAffichage) {
  auto* parametres = new TGestionASParametresAffichage(nullptr, base_.Gestion, nullptr);
  // The settings are released through Free, not delete. The guard is declared before the frame, so
  // the frame is destroyed first, while the settings it was given still exist.
  std::unique_ptr<TGestionASParametresAffichage, void (*)(TGestionASParametresAffichage*)> garde(
      parametres, [](TGestionASParametresAffichage* p) { p->Free(); });
  std::unique_ptr<TFrameASUtilisateursPlanning> frame(new TFrameASUtilisateursPlanning(
      forme_.get(), nullptr, base_.Gestion, nullptr, parametres, kPagesOngletUtilisateurs, nullptr));
  frame->SetParent(forme_.get());
  // Read once, at the frame's making.
  EXPECT_TRUE(parametres->Charge());
  TPageEssai* liste = Page(frame->FicheListe());
  ASSERT_NE(liste, nullptr);
  EXPECT_EQ(liste->Contexte.Colonnes, parametres->ColonnesUtilisateurs());
  // The cast gives the address of the interface part, which can differ from the object's own
  // address, so that both sides compare the same kind of pointer.
  EXPECT_EQ(liste->Contexte.ParametresAffichage,
            static_cast<IGestionParamsAffListeUtilisateurs*>(parametres->ParametresListe()));
  EXPECT_EQ(liste->Contexte.NumeroServeurDonnees, 0u);
  EXPECT_EQ(frame->NombreFeuillesVisibles(), 3);
}
