// The text and integer in-place editors on real offscreen windows, driven by
// synthetic keys and clicks played inside their local loop: the keys that
// validate, the click elsewhere, Escape, the empty text that may not be, the
// wrong integer with its message, the edit closed from outside, an exception
// during the edit.
#include <gtest/gtest.h>

#include <stdexcept>

#include "listparts/editors/Saisies.h"
#include "platform/core/Format.h"
#include "tests/listparts/editors/EditeursEssai.h"

using namespace essai_editeurs;
using forms::TShiftState;

namespace {

// The set is filled item by item so that a table row can name its modifiers inline; rows without a
// modifier pass an empty set.
TShiftState EtatTouches(std::initializer_list<forms::TShiftStateItem> items) {
  TShiftState s;
  for (auto i : items) s.Include(i);
  return s;
}

// Receives the button's OnClick through a method pointer bound to this object, so that a test can
// tell whether a click was delivered.
struct CompteurClics {
  int n = 0;
  void Clic(TObject*) { ++n; }
};

}  // namespace

// The rules are plain functions of the key, the modifiers and the caret position, so they are
// checked here without a window or a local loop.
TEST(EditeursTouches, ChaqueToucheValideSelonSaRegle) {
  using forms::ssCtrl;
  using forms::ssShift;
  struct Cas {
    const char* nom;
    TFonctionValidationSaisie fonction;  // none: EstToucheDeValidation over every key below
    uint16_t touche;
    TShiftState shift;
    // Caret at the start or the end of the text, as the caller would report it. The horizontal
    // arrows depend on it, since inside the text they must move the caret and not leave the cell.
    bool auDebut, aLaFin;
    bool valide;
    TypeToucheDeValidation rapportee;
  };
  // Pairs of rows pin each condition. Right validates at the end of the text, or anywhere with
  // Ctrl; End and Home need Ctrl even when the caret is already at that edge. Shift blocks Up but
  // not Page Up. On a creation row Tab, Shift+Tab and Right at the end are all reported as
  // tvRetour, so the caller sees a single way of validating.
  const Cas cas[] = {
      {"Retour", &ValidationParRetour, forms::VK_RETURN, {}, false, false, true, tvRetour},
      {"Maj+Retour", &ValidationParRetour, forms::VK_RETURN, EtatTouches({ssShift}), false, false, false, tvAucune},
      {"Tab sans tabulation", &ValidationParRetour, forms::VK_TAB, {}, false, false, false, tvAucune},
      {"Tab", &ValidationParRetourOuTabulation, forms::VK_TAB, {}, false, false, true, tvTabulationAvant},
      {"Maj+Tab", &ValidationParRetourOuTabulation, forms::VK_TAB, EtatTouches({ssShift}), false, false, true,
       tvTabulationArriere},
      {"Retour ou tab: Retour", &ValidationParRetourOuTabulation, forms::VK_RETURN, {}, false, false, true, tvRetour},
      {"Création: Retour", &ValidationLigneCreation, forms::VK_RETURN, {}, false, true, true, tvRetour},
      {"Création: Tab", &ValidationLigneCreation, forms::VK_TAB, {}, false, false, true, tvRetour},
      {"Création: Maj+Tab", &ValidationLigneCreation, forms::VK_TAB, EtatTouches({ssShift}), false, false, true, tvRetour},
      {"Création: flèche droite", &ValidationLigneCreation, forms::VK_RIGHT, {}, false, true, true, tvRetour},
      {"Création: flèche droite au milieu", &ValidationLigneCreation, forms::VK_RIGHT, {}, false, false, false,
       tvAucune},
      {"Création: flèche bas", &ValidationLigneCreation, forms::VK_DOWN, {}, false, false, false, tvAucune},
      {"Droite à la fin", nullptr, forms::VK_RIGHT, {}, false, true, true, tvFlecheDroite},
      {"Droite au milieu", nullptr, forms::VK_RIGHT, {}, false, false, false, tvAucune},
      {"Ctrl+Droite au milieu", nullptr, forms::VK_RIGHT, EtatTouches({ssCtrl}), false, false, true, tvFlecheDroite},
      {"Gauche au début", nullptr, forms::VK_LEFT, {}, true, false, true, tvFlecheGauche},
      {"Gauche au milieu", nullptr, forms::VK_LEFT, {}, false, false, false, tvAucune},
      {"Fin", nullptr, forms::VK_END, {}, false, true, false, tvAucune},
      {"Ctrl+Fin", nullptr, forms::VK_END, EtatTouches({ssCtrl}), false, false, true, tvFin},
      {"Début", nullptr, forms::VK_HOME, {}, true, false, false, tvAucune},
      {"Ctrl+Début", nullptr, forms::VK_HOME, EtatTouches({ssCtrl}), false, false, true, tvDebut},
      {"Haut", nullptr, forms::VK_UP, {}, false, false, true, tvFlecheHaut},
      {"Maj+Haut", nullptr, forms::VK_UP, EtatTouches({ssShift}), false, false, false, tvAucune},
      {"Bas", nullptr, forms::VK_DOWN, {}, false, false, true, tvFlecheBas},
      {"Page haut", nullptr, forms::VK_PRIOR, EtatTouches({ssShift}), false, false, true, tvPageHaut},
      {"Page bas", nullptr, forms::VK_NEXT, {}, false, false, true, tvPageBas},
      {"Espace", nullptr, forms::VK_SPACE, {}, true, true, false, tvAucune},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    TypeToucheDeValidation t = tvAucune;
    // A row with a function tests that function; the others go through the general rule with a
    // list holding every key they use, so a refusal there comes from the key's own condition and
    // not from its absence in the list.
    const bool v = c.fonction ? c.fonction(c.touche, c.shift, c.auDebut, c.aLaFin, t)
                              : EstToucheDeValidation({forms::VK_TAB, forms::VK_RETURN, forms::VK_PRIOR,
                                                       forms::VK_NEXT, forms::VK_END, forms::VK_HOME, forms::VK_LEFT,
                                                       forms::VK_UP, forms::VK_RIGHT, forms::VK_DOWN, forms::VK_SPACE},
                                                      c.touche, c.shift, c.auDebut, c.aLaFin, t);
    EXPECT_EQ(v, c.valide);
    EXPECT_EQ(t, c.rapportee) << "la touche rapportée n'est écrite que si elle valide";
  }
  // A key outside the list never validates.
  TypeToucheDeValidation t = tvFin;
  // Tab is refused for want of being in the list, even with both caret flags set. Starting from
  // tvFin shows that a refusal leaves the reported key untouched.
  EXPECT_FALSE(EstToucheDeValidation({forms::VK_RETURN}, forms::VK_TAB, {}, true, true, t));
  EXPECT_EQ(t, tvFin);
}

