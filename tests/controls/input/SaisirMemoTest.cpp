// The multi-line text input: Enter validates or breaks the line, the
// information line, the read-only memo.
#include <gtest/gtest.h>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/input/SaisirMemo.h"
#include "controls/labels/NVLabel.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/richedit/NVSpellRichEdit.h"
#include "tests/controls/input/SaisiesEssai.h"

using namespace forms;

// Drives the memo form through the keyboard and reads the result from the caller's string. The
// last argument of SaisirMemo decides what Enter does: with false it validates, and Shift+Enter
// breaks the line. The first typed text lands after "Ligne", so the caret starts at the end, and
// the break comes back as a carriage return and a line feed.
TEST(SaisirMemo, EntreeValideEtMajEntreeInsereUneLigne) {
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](TCustomForm* f) {
    auto* fiche = dynamic_cast<TFicheMemo*>(f);
    ASSERT_NE(fiche, nullptr);
    EXPECT_EQ(fiche->ActiveControl(), fiche->Memo());
    EXPECT_EQ(fiche->Libelle()->Caption(), u"Remarque :");
    EXPECT_EQ(fiche->Information()->Caption(), u"Pour insérer un retour à la ligne taper Maj. + Entrée");
    EXPECT_FALSE(fiche->Information()->Font().Style().Contains(fsItalic));
    essai_forms::Taper(u" un");
    essai_forms::Touche(Qt::Key_Return, Qt::ShiftModifier);
    essai_forms::Taper(u"deux");
    essai_forms::Touche(Qt::Key_Return);
  });
  String texte = u"Ligne";
  EXPECT_TRUE(SaisirMemo(u"Remarque", u"Remarque :", 0, 0, 200, texte, true, u"", false));
  EXPECT_EQ(texte, u"Ligne un\r\ndeux");
}

// With the last argument true, Enter belongs to the text, so the keyboard no longer validates with
// it and the first action has to click the button.
TEST(SaisirMemo, EntreeInsereLesLignesQuandOnLeDemande) {
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](TCustomForm* f) {
    auto* fiche = static_cast<TFicheMemo*>(f);
    // No Shift+Enter hint without an information text.
    EXPECT_FALSE(fiche->Information()->Visible());
    essai_forms::Taper(u"a");
    essai_forms::Touche(Qt::Key_Return);
    essai_forms::Taper(u"b");
    essai_forms::Cliquer(fiche->BoutonValider(), 5, 5);
  });
  String texte;
  EXPECT_TRUE(SaisirMemo(u"Mémo", u"Mémo :", 0, 0, 200, texte, true, u"", true));
  EXPECT_EQ(texte, u"a\r\nb");

  acteur.Pendant([](TCustomForm* f) {
    auto* fiche = static_cast<TFicheMemo*>(f);
    // With an information text: in italics, and still no hint.
    EXPECT_TRUE(fiche->Information()->Visible());
    EXPECT_EQ(fiche->Information()->Caption(), u"Texte envoyé aux parents");
    EXPECT_TRUE(fiche->Information()->Font().Style().Contains(fsItalic));
    // Escape still cancels in this mode, and the caller's "x" is left as it was.
    essai_forms::Touche(Qt::Key_Escape);
  });
  texte = u"x";
  EXPECT_FALSE(SaisirMemo(u"Mémo", u"Mémo :", 0, 0, 200, texte, true, u"Texte envoyé aux parents", true));
  EXPECT_EQ(texte, u"x");
}

// The seventh argument, false, makes the memo read-only. Neither the memo nor the validate button
// can take the focus, so it falls to the cancel button.
TEST(SaisirMemo, NonModifiableLeFocusVaSurAnnuler) {
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](TCustomForm* f) {
    auto* fiche = static_cast<TFicheMemo*>(f);
    EXPECT_FALSE(fiche->Memo()->Enabled());
    EXPECT_FALSE(fiche->BoutonValider()->Enabled());
    EXPECT_EQ(fiche->ActiveControl(), fiche->BoutonAnnuler());
    EXPECT_EQ(fiche->Memo()->Text(), u"figé");
    // The information text and the hint, on two lines.
    EXPECT_EQ(fiche->Information()->Caption(),
              u"Consultation seule\r\nPour insérer un retour à la ligne taper Maj. + Entrée");
    // Enter presses the focused cancel button, which is why the call below answers false.
    essai_forms::Touche(Qt::Key_Return);
  });
  String texte = u"figé";
  EXPECT_FALSE(SaisirMemo(u"Mémo", u"", 0, 0, 200, texte, false, u"Consultation seule", false));
  EXPECT_EQ(texte, u"figé");
}

// Checks the requested point, the hidden title panel when the label is empty, and the minimum
// size, all while the form is shown.
TEST(SaisirMemo, PlaceeALaPositionDonneeEtBornee) {
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](TCustomForm* f) {
    auto* fiche = static_cast<TFicheMemo*>(f);
    EXPECT_EQ(fiche->PointDemande(), (TPoint{150, 120})) << "placée au point donné, non centrée";
    EXPECT_FALSE(fiche->PanneauTitre()->Visible()) << "sans libellé, pas de bandeau";
    // It never gets smaller than the information line and a short memo.
    fiche->SetBounds(fiche->Left(), fiche->Top(), 50, 50);
    // The 50 by 50 asked for above is too small. The height must stop exactly at the minimum, and
    // the width must still reach the right edge of the information line.
    EXPECT_GT(fiche->Constraints().MinHeight(), 60);
    EXPECT_EQ(fiche->Height(), fiche->Constraints().MinHeight());
    EXPECT_GE(fiche->Width(), fiche->Information()->Left() + fiche->Information()->Width());
    essai_forms::Touche(Qt::Key_Escape);
  });
  String texte;
  EXPECT_FALSE(SaisirMemo(u"Mémo", u"", 150, 120, 200, texte, true, u"", false));
}
