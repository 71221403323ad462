// The input of a typed value: the editor of each kind, what the dialog
// answers after "&Valider" or Escape, and the property values by type.
#include <gtest/gtest.h>

#include <cstring>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/dates/JoursCalendrier.h"
#include "controls/dates/NVEditDateCalendar.h"
#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/edits/NVNumericEdit.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/input/FrameSaisieDiverse.h"
#include "controls/lists/NVComCtrls.h"
#include "tests/controls/input/SaisiesEssai.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// Reaches the frame under test from the modal form: the tests queue an action, call SaisirValeur
// or SaisirValeurProp, and the action uses this helper to inspect the editor, type, then validate
// or cancel. The result is null when the form is not a dialog or hosts another control. Callers
// that use it unchecked rely on the input dialog being the active modal form at that moment.
TFrameDeSaisieDiverse* FrameDuDialogue(TCustomForm* f) {
  auto* boite = dynamic_cast<TNVCustomBoiteDeDialogue*>(f);
  return boite ? dynamic_cast<TFrameDeSaisieDiverse*>(boite->Controle()) : nullptr;
}

// Validates with a real mouse click, so the dialog's own button handling runs. The static_cast
// requires a form that is a dialog, and the ASSERT returns from this helper only, not from the
// calling action.
void CliquerValider(TCustomForm* f) {
  auto* boite = static_cast<TNVCustomBoiteDeDialogue*>(f);
  ASSERT_NE(boite->BoutonCree(NVBOK), nullptr);
  essai_forms::Cliquer(boite->BoutonCree(NVBOK), 5, 5);
}

// Replaces the focused edit's text by typing.
void RetaperTexte(const std::u16string& texte) {
  // The keys go to whichever control has the focus, so the editor must hold it. Without selecting
  // and deleting first, the typed text would mix with the initial value; an empty text simply
  // leaves the field empty, which the refused cases need.
  essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
  essai_forms::Touche(Qt::Key_Delete);
  essai_forms::Taper(texte);
}

}  // namespace

// With names, the value is the item's position plus the base: 1 with base 1 selects position 0,
// Down moves to position 1, and validating stores 1 + 1 = 2.
TEST(SaisirValeur, EntierAvecNomsChoisiDansLaListe) {
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](TCustomForm* f) {
    TFrameDeSaisieDiverse* frame = FrameDuDialogue(f);
    ASSERT_NE(frame, nullptr);
    TNVComboBox* combo = frame->Combo();
    EXPECT_TRUE(combo->Visible());
    EXPECT_FALSE(frame->EditNombre()->Visible());
    // Stops here if the count is wrong, because the next check indexes the items.
    ASSERT_EQ(combo->Items().Count(), 3);
    EXPECT_EQ(combo->Items()[1], u"B");
    EXPECT_EQ(combo->ItemIndex(), 0) << "valeur 1, base 1 : le premier nom";
    EXPECT_EQ(f->ActiveControl(), combo);
    essai_forms::Touche(Qt::Key_Down);
    EXPECT_EQ(combo->ItemIndex(), 1);
    CliquerValider(f);
  });
  int32_t valeur = 1;
  // After the names come the base and the size in bytes. Only the set tests give a size other than
  // 0.
  EXPECT_TRUE(SaisirValeur(&valeur, u"Choix", nullptr, kSaisieEntier, {u"A", u"B", u"C"}, 1, 0));
  EXPECT_EQ(valeur, 2);
}

TEST(SaisirValeur, CardinalAvecNomsEtSansChoix) {
  // Kind 1 counts from 0 whatever the base; a value outside the names leaves no item chosen: refused.
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](TCustomForm* f) {
    EXPECT_EQ(FrameDuDialogue(f)->Combo()->ItemIndex(), -1);
    CliquerValider(f);
  });
  uint32_t valeur = 7;
  // Clicking the button is not enough to get true: with no item chosen the call answers false and
  // the 7 stays in place.
  EXPECT_FALSE(SaisirValeur(&valeur, u"Choix", nullptr, kSaisieCardinal, {u"A", u"B"}, 5, 0));
  EXPECT_EQ(valeur, 7u);

  acteur.Pendant([](TCustomForm* f) {
    EXPECT_EQ(FrameDuDialogue(f)->Combo()->ItemIndex(), 1);
    essai_forms::Touche(Qt::Key_Up);
    CliquerValider(f);
  });
  // If the base of 5 were applied, 1 would fall before the first name. Position 1 is selected
  // instead, and Up then stores 0, not 5.
  valeur = 1;
  EXPECT_TRUE(SaisirValeur(&valeur, u"Choix", nullptr, kSaisieCardinal, {u"A", u"B"}, 5, 0));
  EXPECT_EQ(valeur, 0u);
}