// Return counts as a validation even when nothing was changed: the result is true. Leaving the
// same unchanged text by a click elsewhere gives false, as a later test shows.
TEST(EditeurTexte, RetourSurUnTexteInchangeValideAvecLeMemeTexte) {
  FicheEditeurs f;
  ActeurEditeur acteur;
  forms::TRect place;
  acteur.Puis([&] {
    forms::TCustomEdit* e = EditeurOuvert();
    // A failed ASSERT leaves this lambda and not the test, whose remaining lines still run.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Parent(), f.panneau);
    // Position is copied during the edit, because the editor no longer exists once the call has
    // returned.
    place = e->BoundsRect();
    EXPECT_TRUE(e->Focused());
    essai_forms::Touche(Qt::Key_Return);
  });
  String texte = u"Dupont";
  TypeToucheDeValidation touche = tvAucune;
  EXPECT_TRUE(SaisirTexteSurControle(f.panneau, 40, true, false, nullptr, touche, texte));
  EXPECT_EQ(texte, u"Dupont");
  EXPECT_EQ(touche, tvRetour);
  EXPECT_EQ(place, f.panneau->GetTextRect()) << "l'éditeur couvre la zone de texte du panneau";
  EXPECT_EQ(EditeurOuvert(), nullptr);
  EXPECT_TRUE(acteur.Fini());
}

