// The assistance window: which tiles each section shows and how many a row,
// the footer's controls, the actions run by clicks, and the band button that
// asks its provider again at each opening.
#include <gtest/gtest.h>

#include <memory>

#include "assistance/window/FicheAssistance.h"
#include "controls/panels/NVGridPanel.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/titles/NVPanelTitre.h"
#include "controls/forms/NVSkinForm.h"
#include "tests/assistance/AssistanceEssai.h"
#include "tests/assistance/window/FournisseurEssai.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_assistance::TFournisseurActionsEssai;

namespace {

// Drives the real assistance window against a provider whose contents each test chooses. A test
// fills the provider's counts and visibilities first, then the window is built and shown from it,
// and the checks read back its sections, tiles and footer controls. Clicks are simulated on those
// controls, and their effect is read in the provider's journal. The provider is declared before
// the window in each test, so it is destroyed after the window that holds a plain pointer to it.
// The last test reaches the window through the band button instead, where it opens modally.
std::vector<String> Captions(const std::vector<TFlatBoutonAssistance*>& ATuiles) {
  std::vector<String> r;
  for (TFlatBoutonAssistance* t : ATuiles) r.push_back(t->Caption());
  return r;
}

// Set the provider's counts and visibilities before calling this: the window is already built and
// shown when it is returned, so a later change would not be seen in its tiles.
std::unique_ptr<TFicheAssistance> Fiche(TFournisseurActionsEssai* AFournisseur) {
  auto fiche = std::make_unique<TFicheAssistance>(nullptr, nullptr, AFournisseur);
  fiche->Show();
  essai_forms::Pomper();
  return fiche;
}

}  // namespace

TEST(FicheAssistance, EightQuestionsShowTheLastFiveInOrder) {
  // The result is a zero-based index: the count less five, held at 0. Eight questions give 3, and
  // five or fewer start at the first.
  EXPECT_EQ(PremiereQuestionAffichee(0), 0u);
  EXPECT_EQ(PremiereQuestionAffichee(5), 0u);
  EXPECT_EQ(PremiereQuestionAffichee(6), 1u);
  EXPECT_EQ(PremiereQuestionAffichee(8), 3u);
  auto fournisseur = New<TFournisseurActionsEssai>();
  fournisseur->Questions = 8;
  auto fiche = Fiche(fournisseur.get());
  ASSERT_TRUE(fiche->SectionQuestions()->Visible());
  const auto tuiles = fiche->Tuiles(fiche->SectionQuestions());
  // Captions are numbered from 1, so first index 3 is "Question 4".
  EXPECT_EQ(Captions(tuiles), (std::vector<String>{u"Question 4", u"Question 5", u"Question 6", u"Question 7",
                                                   u"Question 8"}));
  EXPECT_EQ(fiche->TuilesParLigne(fiche->SectionQuestions()), 5);
  // The question's own caption colour, on a light face.
  EXPECT_EQ(tuiles[0]->Font().Color(), 0x8B4513);
  // The provider builds its questions with 0x8B4513, so the caption colour comes from the action
  // while the face colour is the window's own.
  EXPECT_EQ(tuiles[0]->FaceColor(), kCouleurFaceTuileClaire);
  EXPECT_EQ(tuiles[0]->CaptionLayout(), ftlBottom);
  EXPECT_EQ(tuiles[0]->FaceStyle(), fsRoundRect);
  fiche->Hide();
}

TEST(FicheAssistance, SevenAnswersGiveSevenTilesARowSixOrEightGiveSix) {
  // Seven is the exception that gets a row of its own length. Eight goes back to six a row, which
  // leaves two tiles on a second row.
  EXPECT_EQ(TuilesParLigneReponses(6), 6);
  EXPECT_EQ(TuilesParLigneReponses(7), 7);
  EXPECT_EQ(TuilesParLigneReponses(8), 6);
  // The 16 is the two margins of 8 around each tile. 837 - 96 - 1 is 740, and 740 div 6 is 123;
  // six tiles of 123 + 16 take 834, within the 837 available.
  EXPECT_EQ(LargeurTuileAssistance(837, 6, 8, 8), 123);  // (837 - 6 x 16 - 1) div 6
  for (auto [reponses, parLigne] : {std::pair{6, 6}, std::pair{7, 7}, std::pair{8, 6}}) {
    SCOPED_TRACE(reponses);
    auto fournisseur = New<TFournisseurActionsEssai>();
    fournisseur->Reponses = reponses;
    auto fiche = Fiche(fournisseur.get());
    // No question: no question section.
    EXPECT_FALSE(fiche->SectionQuestions()->Visible());
    const auto tuiles = fiche->Tuiles(fiche->SectionReponses());
    // An ASSERT, because the lines below read the first and last tiles, which an empty list does
    // not have.
    ASSERT_EQ(tuiles.size(), static_cast<size_t>(reponses));
    EXPECT_EQ(fiche->TuilesParLigne(fiche->SectionReponses()), parLigne);
    // The tiles fill the row: n widths and their margins within the client width.
    TNVFlowPanel* section = fiche->SectionReponses();
    // The padding is taken off both sides, as the tile width is computed from the room really left
    // for the tiles.
    const int largeur = section->ClientWidth() - section->Padding().Left() - section->Padding().Right();
    EXPECT_EQ(tuiles[0]->Width(), LargeurTuileAssistance(largeur, parLigne, 8, 8));
    // The provider gives its answers the colour 0x0000FF, so white shows that an answer tile does
    // not take the action's colour.
    EXPECT_EQ(tuiles[0]->Font().Color(), clWhite);
    // The section as high as its content, every tile inside it.
    const TFlatBoutonAssistance* derniere = tuiles.back();
    // The last tile is on the lowest row, the second one when there are eight answers, so its
    // bottom edge stands for all the others.
    EXPECT_LE(derniere->Top() + derniere->Height(), section->ClientHeight());
    fiche->Hide();
  }
}