// Each text is typed over the initial 5 and validated. A text that does not read entirely as a
// 64-bit integer gives false and leaves the 5, even though the button was clicked.
TEST(SaisirValeur, Int64ParLeTexte) {
  struct Cas {
    const char16_t* tape;
    bool reponse;
    int64_t attendu;
  };
  // The rows cover a value beyond 32 bits, spaces around the number, trailing letters, no digits,
  // an empty field, a number too large for 64 bits, and the largest one that still fits.
  const Cas cas[] = {
      {u"-9000000000", true, -9000000000LL},
      {u" 42 ", true, 42},
      {u"12a", false, 5},
      {u"x", false, 5},
      {u"", false, 5},
      {u"99999999999999999999", false, 5},
      {u"9223372036854775807", true, 9223372036854775807LL},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.tape));
    // A new actor for each row keeps an action that never ran from being played on the next row's
    // dialog.
    essai_saisies::ActeurModal acteur;
    acteur.Pendant([&](TCustomForm* f) {
      TFrameDeSaisieDiverse* frame = FrameDuDialogue(f);
      EXPECT_TRUE(frame->EditTexte()->Visible());
      EXPECT_EQ(frame->EditTexte()->Text(), u"5");
      EXPECT_EQ(f->ActiveControl(), frame->EditTexte());
      RetaperTexte(c.tape);
      CliquerValider(f);
    });
    int64_t valeur = 5;
    EXPECT_EQ(SaisirValeur(&valeur, u"Nombre", nullptr, kSaisieInt64, {}, 0, 0), c.reponse);
    EXPECT_EQ(valeur, c.attendu);
  }
}

// Enter in the field only moves the focus to the button, and a second Enter presses it. A single
// key press would leave the modal call waiting.
TEST(SaisirValeur, EntreeDansLaSaisieDonneLeFocusAValider) {
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](TCustomForm* f) {
    auto* boite = static_cast<TNVCustomBoiteDeDialogue*>(f);
    RetaperTexte(u"Lyon");
    essai_forms::Touche(Qt::Key_Return);
    EXPECT_EQ(f->ActiveControl(), boite->BoutonCree(NVBOK));
    // Enter again on the focused button validates.
    essai_forms::Touche(Qt::Key_Return);
  });
  String valeur = u"Paris";
  EXPECT_TRUE(SaisirValeur(&valeur, u"Ville", nullptr, kSaisieChaine, {}, 0, 0));
  EXPECT_EQ(valeur, u"Lyon");
}

// The typed text lives in the editor until validation, so Escape gives false and the caller's
// string still holds "Paris".
TEST(SaisirValeur, EchapNeChangeRien) {
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](TCustomForm*) {
    RetaperTexte(u"Lyon");
    essai_forms::Touche(Qt::Key_Escape);
  });
  String valeur = u"Paris";
  EXPECT_FALSE(SaisirValeur(&valeur, u"Ville", nullptr, kSaisieChaine, {}, 0, 0));
  EXPECT_EQ(valeur, u"Paris");
}

// Without names, the integer and real kinds both use the numeric editor, and the combo box stays
// hidden. The value type is what tells them apart.
TEST(SaisirValeur, EntierEtReelSansNomsParLaSaisieNumerique) {
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](TCustomForm* f) {
    TFrameDeSaisieDiverse* frame = FrameDuDialogue(f);
    EXPECT_TRUE(frame->EditNombre()->Visible());
    EXPECT_FALSE(frame->Combo()->Visible());
    EXPECT_EQ(frame->EditNombre()->Value(), 12);
    RetaperTexte(u"345");
    CliquerValider(f);
  });
  int32_t entier = 12;
  EXPECT_TRUE(SaisirValeur(&entier, u"Seuil", nullptr, kSaisieEntier, {}, 0, 0));
  EXPECT_EQ(entier, 345);

  // The same actor serves again: it removes each action from its queue before running it, so a
  // second one can be queued once the first call has returned.
  acteur.Pendant([](TCustomForm* f) {
    TFrameDeSaisieDiverse* frame = FrameDuDialogue(f);
    EXPECT_EQ(frame->EditNombre()->ValueType(), vtFloat);
    // The decimal separator typed here is a comma; the text "2,5" is stored as 2.5.
    RetaperTexte(u"2,5");
    CliquerValider(f);
  });
  double reel = 1;
  EXPECT_TRUE(SaisirValeur(&reel, u"Coefficient", nullptr, kSaisieReel, {}, 0, 0));
  EXPECT_DOUBLE_EQ(reel, 2.5);
}