TEST(EditeurTexte, LeTexteTapeRevientParRetourOuTabulation) {
  struct Cas {
    int touche;
    Qt::KeyboardModifiers mod;
    TypeToucheDeValidation attendue;
  };
  // Qt delivers Shift+Tab as Key_Backtab, hence a different key code in the third row and not just
  // a modifier.
  const Cas cas[] = {{Qt::Key_Return, Qt::NoModifier, tvRetour},
                     {Qt::Key_Tab, Qt::NoModifier, tvTabulationAvant},
                     {Qt::Key_Backtab, Qt::ShiftModifier, tvTabulationArriere}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.attendue));
    FicheEditeurs f;
    ActeurEditeur acteur;
    acteur.Puis([&] {
      // End puts the caret after the last letter and drops any selection, so the typed text is
      // appended: "Dupont" becomes "Dupont Jean".
      essai_forms::Touche(Qt::Key_End);
      essai_forms::Taper(u" Jean");
      essai_forms::Touche(c.touche, c.mod);
    });
    String texte = u"Dupont";
    TypeToucheDeValidation touche = tvAucune;
    // The Return-or-Tab rule is passed explicitly; with ValidationParRetour the two Tab cases
    // would not validate.
    EXPECT_TRUE(SaisirTexteSurControle(f.panneau, 40, false, false, &ValidationParRetourOuTabulation, touche, texte));
    EXPECT_EQ(texte, u"Dupont Jean");
    EXPECT_EQ(touche, c.attendue);
  }
}

TEST(EditeurTexte, LeClicAilleursAnnuleUnTexteInchangeEtValideUnTexteChange) {
  for (bool change : {false, true}) {
    SCOPED_TRACE(change);
    FicheEditeurs f;
    CompteurClics clics;
    f.bouton->OnClick = forms::TNotifyEvent(&clics, &CompteurClics::Clic);
    ActeurEditeur acteur;
    acteur.Puis([&] {
      // The initial text is selected when the editor opens, so one letter replaces it whole: the
      // result is "X", not "DupontX".
      if (change) essai_forms::Taper(u"X");
      essai_forms::Cliquer(f.bouton, 5, 5);
    });
    String texte = u"Dupont";
    TypeToucheDeValidation touche = tvAucune;
    // The same click gives both outcomes: the result is true exactly when the text was changed.
    EXPECT_EQ(SaisirTexteSurControle(f.panneau, 40, true, false, nullptr, touche, texte), change);
    EXPECT_EQ(texte, change ? u"X" : u"Dupont");
    EXPECT_EQ(touche, tvAucune);
    EXPECT_EQ(clics.n, 0) << "le clic qui termine la saisie n'est pas livré";
    // The hook must be gone when the call returns; a leftover one would outlive the edit it
    // belongs to.
    EXPECT_EQ(TSingletonGestionSaisies::GestionSaisieEnCours().Hook, forms::HHOOK{0});
  }
}

