// Screenshots of the message boxes of each kind (information, confirmation,
// information sheet) and of the general dialog, at 96 and 144 PPI, in the
// light theme, and the confirmation in the dark theme, compared with the
// references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/dialogs/NVMessages.h"
#include "controls/dialogs/NVMessagesNCheckBox.h"
#include "controls/labels/NVLabel.h"
#include "controls/titles/NVPanelTitre.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// Takes one message box of each kind through the same path: build it, show it, compare the
// picture, rescale it, compare again. Each test first creates an ApparenceCapture that selects the
// theme and stays in scope for both pictures, then calls CapturerBoite, which gets its box from
// BoiteCapture. The box with check boxes has its own test, because its content comes from its
// NCheckBox instead of a label. Reference names are the given name plus -96 or -144.
enum class GenreCapture { information, confirmation, fiche, generale };

// The caller must delete the box returned. A new kind needs its own case: without one the null at
// the end would reach CapturerBoite, which uses the result unchecked.
TNVCustomBoiteDeDialogue* BoiteCapture(GenreCapture genre, TNVLabel* texte) {
  switch (genre) {
    case GenreCapture::information:
      return TNVCustomBoiteDeDialogue::CreateDialogue<TNVInformation>(nullptr, texte);
    case GenreCapture::confirmation:
      return TNVCustomBoiteDeDialogue::CreateDialogue<TNVConfirmation>(nullptr, BoutonBD(NVBYes) | BoutonBD(NVBNo),
                                                                      texte);
    case GenreCapture::fiche:
      return TNVCustomBoiteDeDialogue::CreateDialogue<TNVMrFiche>(nullptr, u"Fiche de l'utilisateur", texte);
    case GenreCapture::generale:
      return TNVCustomBoiteDeDialogue::CreateDialogue<TNVBoiteDeDialogueGenerale>(
          nullptr, BoutonBD(NVBOK) | BoutonBD(NVBCancel), u"Paramètres de l'export", texte);
  }
  return nullptr;
}

// One box serves both sizes, so the second picture also tests rescaling a box that is already on
// screen.
void CapturerBoite(GenreCapture genre, const std::string& nom) {
  essai_police::ChargerPoliceArdelFontEssai();
  auto* texte = new TNVLabel(nullptr);
  texte->SetWordWrap(true);
  texte->SetAutoSize(true);
  texte->SetBounds(0, 0, 300, 20);
  texte->SetCaption(u"Les paramètres de l'utilisateur « Dupont Jean » ont été enregistrés sur le serveur.");
  auto* boite = BoiteCapture(genre, texte);
  // The label was created without an owner; inserting it makes the box its owner, so the single
  // delete at the end frees both.
  boite->InsertComponent(texte);
  boite->SetLeft(100);
  boite->SetTop(100);
  boite->Show();
  // Pending messages are handled before anything is measured or captured.
  Pomper();
  // The text, its margins, the band on top and the row at the bottom, nothing overlapping.
  EXPECT_GE(texte->Top(), boite->GetHauteurEntete());
  EXPECT_LE(texte->Top() + texte->Height(), boite->RangeeBoutons()->Top());
  // EXPECT rather than ASSERT: a picture that differs must not return early, or the main form
  // would stay set and the box would leak.
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(boite), nom + "-96"));

  forms::Application()->SetMainForm(boite);
  boite->ScaleForPPI(144);
  boite->AjusterDisposition(false);
  Pomper();
  // 144 / 96 = 1.5, so 48 here corresponds to a row of 32 at 96 PPI.
  EXPECT_EQ(boite->RangeeBoutons()->Height(), 48);
  EXPECT_GE(texte->Top(), boite->GetHauteurEntete());
  EXPECT_LE(texte->Top() + texte->Height(), boite->RangeeBoutons()->Top());
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(boite), nom + "-144"));
  // Cleared before the delete, so that the application does not keep a pointer to a freed form
  // during the next test.
  forms::Application()->SetMainForm(nullptr);
  delete boite;
}

}  // namespace

TEST(CapturesDialogues, InformationClaire) {
  essai_controls::ApparenceCapture claire(false);
  CapturerBoite(GenreCapture::information, "message-information-claire");
}

TEST(CapturesDialogues, ConfirmationClaire) {
  essai_controls::ApparenceCapture claire(false);
  CapturerBoite(GenreCapture::confirmation, "message-confirmation-claire");
}

// Same kind and same text as ConfirmationClaire, so only the theme separates the two sets of
// references.
TEST(CapturesDialogues, ConfirmationSombre) {
  essai_controls::ApparenceCapture sombre(true);
  CapturerBoite(GenreCapture::confirmation, "message-confirmation-sombre");
}

TEST(CapturesDialogues, FicheClaire) {
  essai_controls::ApparenceCapture claire(false);
  CapturerBoite(GenreCapture::fiche, "message-fiche-claire");
}

TEST(CapturesDialogues, DialogueGeneralClair) {
  essai_controls::ApparenceCapture claire(false);
  CapturerBoite(GenreCapture::generale, "dialogue-general-clair");
}

TEST(CapturesDialogues, NCheckBoxClaire) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  auto* boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVConfirmationNCheckBox>(nullptr,
                                                                                  BoutonBD(NVBYes) | BoutonBD(NVBNo));
  TNVCustomNCheckBox* ncheck = boite->NCheckBox();
  // Title, text, question and check boxes are all given before Show, so the first picture already
  // includes them.
  ncheck->SetTitreMessage(u"Suppression de l'utilisateur");
  ncheck->SetTexteMessage(u"L'utilisateur « Dupont Jean » sera supprimé du serveur.");
  ncheck->SetTexteQuestion(u"Que faut-il supprimer avec lui ?");
  ncheck->AjouterUneCheckBox(u"Ses appareils enregistrés", 0, u"appareils", -1, true, nullptr);
  ncheck->AjouterUneCheckBox(u"Ses journaux", 1, u"journaux", -1, false, nullptr);
  ncheck->SetTexteCheckBoxBas(u"Ne plus demander");
  boite->SetLeft(100);
  boite->SetTop(100);
  boite->Show();
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(boite), "message-ncheckbox-claire-96"));
  forms::Application()->SetMainForm(boite);
  boite->ScaleForPPI(144);
  boite->AjusterDisposition(true);
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(boite), "message-ncheckbox-claire-144"));
  // Same order as in CapturerBoite: the main form is released first, then the box is deleted.
  forms::Application()->SetMainForm(nullptr);
  delete boite;
}