// Each name stands for the element at its position plus the base, and an element is bit (n mod 8)
// of byte (n div 8). Element 3 is "Mardi", at position 1 with base 2. Unchecking it and checking
// "Mercredi", position 2, clears bit 3 and sets bit 4 of the first byte.
TEST(SaisirValeur, EnsembleAvecNomsParLesCases) {
  essai_saisies::ActeurModal acteur;
  acteur.Pendant([](TCustomForm* f) {
    TFrameDeSaisieDiverse* frame = FrameDuDialogue(f);
    const auto& cases = frame->CasesEnsemble();
    // The checks and clicks below index the boxes, so the action stops if there are not three of
    // them.
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0]->Caption(), u"Lundi");
    EXPECT_FALSE(cases[0]->Checked());
    EXPECT_TRUE(cases[1]->Checked()) << "élément 3 = position 1 + base 2";
    EXPECT_FALSE(cases[2]->Checked());
    // Stacked from the top, one under the other, and the frame as tall as they are.
    EXPECT_LT(cases[0]->Top(), cases[1]->Top());
    EXPECT_LT(cases[1]->Top(), cases[2]->Top());
    essai_forms::Cliquer(cases[2], 5, 5);
    essai_forms::Cliquer(cases[1], 5, 5);
    CliquerValider(f);
  });
  uint8_t octets[2] = {0, 0};
  octets[0] = 1u << 3;  // element 3
  octets[1] = 1u << 1;  // element 9: no name, kept
  // The base and the size are both 2 here: names start at element 2, and the set spans two bytes,
  // elements 0 to 15.
  EXPECT_TRUE(SaisirValeur(octets, u"Jours", nullptr, kSaisieEnsemble, {u"Lundi", u"Mardi", u"Mercredi"}, 2, 2));
  EXPECT_EQ(octets[0], 1u << 4);
  // Element 9 is bit 1 of the second byte. It has no check box, so validating must merge the boxes
  // into the existing set instead of rebuilding it from them.
  EXPECT_EQ(octets[1], 1u << 1);
}

// Without names a set is edited as text, with commas between elements and ".." for ranges.
// "[1,3..5]" sets bits 1, 3, 4 and 5, that is 2 + 8 + 16 + 32 = 58, or 0b00111010. A refused text
// leaves the byte at 0xFF.
TEST(SaisirValeur, EnsembleSansNomsParSonTexte) {
  struct Cas {
    const char16_t* tape;
    int taille;
    bool reponse;
    uint8_t premier;
  };
  const Cas cas[] = {
      {u"[1,3..5]", 1, true, 0b00111010},
      {u"[]", 1, true, 0},
      {u"[1,,2]", 1, false, 0xFF},
      {u"[9]", 1, false, 0xFF},  // the set holds 0 to 7
      {u"[1]", 0, false, 0xFF},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.tape));
    essai_saisies::ActeurModal acteur;
    acteur.Pendant([&](TCustomForm* f) {
      // All eight bits of 0xFF are set, so a one-byte set opens as the single range "[0..7]". The
      // row of size 0 skips this check, and its "[1]" is refused because no element fits in zero
      // bytes.
      if (c.taille == 1) {
        EXPECT_EQ(FrameDuDialogue(f)->EditTexte()->Text(), u"[0..7]");
      }
      RetaperTexte(c.tape);
      CliquerValider(f);
    });
    uint8_t octet = 0xFF;
    EXPECT_EQ(SaisirValeur(&octet, u"Ensemble", nullptr, kSaisieEnsemble, {}, 0, c.taille), c.reponse);
    EXPECT_EQ(octet, c.premier);
  }
}

