// What the assistance library hands the console at start-up: the band's
// "Assistance" button, hidden until a provider is given, and the about box;
// both withdrawn at the end.
#include <gtest/gtest.h>

#include <memory>

#include "assistance/InitialisationAssistance.h"
#include "assistance/about/FicheAProposDe.h"
#include "assistance/window/FicheAssistance.h"
#include "console/band/EcransAssistance.h"
#include "controls/forms/NVSkinForm.h"
#include "controls/titles/NVPanelTitre.h"
#include "tests/assistance/AssistanceEssai.h"
#include "tests/assistance/window/FournisseurEssai.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

// Follows one registration cycle: before InitialiserAssistance the console gets no button and no
// about box, after it both are served, and after FinaliserAssistance both are refused again. The
// first checks therefore need a process in which the library is not yet registered. In between,
// the button's visibility follows its provider, and the about box is read while it is open.
TEST(InitialisationAssistance, TheConsoleGetsTheButtonAndTheAboutBoxUntilTheEnd) {
  auto bande = std::make_unique<TNVSkinForm>(nullptr);
  auto* titre = new TNVPanelTitre(bande.get());
  titre->SetParent(bande.get());
  titre->SetHeight(28);
  EXPECT_EQ(CreerBoutonAssistance(titre, nullptr), nullptr);
  EXPECT_FALSE(AfficherAProposDe(nullptr));

  InitialiserAssistance();
  // The cast gives null both for a missing button and for one of another type, and the assertion
  // stops the test before it is used.
  auto* bouton = dynamic_cast<TBoutonAssistance*>(CreerBoutonAssistance(titre, nullptr));
  ASSERT_NE(bouton, nullptr);
  EXPECT_FALSE(bouton->Visible());
  EXPECT_EQ(bouton->Fournisseur(), nullptr);
  auto fournisseur = New<essai_assistance::TFournisseurActionsEssai>();
  AffecterFournisseurAssistance(bouton, static_cast<IFournisseurActionsAssistance*>(fournisseur.get()));
  EXPECT_TRUE(bouton->Visible());
  EXPECT_EQ(bouton->Fournisseur(), fournisseur.get());
  // Something that is no provider hides the button again.
  AffecterFournisseurAssistance(bouton, nullptr);
  EXPECT_FALSE(bouton->Visible());
  EXPECT_EQ(bouton->Fournisseur(), nullptr);

  essai_saisies::ActeurModal acteur;
  String titreFiche;
  String societe;
  // The handler has to be in place before AfficherAProposDe, which is modal: setting mrOk here is
  // what lets that call return.
  acteur.Pendant([&](TCustomForm* f) {
    titreFiche = f->Caption();
    // Another kind of window would leave societe unfilled, and the company check below would fail.
    if (auto* a = dynamic_cast<TFicheAProposDeTS*>(f)) societe = a->Societe()->Caption();
    f->SetModalResult(mrOk);
  });
  RefPtr<IInformationApplication> italie = essai_assistance::Application(ITALIE);
  EXPECT_TRUE(AfficherAProposDe(italie.get()));
  EXPECT_EQ(titreFiche, u"A propos");
  EXPECT_EQ(societe, u"NORVANE ITALIA S.r.l.");

  FinaliserAssistance();
  EXPECT_EQ(CreerBoutonAssistance(titre, nullptr), nullptr);
  EXPECT_FALSE(AfficherAProposDe(nullptr));
}
