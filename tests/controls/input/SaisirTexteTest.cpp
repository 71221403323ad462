// The one-line text input, driven by typing and the keyboard.
#include <gtest/gtest.h>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/input/SaisirTexte.h"
#include "controls/labels/NVLabel.h"
#include "tests/controls/input/SaisiesEssai.h"

using namespace forms;
using essai_forms::Pomper;

// Types each text over "départ" and ends with the row's key. Enter gives back the text without the
// spaces and tabs around it, keeping the space inside "Dupont Jean"; a text made only of blanks is
// accepted and becomes empty. Escape answers false and the caller's string is neither replaced nor
// trimmed.
TEST(SaisirTexte, LeTexteValideRevientSansSesBlancs) {
  struct Cas {
    const char16_t* tape;
    int touche;
    bool reponse;
    const char16_t* texte;
  };
  const Cas cas[] = {
      {u"  Dupont Jean  ", Qt::Key_Return, true, u"Dupont Jean"},
      {u"\tMartin ", Qt::Key_Return, true, u"Martin"},
      {u"   ", Qt::Key_Return, true, u""},
      {u"  Durand  ", Qt::Key_Escape, false, u"départ"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.tape));
    essai_saisies::ActeurModal acteur;
    acteur.Pendant([&](TCustomForm* f) {
      auto* fiche = dynamic_cast<TFicheTexteSkin*>(f);
      ASSERT_NE(fiche, nullptr);
      EXPECT_EQ(fiche->ActiveControl(), fiche->Edit()) << "la saisie prend le focus";
      EXPECT_EQ(fiche->BoutonValider()->Caption(), u"Valider");
      EXPECT_EQ(fiche->BoutonAnnuler()->Caption(), u"Annuler");
      // The initial text is removed first, otherwise the typed one would be mixed with "départ".
      essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
      essai_forms::Touche(Qt::Key_Delete);
      essai_forms::Taper(c.tape);
      essai_forms::Touche(c.touche);
    });
    String texte = u"départ";
    EXPECT_EQ(SaisirTexte(u"Nom", 40, u"Nom :", false, texte, true), c.reponse);
    EXPECT_EQ(texte, c.texte);
  }
}

// The leading spaces come from the initial value and the trailing ones are typed, so both ends are
// cleaned. End places the caret after the text before typing.
TEST(SaisirTexte, LeClicSurValiderRendAussiLeTexteNettoye) {
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](TCustomForm* f) {
    auto* fiche = static_cast<TFicheTexteSkin*>(f);
    essai_forms::Touche(Qt::Key_End);
    essai_forms::Taper(u"  ");
    essai_forms::Cliquer(fiche->BoutonValider(), 5, 5);
  });
  String texte = u"  Paris";
  EXPECT_TRUE(SaisirTexte(u"Ville", 20, u"Ville :", false, texte, true));
  EXPECT_EQ(texte, u"Paris");
}

// With the last argument false the text can be read but not edited or validated, and Escape is
// used to leave the form.
TEST(SaisirTexte, NonModifiableLaSaisieEtValiderSontInactifs) {
  essai_saisies::ActeurModal acteur;
  bool vu = false;
  acteur.Pendant([&](TCustomForm* f) {
    auto* fiche = static_cast<TFicheTexteSkin*>(f);
    vu = true;
    EXPECT_FALSE(fiche->Edit()->Enabled());
    EXPECT_FALSE(fiche->BoutonValider()->Enabled());
    EXPECT_NE(fiche->ActiveControl(), fiche->Edit());
    EXPECT_EQ(fiche->Edit()->Text(), u"lecture");
    essai_forms::Touche(Qt::Key_Escape);
  });
  String texte = u"lecture";
  EXPECT_FALSE(SaisirTexte(u"Nom", 20, u"Nom :", false, texte, false));
  // Without this check, the test could pass on the false answer alone, with none of the checks
  // above having run.
  EXPECT_TRUE(vu);
  EXPECT_EQ(texte, u"lecture");
}

// Ten characters are typed with a limit of 4. The extra ones are dropped as they arrive, so the
// text is "ABCD" and validating it still succeeds.
TEST(SaisirTexte, LaLongueurMaximaleLimiteLaFrappe) {
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](TCustomForm*) {
    essai_forms::Taper(u"ABCDEFGHIJ");
    essai_forms::Touche(Qt::Key_Return);
  });
  String texte;
  EXPECT_TRUE(SaisirTexte(u"Code", 4, u"Code :", false, texte, true));
  EXPECT_EQ(texte, u"ABCD");
}

// Builds the form directly, without the modal call, to check the width computed for 12 characters
// and then the layout once shown.
TEST(SaisirTexte, LaLargeurSAjusteALaLongueurMaximale) {
  TFicheTexteSkin fiche(nullptr);
  fiche.Preparer(u"Code", 12, u"Code postal :", u"", true);
  fiche.AjusterLargeur(12);
  // The canvas measures with its own font, so it must first receive the form's; otherwise the
  // width of "W" would not match the one used for the adjustment.
  fiche.Canvas().Font().Assign(fiche.Font());
  const int w = fiche.Canvas().TextWidth(u"W");
  TNVLabel* l = fiche.Libelle();
  TNVEditMask* e = fiche.Edit();
  // The client width is the label with its two side margins, the two side margins of the edit, and
  // twelve times the width of "W".
  EXPECT_EQ(fiche.ClientWidth(), l->Margins().Left() + l->Width() + l->Margins().Right() + e->Margins().Left() +
                                     e->Margins().Right() + 12 * w);
  fiche.Show();
  Pomper();
  // The edit holds the twelve characters beside the label.
  EXPECT_GE(e->Left(), l->Left() + l->Width());
  EXPECT_GE(e->Width(), 12 * w);
}
