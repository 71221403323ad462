// The labels dialog of a managed server on a real offscreen window: the
// validate button follows the typed name; the modal dialog gives back what
// was typed.
#include <gtest/gtest.h>

#include <memory>

#include "console/servers/FicheSaisieLibellesServeurAdministre.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

TEST(LibellesServeur, UnNomVideInterditDeValider) {
  auto fiche = std::make_unique<TFicheSaisieLibellesServeurAdministre>(nullptr);
  EXPECT_EQ(fiche->Caption(), u"Saisie des libellés du serveur");
  EXPECT_EQ(fiche->ClientWidth(), 400);
  EXPECT_EQ(fiche->ClientHeight(), 114);
  EXPECT_EQ(fiche->BtnValider->Caption(), u"&Valider");
  EXPECT_EQ(fiche->BtnAnnuler->Caption(), u"&Annuler");
  // The description is filled while the name is empty, so the disabled button shows that a
  // description alone is not enough.
  fiche->SetLibelles(u"", u"Salle 12");
  EXPECT_FALSE(fiche->BtnValider->Enabled());
  fiche->Show();
  essai_forms::Pomper();
  // The typing helpers take no control as argument, so this click is what directs the keys to the
  // name field.
  essai_forms::Cliquer(fiche->EditNom, 5, 5);
  essai_forms::Taper(u"S");
  EXPECT_TRUE(fiche->BtnValider->Enabled());
  // Only one character was typed, so a single Backspace brings the name back to empty.
  essai_forms::Touche(Qt::Key_Backspace);
  EXPECT_EQ(fiche->EditNom->Text(), u"");
  EXPECT_FALSE(fiche->BtnValider->Enabled()) << "effacer le nom interdit de nouveau de valider";
  // Filled by code with a name: the button is ready at once.
  fiche->SetLibelles(u"SRV-PEDAGO", u"");
  EXPECT_TRUE(fiche->BtnValider->Enabled());
  fiche->SetLibelles(u"", u"");
  EXPECT_FALSE(fiche->BtnValider->Enabled());
}

TEST(LibellesServeur, LeDialogueModalRendLesLibellesSaisis) {
  essai_saisies::ActeurModal acteur;
  auto fiche = std::make_unique<TFicheSaisieLibellesServeurAdministre>(nullptr);
  fiche->SetLibelles(u"SRV", u"Ancienne description");
  // The actions are handed over before ShowModal, which does not return until the dialog closes.
  acteur.Pendant([&](TCustomForm*) {
    essai_forms::Cliquer(fiche->EditNom, 5, 5);
    // End puts the caret after "SRV" wherever the click landed, so typing "-CDI" gives "SRV-CDI".
    essai_forms::Touche(Qt::Key_End);
    essai_forms::Taper(u"-CDI");
    essai_forms::Cliquer(fiche->EditDescription, 5, 5);
    // Ctrl+A selects the old description so that the typed text replaces it instead of being
    // inserted into it.
    essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
    essai_forms::Taper(u"Centre de documentation");
    essai_forms::Touche(Qt::Key_Return);
  });
  EXPECT_EQ(fiche->ShowModal(), mrOk);
  EXPECT_EQ(fiche->GetNom(), u"SRV-CDI");
  EXPECT_EQ(fiche->GetDescriptif(), u"Centre de documentation");
  // Escape cancels.
  acteur.Pendant([&](TCustomForm*) { essai_forms::Touche(Qt::Key_Escape); });
  // The same form object is shown a second time, so the earlier mrOk must not linger as its
  // result.
  EXPECT_EQ(fiche->ShowModal(), mrCancel);
}