// Uses the frame alone, without a dialog, and calls SetValeur several times on it. Each call has
// to rebuild the editor and the height for the new kind, leaving nothing of the previous one.
TEST(SaisirValeur, LaFrameSuitLaHauteurDeSonEditeur) {
  TFrameDeSaisieDiverse frame(nullptr);
  int32_t v = 0;
  frame.SetValeur(kSaisieEntier, &v, {}, 0, 0);
  EXPECT_EQ(frame.EditeurUtilise(), frame.EditNombre());
  EXPECT_EQ(frame.Height(), 8 + 20 + 8);
  std::vector<String> noms;
  for (int i = 0; i < 60; ++i) noms.push_back(Format(u"Nom %d", {i}));
  // 32 bytes hold elements 0 to 255, enough for the 60 names from base 0.
  uint8_t octets[32] = {};
  frame.SetValeur(kSaisieEnsemble, octets, noms, 0, 32);
  EXPECT_EQ(frame.CasesEnsemble().size(), 60u);
  // 60 boxes of 28 would need 1680, so the height stops at the limit while all 60 boxes still
  // exist.
  EXPECT_EQ(frame.Height(), kHauteurMaxSaisieDiverse) << "60 cases de 28 : bornée";
  // Showing another kind drops the check boxes.
  frame.SetValeur(kSaisieEntier, &v, {u"A"}, 0, 0);
  EXPECT_TRUE(frame.CasesEnsemble().empty());
  // One name is enough to move an integer from the numeric editor to the combo box.
  EXPECT_EQ(frame.EditeurUtilise(), frame.Combo());
}