TEST(EditeurTexte, UnTexteVideInterditGardeLEditeurOuvert) {
  FicheEditeurs f;
  ActeurEditeur acteur;
  bool ouvertApresRetour = false;
  acteur.Puis([&] {
    // Delete empties the editor in one key because the whole initial text is selected.
    essai_forms::Touche(Qt::Key_Delete);
    essai_forms::Touche(Qt::Key_Return);
  });
  acteur.Puis([&] {
    // Read at the start of the second step, after the refused Return: the edit is still in its
    // open state and its editor still exists. The flag starts at false, so a missing step fails.
    ouvertApresRetour = TSingletonGestionSaisies::EtatSaisie() == esInit && EditeurOuvert() != nullptr;
    essai_forms::Cliquer(f.bouton, 5, 5);
  });
  String texte = u"Dupont";
  TypeToucheDeValidation touche = tvAucune;
  // The second of the two flags is what forbids the empty text. The click elsewhere then ends the
  // edit, and since the text is still empty the call returns false and the caller keeps "Dupont".
  EXPECT_FALSE(SaisirTexteSurControle(f.panneau, 40, true, true, nullptr, touche, texte));
  EXPECT_TRUE(ouvertApresRetour);
  EXPECT_EQ(texte, u"Dupont");
  EXPECT_EQ(touche, tvRetour) << "la touche acceptée reste notée même quand le texte vide la refuse";
}

TEST(EditeurTexte, EchapAnnuleEtGardeLaValeur) {
  FicheEditeurs f;
  ActeurEditeur acteur;
  acteur.Puis([&] {
    essai_forms::Taper(u"autre");
    essai_forms::Touche(Qt::Key_Escape);
  });
  String texte = u"Dupont";
  // Starts at a real key to show that Escape resets it to tvAucune, unlike the refused empty text
  // above, which leaves tvRetour behind.
  TypeToucheDeValidation touche = tvFin;
  EXPECT_FALSE(SaisirTexteSurControle(f.panneau, 40, true, false, nullptr, touche, texte));
  EXPECT_EQ(texte, u"Dupont");
  EXPECT_EQ(touche, tvAucune);
}

TEST(EditeurTexte, LeFiltreRemplaceEtRejetteLesCaracteres) {
  FicheEditeurs f;
  ActeurEditeur acteur;
  acteur.Puis([&] {
    essai_forms::Taper(u"ab1c2");
    essai_forms::Touche(Qt::Key_Return);
  });
  String texte;
  TypeToucheDeValidation touche = tvAucune;
  // The filter works on the character in place: writing 0 rejects it, writing another one replaces
  // it. From "ab1c2" the digits vanish and the letters move to capitals, 'c' being 2 places after
  // 'a' and so becoming 'C', which leaves "ABC".
  const TFiltreCaractere filtre = [](char16_t& c) {
    if (c >= u'0' && c <= u'9')
      c = 0;
    else if (c >= u'a' && c <= u'z')
      c = static_cast<char16_t>(c - u'a' + u'A');
  };
  EXPECT_TRUE(SaisirTexteSurControle(f.panneau, 40, true, false, nullptr, touche, texte, filtre));
  EXPECT_EQ(texte, u"ABC");
}

TEST(EditeurTexte, UneExceptionPendantLaSaisieAnnuleEtRendTout) {
  FicheEditeurs f;
  // Key preview is turned on beforehand so that both halves can be seen: switched off during the
  // edit, then given back as it was.
  f.fiche->SetKeyPreview(true);
  bool previewPendant = true;
  ActeurEditeur acteur;
  acteur.Puis([&] {
    previewPendant = f.fiche->KeyPreview();
    essai_forms::Taper(u"nouveau");
    // Thrown from inside the local loop. The exception does not reach the test: the call ends it
    // as a cancellation and returns false.
    throw Exception(u"panne du traitement");
  });
  String texte = u"Dupont";
  TypeToucheDeValidation touche = tvAucune;
  EXPECT_FALSE(SaisirTexteSurControle(f.panneau, 40, true, false, nullptr, touche, texte));
  EXPECT_FALSE(previewPendant) << "l'aperçu des touches de la fiche est coupé pendant la saisie";
  EXPECT_EQ(texte, u"Dupont");
  // From here on each thing the edit had taken is checked as returned: key preview, hook, current
  // control, the editor itself and the exception handler. A path that skipped one of them would
  // disturb the next edit.
  EXPECT_TRUE(f.fiche->KeyPreview());
  EXPECT_EQ(TSingletonGestionSaisies::GestionSaisieEnCours().Hook, forms::HHOOK{0});
  EXPECT_EQ(TSingletonGestionSaisies::ControleDynamiqueSaisie(), nullptr);
  EXPECT_EQ(f.panneau->ControlCount(), 0) << "l'éditeur est libéré";
  EXPECT_FALSE(forms::Application()->OnException) << "le gestionnaire d'exceptions est rendu";
}

