// Screenshots of the box that explains a failed Internet access, at 96 and
// 144 PPI in the light theme: its HTML text laid out again at the new density
// (nothing cut on the right, nothing past the box).
#include <gtest/gtest.h>

#include <memory>

#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/html/NVHTMLViewer.h"
#include "dialogs/http/SessionsClientsHttpAppGraphique.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

TEST(CapturesConfigHttp, BoiteProblemeInternet) {
  essai_controls::ApparenceCapture claire(false);
  // The icon font, as the console registers it at start-up: the title's icon.
  essai_police::ChargerPoliceArdelFontEssai();
  std::unique_ptr<TNVHTMLViewer> viewer(CreerVueProblemeInternet(u"Console Norvane"));
  auto* boite = TNVCustomBoiteDeDialogue::CreateDialogue<TNVInformationProblemeInternet>(nullptr, viewer.get());
  std::unique_ptr<TNVInformationProblemeInternet> garde(boite);
  boite->RestituerControleALaFin(nullptr, forms::alNone);
  boite->SetTailleControle(viewer->Width(), viewer->Height());
  boite->SetEmpilable(false);
  boite->AjusterDisposition(false);
  essai_controls::CapturerFiche(boite, "dialogs/probleme-internet");
  // At either density the document fits the viewer's width: no line is cut.
  forms::TRect besoin;
  viewer->CalculerTailleDocument(besoin, viewer->Width());
  EXPECT_LE(besoin.Right, viewer->ClientWidth());
  boite->Close();
  garde.reset();
  viewer.reset();
}
