// The HTML error display: its labels, its one button, its viewer.
#include <gtest/gtest.h>

#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/input/FrameAfficHtml.h"
#include "controls/labels/NVLabel.h"
#include "tests/controls/input/SaisiesEssai.h"

using namespace forms;

// Shows the same server error twice, closed once with the button and once with Escape, and checks
// the dialog while it is up. The action is queued before AfficherErreurHtml because that call
// stays in its modal loop until the form closes; the checks therefore run inside the call, and the
// action has to end by closing the form.
TEST(AfficherErreurHtml, LesTextesEtLeBoutonFermer) {
  struct Cas {
    bool parLeBouton;
  };
  for (const Cas c : {Cas{true}, Cas{false}}) {
    essai_saisies::ActeurModal acteur;
    // An ASSERT in the lambda leaves only the lambda, so this flag tells the outer test that the
    // checks were really reached.
    bool vu = false;
    acteur.Pendant([&](TCustomForm* f) {
      auto* boite = dynamic_cast<TNVCustomBoiteDeDialogue*>(f);
      ASSERT_NE(boite, nullptr);
      auto* frame = dynamic_cast<TFrameAfficHtml*>(boite->Controle());
      ASSERT_NE(frame, nullptr);
      vu = true;
      EXPECT_EQ(f->Caption(), u"Publication");
      EXPECT_EQ(frame->Explication()->Caption(), u"Le serveur a refusé la demande.");
      // The caller passes "403 Interdit" alone; the "Erreur : " prefix is added by the display.
      EXPECT_EQ(frame->Message()->Caption(), u"Erreur : 403 Interdit");
      EXPECT_EQ(frame->Visionneuse()->Align(), alClient);
      EXPECT_TRUE(frame->Visionneuse()->LaidOut());
      EXPECT_EQ(boite->Boutons(), BoutonBD(NVBFermer));
      EXPECT_EQ(boite->BoutonCree(NVBFermer)->Caption(), u"&Fermer");
      EXPECT_EQ(boite->BorderStyle(), bsSizeable);
      // The labels above the viewer, nothing overlapping.
      EXPECT_LE(frame->Message()->Top() + frame->Message()->Height(), frame->Visionneuse()->Top());
      if (c.parLeBouton)
        essai_forms::Cliquer(boite->BoutonCree(NVBFermer), 5, 5);
      else
        essai_forms::Touche(Qt::Key_Escape);
    });
    AfficherErreurHtml(u"Publication", u"Le serveur a refusé la demande.", u"403 Interdit",
                       u"<html><body><h1>Interdit</h1><p>Accès refusé.</p></body></html>");
    EXPECT_TRUE(vu);
  }
}