TEST(EditeurTexte, RefuseQuandUneSaisieEstDejaOuverte) {
  FicheEditeurs f;
  ActeurEditeur acteur;
  bool second = true;
  acteur.Puis([&] {
    String autre = u"b";
    TypeToucheDeValidation t2 = tvAucune;
    // The nested call is refused, but it has an effect on the outer one: it closes the open edit.
    // Nothing was typed here, so that outer edit ends as unchanged and returns false; with a
    // modified text it would return true.
    second = SaisirTexteSurControle(f.panneau, 40, true, false, nullptr, t2, autre);
  });
  String texte = u"a";
  TypeToucheDeValidation touche = tvAucune;
  // The first edit is closed as validated, unchanged: a cancellation.
  EXPECT_FALSE(SaisirTexteSurControle(f.panneau, 40, true, false, nullptr, touche, texte));
  EXPECT_FALSE(second);
  EXPECT_EQ(texte, u"a");
}

TEST(EditeurEntier, UnNombreHorsLimitesMontreLeMessageEtLaSaisieContinue) {
  FicheEditeurs f;
  MessagesEnregistres messages;
  ActeurEditeur acteur;
  String texteApres;
  // Minus one is not a possible selection length, so the 4 expected below must have been read from
  // the editor.
  int selection = -1;
  bool ouvert = false;
  acteur.Puis([&] {
    essai_forms::Taper(u"0");
    essai_forms::Touche(Qt::Key_Return);
  });
  acteur.Puis([&] {
    forms::TCustomEdit* e = EditeurOuvert();
    ASSERT_NE(e, nullptr);
    ouvert = TSingletonGestionSaisies::EtatSaisie() == esInit;
    // After the message the initial "1234" is back with its 4 characters selected. That is why
    // typing "8080" replaces it; without the selection the digits would be added to the old ones.
    texteApres = e->Text();
    selection = e->SelLength();
    essai_forms::Taper(u"8080");
    essai_forms::Touche(Qt::Key_Return);
  });
  int32_t valeur = 1234;
  TypeToucheDeValidation touche = tvAucune;
  EXPECT_TRUE(SaisirEntierSurControle(f.panneau, false, 1, 65535, true, false, nullptr, touche, valeur, false, u""));
  ASSERT_EQ(messages.Notes().size(), 1u);
  EXPECT_EQ(messages.Notes()[0].texte, u"Le nombre saisi doit être compris entre 1 et 65535.");
  EXPECT_EQ(messages.Notes()[0].titre, u"Saisie incorrecte");
  EXPECT_EQ(messages.Notes()[0].genre, 3);
  EXPECT_TRUE(ouvert);
  EXPECT_EQ(texteApres, u"1234");
  EXPECT_EQ(selection, 4) << "le texte initial revient sélectionné";
  EXPECT_EQ(valeur, 8080);
  EXPECT_EQ(touche, tvRetour);
}

TEST(EditeurEntier, LeMessagePersonnaliseRemplaceCeluiParDefaut) {
  FicheEditeurs f;
  MessagesEnregistres messages;
  ActeurEditeur acteur;
  acteur.Puis([&] {
    // 70 is above the limit of 60, so the refusal takes the caller's sentence. The editor remains
    // open afterwards, and the Escape of the next step is needed to end the call.
    essai_forms::Taper(u"70");
    essai_forms::Touche(Qt::Key_Return);
  });
  acteur.Puis([&] { essai_forms::Touche(Qt::Key_Escape); });
  int32_t valeur = 5;
  TypeToucheDeValidation touche = tvAucune;
  EXPECT_FALSE(SaisirEntierSurControle(f.panneau, false, 1, 60, true, false, nullptr, touche, valeur, false,
                                       u"Une minute compte 60 secondes."));
  ASSERT_EQ(messages.Notes().size(), 1u);
  EXPECT_EQ(messages.Notes()[0].texte, u"Une minute compte 60 secondes.");
  EXPECT_EQ(valeur, 5);
}