TEST(FicheAssistance, HiddenAnswersCountForTheRowButShowNoTile) {
  auto fournisseur = New<TFournisseurActionsEssai>();
  fournisseur->Reponses = 7;
  // The key is the exact caption the provider generates, accent included. A key that matches no
  // caption changes nothing, and the action stays visible.
  fournisseur->Visibilites[u"Réponse 2"] = GVAA_Invisible;
  fournisseur->Visibilites[u"Réponse 3"] = GVAA_VisibleDisabled;
  fournisseur->Services = 2;
  fournisseur->Visibilites[u"Service 1"] = GVAA_Invisible;
  auto fiche = Fiche(fournisseur.get());
  const auto tuiles = fiche->Tuiles(fiche->SectionReponses());
  EXPECT_EQ(Captions(tuiles), (std::vector<String>{u"Réponse 1", u"Réponse 3", u"Réponse 4", u"Réponse 5",
                                                   u"Réponse 6", u"Réponse 7"}));
  // Seven answers, one hidden: the tiles are still sized seven a row.
  TNVFlowPanel* section = fiche->SectionReponses();
  // Only six tiles are shown, yet the width is the one for seven: the row is sized on the answers
  // supplied, before the hidden one is left out.
  EXPECT_EQ(tuiles[0]->Width(), LargeurTuileAssistance(section->ClientWidth() - section->Padding().Left() -
                                                           section->Padding().Right(),
                                                       7, 8, 8));
  // A tile of a section is shown and usable even when its action says disabled.
  EXPECT_TRUE(tuiles[1]->Enabled());
  const auto services = fiche->Tuiles(fiche->SectionServices());
  // Service 1 is hidden, so index 0 is Service 2. The ASSERT guards the reads of that index below.
  ASSERT_EQ(Captions(services), (std::vector<String>{u"Service 2"}));
  // The services keep their own caption colour, whatever the action's.
  EXPECT_EQ(services[0]->Font().Color(), kCouleurTitresAssistance);
  EXPECT_EQ(services[0]->CaptionLayout(), ftlRight);
  EXPECT_EQ(services[0]->FaceStyle(), fsRounded);
  fiche->Hide();
}

TEST(FicheAssistance, FooterButtonsThenLinksFromTheRightEdge) {
  auto fournisseur = New<TFournisseurActionsEssai>();
  // Links and buttons share one numbering, so these five entries are Lien 1, Bouton 2, Lien 3,
  // Bouton 4 and Bouton 5. The last is made invisible, which leaves four controls.
  fournisseur->Footers = {true, false, true, false, false};
  fournisseur->Visibilites[u"Lien 3"] = GVAA_VisibleDisabled;
  fournisseur->Visibilites[u"Bouton 5"] = GVAA_Invisible;
  auto fiche = Fiche(fournisseur.get());
  const auto controles = fiche->ControlesFooter();
  ASSERT_EQ(controles.size(), 4u);
  std::vector<String> noms;
  // A flat button is recognised by its hint and a link by its caption, so the name is read from a
  // different property for each kind.
  for (TControl* c : controles)
    noms.push_back(dynamic_cast<TFlatBoutonAssistance*>(c) ? c->Hint() : c->Caption());
  // The buttons come before the links whatever their order in the provider, and each group keeps
  // the provider's order.
  EXPECT_EQ(noms, (std::vector<String>{u"Bouton 2", u"Bouton 4", u"Lien 1", u"Lien 3"}));
  EXPECT_TRUE(controles[0]->Enabled());
  // Index 3 is Lien 3. Unlike a section tile, a footer control follows an action that says
  // disabled.
  EXPECT_FALSE(controles[3]->Enabled());
  EXPECT_FALSE(dynamic_cast<TFlatBoutonAssistance*>(controles[0])->DrawButtonFace());
  EXPECT_EQ(controles[2]->Font().Color(), clWhite);
  // The window as high as its sections and footer.
  EXPECT_EQ(fiche->Footer()->Top() + fiche->Footer()->Height(), fiche->ClientHeight());
  fiche->Hide();
}

