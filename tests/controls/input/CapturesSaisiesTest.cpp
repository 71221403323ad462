// Screenshots of the small input and display forms at 96 and 144 PPI, in
// the light theme, compared with the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <memory>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/input/EcrTexteSansEdition.h"
#include "controls/input/FrameAfficHtml.h"
#include "controls/input/FrameSaisieDiverse.h"
#include "controls/input/SaisirMemo.h"
#include "controls/input/SaisirTexte.h"
#include "controls/labels/NVLabel.h"
#include "controls/richedit/NVSpellRichEdit.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_controls::CapturerFiche;
using essai_forms::Pomper;

TEST(CapturesSaisies, Texte) {
  // Declared before the form, so it is destroyed after it: the light appearance still holds while
  // the form is torn down.
  essai_controls::ApparenceCapture claire(false);
  // The null owner leaves the unique_ptr as the one that deletes the form at the end of the test.
  auto fiche = std::make_unique<TFicheTexteSkin>(nullptr);
  fiche->Preparer(u"Renommer le groupe", 30, u"Nouveau nom :", u"Professeurs principaux", true);
  // Takes the same 30 as Preparer and runs before the capture, so the image shows the adjusted
  // width.
  fiche->AjusterLargeur(30);
  // Each test passes a different name, which keeps its images apart from those of the other forms.
  CapturerFiche(fiche.get(), "saisie-texte");
}

TEST(CapturesSaisies, TexteSansEdition) {
  essai_controls::ApparenceCapture claire(false);
  auto fiche = std::make_unique<TFicheTexteSansEdition>(nullptr, u"GUID", u"{6F1C0A52-8D3E-4B7A-9C21-3E5D7F9A1B20}",
                                                        true);
  CapturerFiche(fiche.get(), "texte-sans-edition");
}

TEST(CapturesSaisies, Memo) {
  essai_controls::ApparenceCapture claire(false);
  auto fiche = std::make_unique<TFicheMemo>(nullptr);
  // The "\r\n" in the text gives the memo two lines to show.
  fiche->Preparer(u"Commentaire", u"Commentaire de la séance :", 500,
                  u"Séance reportée au jeudi.\r\nPrévenir les familles.", true, u"Visible par les parents", false);
  CapturerFiche(fiche.get(), "saisie-memo");
}

TEST(CapturesSaisies, ValeurListe) {
  essai_controls::ApparenceCapture claire(false);
  // The dialog receives the address of this variable, so it is declared first and outlives the
  // dialog.
  int32_t valeur = 2;
  std::unique_ptr<TNVCustomBoiteDeDialogue> boite(CreerDialogueSaisieValeur(
      &valeur, u"Mode de synchronisation", nullptr, kSaisieEntier, {u"Aucune", u"Partielle", u"Complète"}, 1, 0));
  CapturerFiche(boite.get(), "saisie-valeur-liste");
}

TEST(CapturesSaisies, ValeurEnsemble) {
  essai_controls::ApparenceCapture claire(false);
  // Loaded before the dialog is created, so the font is there when the capture draws it; the other
  // captures here do not load it.
  essai_police::ChargerPoliceArdelFontEssai();
  // A set is passed as bytes rather than as an int32_t: bits 0 and 2 are on (1 + 4 = 5), and one
  // byte has room for the four labels.
  uint8_t jours[1] = {0b00000101};
  std::unique_ptr<TNVCustomBoiteDeDialogue> boite(CreerDialogueSaisieValeur(
      jours, u"Jours ouvrés", nullptr, kSaisieEnsemble, {u"Lundi", u"Mardi", u"Mercredi", u"Jeudi"}, 0, 1));
  CapturerFiche(boite.get(), "saisie-valeur-ensemble");
}

TEST(CapturesSaisies, ErreurHtml) {
  essai_controls::ApparenceCapture claire(false);
  // The function returns the dialog without running it, and the unique_ptr takes it over, so the
  // capture needs no simulated user to close it.
  std::unique_ptr<TNVCustomBoiteDeDialogue> boite(
      CreerDialogueErreurHtml(u"Publication", u"Le serveur a refusé la demande de publication.", u"403 Interdit",
                              u"<html><body><h2>Interdit</h2><p>L'accès à cette ressource est refusé.</p></body></html>"));
  CapturerFiche(boite.get(), "erreur-html");
}