TEST(EditeurEntier, FermeDeLExterieurHorsLimitesAnnuleSansMessage) {
  FicheEditeurs f;
  MessagesEnregistres messages;
  ActeurEditeur acteur;
  bool ferme = false;
  acteur.Puis([&] {
    essai_forms::Taper(u"0");
    // Closing from outside cannot keep the editor open for a correction, so the out-of-range 0 is
    // dropped: no message, a false result and the old value kept. Return on the same text shows
    // the message and goes on.
    ferme = TSingletonGestionSaisies::SortirSiEnSaisie(false);
  });
  int32_t valeur = 1234;
  TypeToucheDeValidation touche = tvAucune;
  EXPECT_FALSE(SaisirEntierSurControle(f.panneau, false, 1, 65535, true, false, nullptr, touche, valeur, false, u""));
  EXPECT_TRUE(ferme);
  EXPECT_TRUE(messages.Notes().empty());
  EXPECT_EQ(valeur, 1234);
}

TEST(EditeurEntier, FermeDeLExterieurDansLesLimitesValide) {
  FicheEditeurs f;
  ActeurEditeur acteur;
  acteur.Puis([&] {
    essai_forms::Taper(u"443");
    // The same outside closing with an acceptable number, 443 between 1 and 65535, commits it as a
    // validation key would.
    TSingletonGestionSaisies::SortirSiEnSaisie(false);
  });
  int32_t valeur = 1234;
  TypeToucheDeValidation touche = tvAucune;
  EXPECT_TRUE(SaisirEntierSurControle(f.panneau, false, 1, 65535, true, false, nullptr, touche, valeur, false, u""));
  EXPECT_EQ(valeur, 443);
}

TEST(EditeurEntier, LeTexteIndefiniLaisseTelQuelAnnule) {
  FicheEditeurs f;
  ActeurEditeur acteur;
  String montre;
  acteur.Puis([&] {
    montre = EditeurOuvert()->Text();
    essai_forms::Touche(Qt::Key_Return);
  });
  int32_t valeur = 12;
  TypeToucheDeValidation touche = tvAucune;
  // The flag set to true makes the editor show a placeholder text instead of the 12. Return on
  // that placeholder is not an integer error: the edit is simply cancelled and the value stays.
  EXPECT_FALSE(SaisirEntierSurControle(f.panneau, false, 1, 100, true, false, nullptr, touche, valeur, true, u""));
  EXPECT_EQ(montre, u"XXX");
  EXPECT_EQ(valeur, 12);
}

TEST(EditeurTexte, LaBoucleLocaleServLesTraitementsDifferes) {
  FicheEditeurs f;
  ActeurEditeur acteur;
  // Only a deferred treatment run by the editor's own loop ends this edit.
  acteur.Puis([&] {
    essai_forms::Taper(u"différé");
    // The step presses no validating key itself; it leaves that to the queue. If the editor's loop
    // did not serve queued work, the Return would not come and the call would not end. The lambda
    // captures nothing, so it can run after the step has returned.
    forms::Application()->Queue([] { essai_forms::Touche(Qt::Key_Return); });
  });
  String texte;
  TypeToucheDeValidation touche = tvAucune;
  EXPECT_TRUE(SaisirTexteSurControle(f.panneau, 40, true, false, nullptr, touche, texte));
  EXPECT_EQ(texte, u"différé");
  EXPECT_EQ(touche, tvRetour);
}