TEST(FicheAssistance, ClickingATileOrAFooterLinkRunsItsAction) {
  auto fournisseur = New<TFournisseurActionsEssai>();
  fournisseur->Reponses = 3;
  fournisseur->Footers = {true};
  auto fiche = Fiche(fournisseur.get());
  const auto tuiles = fiche->Tuiles(fiche->SectionReponses());
  // Index 1 is the second answer. The coordinates are small offsets, meant to land inside the
  // control.
  essai_forms::Cliquer(tuiles[1], 10, 10);
  essai_forms::Cliquer(fiche->ControlesFooter()[0], 2, 2);
  // The journal keeps captions in the order the actions ran, so this checks that each click ran
  // one action, and the right one.
  EXPECT_EQ(fournisseur->Journal.Executees, (std::vector<String>{u"Réponse 2", u"Lien 1"}));
  // The close button closes the window.
  essai_forms::Cliquer(fiche->BoutonFermer(), 5, 5);
  EXPECT_FALSE(fiche->Visible());
}

TEST(FicheAssistance, AnEmptyProviderGivesEmptySectionsAndNoQuestions) {
  auto fournisseur = New<TFournisseurActionsEssai>();
  auto fiche = Fiche(fournisseur.get());
  EXPECT_FALSE(fiche->SectionQuestions()->Visible());
  // The answers section stays visible without a single tile, whereas the questions section
  // disappears when it has nothing to show.
  EXPECT_TRUE(fiche->SectionReponses()->Visible());
  EXPECT_TRUE(fiche->Tuiles(fiche->SectionReponses()).empty());
  EXPECT_EQ(fiche->TitreReponses()->Caption(), u"LES RÉPONSES À MES QUESTIONS");
  EXPECT_EQ(fiche->TitreServices()->Caption(), u"SERVICE PERSONNALISÉ");
  EXPECT_TRUE(fiche->TitreServices()->Font().Style().Contains(fsBold));
  EXPECT_EQ(fiche->TitreServices()->Font().Color(), kCouleurTitresAssistance);
  // The close button sits one width in from the right, one height down.
  EXPECT_EQ(fiche->BoutonFermer()->Left(), fiche->Width() - 2 * fiche->BoutonFermer()->Width());
  EXPECT_EQ(fiche->BoutonFermer()->Top(), fiche->BoutonFermer()->Height());
  fiche->Hide();
}

TEST(FicheAssistance, TheBandButtonAsksItsProviderAtEachOpeningAndNothingWithout) {
  auto bande = std::make_unique<TNVSkinForm>(nullptr);
  auto* titre = new TNVPanelTitre(bande.get());
  titre->SetParent(bande.get());
  titre->SetAlign(alTop);
  titre->SetHeight(28);
  auto* bouton = new TBoutonAssistance(titre, nullptr, nullptr);
  EXPECT_EQ(bouton->Name(), u"BtnAssistanceAdminConnexionSrvEcranPri");
  EXPECT_EQ(bouton->Parent(), titre);
  // With the band at 28, the button is 24 high.
  EXPECT_EQ(bouton->Height(), titre->Height() - 4);
  EXPECT_EQ(bouton->LibelleBouton(), u"Assistance");
  bande->Show();
  essai_forms::Pomper();

  // Without a provider nothing opens.
  const int fiches = Screen()->FormCount();
  essai_forms::Cliquer(bouton, 5, 5);
  EXPECT_EQ(Screen()->FormCount(), fiches);

  essai_saisies::ActeurModal acteur;

  auto fournisseur = New<TFournisseurActionsEssai>();
  fournisseur->Reponses = 2;
  bouton->SetFournisseur(fournisseur.get());
  int ouvertures = 0;
  for (int i = 0; i < 2; ++i) {
    // The callback is set up before the click, because the window is modal: it has to be inspected
    // and closed from inside the callback before the click can return.
    acteur.Pendant([&](TCustomForm* f) {
      auto* fiche = dynamic_cast<TFicheAssistance*>(f);
      ASSERT_NE(fiche, nullptr);
      // A failed ASSERT in a lambda leaves only the lambda, not the test. Counting here, after the
      // check, lets the test confirm that the right window opened both times.
      ++ouvertures;
      EXPECT_EQ(fiche->Tuiles(fiche->SectionReponses()).size(), 2u);
      essai_forms::Cliquer(fiche->BoutonFermer(), 5, 5);
    });
    essai_forms::Cliquer(bouton, 5, 5);
  }
  EXPECT_EQ(ouvertures, 2);
  // The provider counts calls to GetQuestions only, so 2 means that each of the two openings asked
  // once and that the second did not reuse the first one's actions.
  EXPECT_EQ(fournisseur->Appels, 2);
  bande->Hide();
}