// Opens the input for a button of a shown main form and compares the centre of the dialog with the
// centre of the button, both in screen coordinates.
TEST(SaisirValeur, CentreSurLeControleDonne) {
  TForm principale(nullptr);
  principale.SetBounds(100, 100, 800, 600);
  auto* bouton = new TNVButton(&principale);
  bouton->SetParent(&principale);
  bouton->SetBounds(500, 300, 100, 30);
  forms::Application()->SetMainForm(&principale);
  principale.Show();
  Pomper();
  essai_saisies::ActeurModal acteur;
  TPoint centre;
  acteur.Pendant([&](TCustomForm* f) {
    // The bounds are read inside the action, while the dialog is on screen; the centre is kept
    // outside the lambda for the comparison after the call.
    const TRect r = f->BoundsRect();
    centre = {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    essai_forms::Cliquer(static_cast<TNVCustomBoiteDeDialogue*>(f)->BoutonCree(NVBCancel), 5, 5);
  });
  String valeur;
  EXPECT_FALSE(SaisirValeur(&valeur, u"Ville", bouton, kSaisieChaine, {}, 0, 0));
  const TRect rb = bouton->BoundsRect();
  // BoundsRect is relative to the button's parent, so the parent form does the conversion. The
  // centre is (500 + 600) / 2 = 550 and (300 + 330) / 2 = 315 in client coordinates.
  const TPoint attendu = principale.ClientToScreen({(rb.Left + rb.Right) / 2, (rb.Top + rb.Bottom) / 2});
  // Centred on the button, give or take the width the dialog's buttons add when it shows.
  EXPECT_NEAR(centre.X, attendu.X, 25);
  EXPECT_NEAR(centre.Y, attendu.Y, 3);
  // The main form is a local of this test, so the application must stop pointing to it before it
  // is destroyed.
  forms::Application()->SetMainForm(nullptr);
}

// Booleans and blobs have no editor here: the call answers false at once, without a modal loop,
// and the boolean keeps its type. That is why no actor is needed.
TEST(SaisirValeurProp, BooleenNiArbreNiBlobNAffichentRien) {
  for (TProprietes::TypeValeurProp valeur : {TProprietes::TypeValeurProp(true), TProprietes::TypeValeurProp(false)}) {
    // Nothing is shown: a dialog would wait here for an answer that never comes.
    const int fiches = Screen()->FormCount();
    EXPECT_FALSE(SaisirValeurProp(valeur, u"Option", nullptr, {}, 0));
    EXPECT_EQ(Screen()->FormCount(), fiches);
    EXPECT_EQ(valeur.TypeProp, TProprietes::tvBoolean);
  }
  TProprietes::TypeValeurProp blob;
  blob.TypeProp = TProprietes::tvBlob;
  EXPECT_FALSE(SaisirValeurProp(blob, u"Option", nullptr, {}, 0));
}

// Runs one input per property type and checks which kind the frame received. Each action is queued
// just before its own call, and the result must come back in the field that matches the type.
TEST(SaisirValeurProp, ChaqueTypeVaALEditeurDeSonGenre) {
  essai_saisies::ActeurModal acteur;
  // An integer with names: the combo box, base 10.
  acteur.Pendant([](TCustomForm* f) {
    EXPECT_EQ(FrameDuDialogue(f)->Genre(), kSaisieEntier);
    essai_forms::Touche(Qt::Key_Down);
    CliquerValider(f);
  });
  // With base 10, the value 10 selects "Aucun" at position 0; Down selects position 1, stored as
  // 11.
  TProprietes::TypeValeurProp entier(int32_t{10});
  EXPECT_TRUE(SaisirValeurProp(entier, u"Mode", nullptr, {u"Aucun", u"Partiel", u"Complet"}, 10));
  EXPECT_EQ(entier.TypeProp, TProprietes::tvInteger);
  EXPECT_EQ(entier.VInteger, 11);

  // A string.
  acteur.Pendant([](TCustomForm* f) {
    EXPECT_EQ(FrameDuDialogue(f)->Genre(), kSaisieChaine);
    RetaperTexte(u"Égalité");
    CliquerValider(f);
  });
  TProprietes::TypeValeurProp chaine(u"avant");
  EXPECT_TRUE(SaisirValeurProp(chaine, u"Nom", nullptr, {}, 0));
  EXPECT_EQ(chaine.AsString(), u"Égalité");

  // An Int64 refused keeps its value.
  acteur.Pendant([](TCustomForm* f) {
    EXPECT_EQ(FrameDuDialogue(f)->Genre(), kSaisieInt64);
    // Exponent notation is not read as an integer, so validating is refused and the 77 remains.
    RetaperTexte(u"1e3");
    CliquerValider(f);
  });
  TProprietes::TypeValeurProp grand(int64_t{77});
  EXPECT_FALSE(SaisirValeurProp(grand, u"Taille", nullptr, {}, 0));
  EXPECT_EQ(grand.VInt64, 77);

  // A set of 32 bytes without names, by its text.
  acteur.Pendant([](TCustomForm* f) {
    EXPECT_EQ(FrameDuDialogue(f)->Genre(), kSaisieEnsemble);
    RetaperTexte(u"[2,200..201]");
    CliquerValider(f);
  });
  // Only the type is set by hand, and the set is then filled from the typed text. Elements 200 and
  // 201 are bits 0 and 1 of byte 25, so they also prove that the bytes far from the start are
  // written.
  TProprietes::TypeValeurProp ensemble;
  ensemble.TypeProp = TProprietes::tvSet;
  EXPECT_TRUE(SaisirValeurProp(ensemble, u"Jours", nullptr, {}, 0));
  EXPECT_TRUE(ensemble.VSet.Contains(2));
  EXPECT_TRUE(ensemble.VSet.Contains(200));
  EXPECT_TRUE(ensemble.VSet.Contains(201));
  EXPECT_FALSE(ensemble.VSet.Contains(3));

  // A date: its field with the calendar.
  acteur.Pendant([](TCustomForm* f) {
    TFrameDeSaisieDiverse* frame = FrameDuDialogue(f);
    EXPECT_EQ(frame->Genre(), kSaisieDate);
    EXPECT_TRUE(frame->EditDateCalendrier()->Visible());
    // Validated without typing anything: the date must pass through its field and come back equal.
    CliquerValider(f);
  });
  TProprietes::TypeValeurProp date(TDateTime(DateDepuisAMJ(2024, 3, 15)));
  EXPECT_TRUE(SaisirValeurProp(date, u"Échéance", nullptr, {}, 0));
  EXPECT_EQ(date.TypeProp, TProprietes::tvTDateTime);
  EXPECT_DOUBLE_EQ(static_cast<double>(date.VTDateTime), static_cast<double>(TDateTime(DateDepuisAMJ(2024, 3, 15))));
}
