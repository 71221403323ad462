// Screenshots of the update settings dialog at 96 and 144 PPI, in the light
// theme, compared with the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "dialogs/updates/FrameConfigMaj.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/dialogs/updates/MajEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_maj::ParamMaj;

// Builds the update settings dialog over a client connected to the fake update service and hands
// it to CapturerFiche with the name of its capture. In both tests the appearance is set first and
// the service must be ready before the client is built, and the dialog comes last because it shows
// the client's settings and best known version. The second test also simulates held keys, since
// they decide the presentation.
TEST(CapturesMaj, HeureFixeAvecVersionPlusRecente) {
  essai_controls::ApparenceCapture claire(false);
  nvtest::TServiceMajEssai service;
  ASSERT_TRUE(service.Pret());
  essai_maj::MessagesMaj messages;
  essai_maj::TClientGraphiqueEssai client(
      ParamMaj({osmMajAutomatique, osmMajHeureFixe, osmDerniereVersion}, true, 450));
  client.Client->SetMeilleureVersion(TypeVersion::Create({2, 1, 0, 9}));
  std::unique_ptr<TNVCustomBoiteDeDialogue> boite(CreerDialogueMiseAJour(client.Client.get(), nullptr));
  essai_controls::CapturerFiche(boite.get(), "maj-heure-fixe");
}

TEST(CapturesMaj, ModeExpert) {
  essai_controls::ApparenceCapture claire(false);
  nvtest::TServiceMajEssai service;
  ASSERT_TRUE(service.Pret());
  essai_maj::MessagesMaj messages;
  // 1290 minutes after midnight is 21 x 60 + 30, that is 21h30.
  essai_maj::TClientGraphiqueEssai client(ParamMaj({osmMajAutomatique, osmMajHeureFixe}, false, 1290));
  auto hote = std::make_unique<TForm>(nullptr);
  hote->Show();
  essai_forms::Pomper();
  QWidget* w = qt::WidgetOf(hote.get());
  // Expert mode depends on the keys held while the dialog is created. The dialog cannot receive
  // them before it exists, so a shown host form does.
  QTest::keyPress(w, Qt::Key_Control);
  QTest::keyPress(w, Qt::Key_Shift, Qt::ControlModifier);
  std::unique_ptr<TNVCustomBoiteDeDialogue> boite(CreerDialogueMiseAJour(client.Client.get(), nullptr));
  QTest::keyRelease(w, Qt::Key_Shift, Qt::ControlModifier);
  QTest::keyRelease(w, Qt::Key_Control);
  hote.reset();
  ASSERT_TRUE(static_cast<TFrameConfigMaj*>(boite->Controle())->ModeExpert());
  essai_controls::CapturerFiche(boite.get(), "maj-expert");
}
