// The numeric edit and the spin edit, typed through the form library: the
// text rewritten as it is typed (hours and minutes, times of day, leading
// zeros, the width of the bounds), the errors the info tip explains, the
// steps of the arrows, the leaving that turns the text into the value, the
// width in digits of the bounds, and screenshots at 96 and 144 PPI.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/edits/NVNumericEdit.h"
#include "controls/hints/NVInfoTypeWindow.h"
#include "drawing/painting/NVDrawText.h"
#include "foundation/texts/DateFormat.h"
#include "platform/core/Format.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/edits/JournalSaisies.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// The French separators the tests type: a decimal comma and a time colon.
struct SeparateursFrancais {
  // The member initializers run before the constructor body, so they keep the separators in force
  // before the test; the destructor puts those same two values back in the shared settings.
  char16_t decimal = FormatSettings().DecimalSeparator;
  char16_t heure = ParametresDate().TimeSeparator;
  SeparateursFrancais() {
    FormatSettings().DecimalSeparator = u',';
    ParametresDate().TimeSeparator = u':';
  }
  ~SeparateursFrancais() {
    FormatSettings().DecimalSeparator = decimal;
    ParametresDate().TimeSeparator = heure;
  }
};

// A form holding the field under test and a second edit that can take the focus. The separators
// are declared first: they are set before the field is built, and restored only after the
// destructor body has deleted the form.
struct FicheNumerique {
  SeparateursFrancais separateurs;
  TForm* fiche = new TForm(nullptr);
  TNVNumericEdit* champ = new TNVNumericEdit(fiche);
  TEdit* autre = new TEdit(fiche);
  explicit FicheNumerique(TypeValueType AType = vtInteger) {
    fiche->SetBounds(100, 100, 300, 160);
    champ->SetParent(fiche);
    champ->SetBounds(10, 10, 120, 20);
    champ->SetValueType(AType);
    autre->SetParent(fiche);
    autre->SetBounds(10, 80, 100, 22);
    fiche->Show();
    Pomper();
    // The field takes the focus at once, so the tests can type without clicking; the pump lets the
    // change of focus be handled before the first key.
    fiche->SetActiveControl(champ);
    Pomper();
  }
  // The form owns both edits, so deleting it frees them too.
  ~FicheNumerique() { delete fiche; }
  void Vider() {
    champ->SetText(u"");
    champ->SetSelStart(0);
  }
  // The keys come back to the form after the tip showed (Qt's offscreen
  // platform activates every window it shows).
  void Taper(const std::u16string& texte) {
    // One character at a time: with the whole string sent in one call, the characters after an
    // error would follow the activation to the tip's window.
    for (char16_t c : texte) {
      essai_forms::Taper(std::u16string(1, c));
      qt::WindowOf(fiche)->requestActivate();
      Pomper();
    }
  }
  // The form is activated before the key here, and after it in Taper; either way it is active when
  // the next key arrives.
  void Touche(int k) {
    qt::WindowOf(fiche)->requestActivate();
    Pomper();
    essai_forms::Touche(k);
  }
  // Giving the focus to the other edit makes the field lose it, which runs the leaving code.
  void Quitter() {
    fiche->SetActiveControl(autre);
    Pomper();
  }
  String Bulle() const { return champ->InfoTipText(); }
};

}  // namespace

TEST(NVNumericEdit, HeuresEtMinutesTapees) {
  FicheNumerique f(vtHours);
  EXPECT_EQ(f.champ->Separator(), u':');
  f.Vider();
  // The typed comma becomes the time separator and a zero is added after it.
  f.Taper(u"1,");
  EXPECT_EQ(f.champ->Text(), u"1:0");
  // The added zero is selected: the next digit replaces it.
  EXPECT_EQ(f.champ->SelStart(), 2);
  EXPECT_EQ(f.champ->SelLength(), 1);
  // The 3 replaces the selected zero, giving 1:3, then the 0 follows it: 1:30.
  f.Taper(u"30");
  EXPECT_EQ(f.champ->Text(), u"1:30");
  // The value holds the minutes as hundredths: 1:30 is 1.30, not 1.5 hours.
  EXPECT_DOUBLE_EQ(f.champ->Value(), 1.30);
  EXPECT_EQ(f.champ->Hours(), 1);
  EXPECT_EQ(f.champ->Minutes(), 30);
  EXPECT_EQ(f.Bulle(), u"");
  // Seventy-five minutes.
  f.Vider();
  // 75 minutes stay in the text as typed and are not turned into 2:15; during typing the excess is
  // only reported in the tip.
  f.Taper(u"1,75");
  EXPECT_EQ(f.champ->Text(), u"1:75");
  EXPECT_EQ(f.Bulle(), u"Le nombre de minutes est limité à 59");
}

TEST(NVNumericEdit, UneHeureDuJourNeDepassePas2359) {
  FicheNumerique f(vtTime);
  // NaN stands for no value; a time shows it as 00:00 and not as an empty text.
  f.champ->SetValue(std::nan(""));
  EXPECT_EQ(f.champ->Text(), u"00:00");
  f.Vider();
  f.Taper(u"24:30");
  EXPECT_EQ(f.champ->Text(), u"24:30");
  EXPECT_EQ(f.Bulle(), u"Les valeurs saisies ne doivent pas dépasser 23:59");
  // Leaving corrects the hour alone: 24 comes down to 23 and the 30 minutes are kept, so the
  // result is 23:30 and not 23:59.
  f.Quitter();
  EXPECT_EQ(f.champ->Text(), u"23:30");
  EXPECT_DOUBLE_EQ(f.champ->Value(), 23.30);
  // Up on 23:59 stays there.
  f.champ->SetValue(23.59);
  // Quitter moved the focus to the other edit; the arrow key needs it back on the field.
  f.fiche->SetActiveControl(f.champ);
  Pomper();
  f.champ->SetSelStart(0);
  f.Touche(Qt::Key_Up);
  EXPECT_EQ(f.champ->Text(), u"23:59");
}

TEST(NVNumericEdit, UnDecimalMonteALEntierSuivant) {
  FicheNumerique f(vtFloat);
  f.champ->SetIncrement(0.1);
  // A plain step would give 1.95 + 0.1 = 2.05. The step stops on the whole number it would cross,
  // so the value is exactly 2.
  f.champ->SetValue(1.95);
  EXPECT_EQ(f.champ->Text(), u"1,95");
  f.champ->SetSelStart(0);
  f.Touche(Qt::Key_Up);
  EXPECT_DOUBLE_EQ(f.champ->Value(), 2.0);
  // A whole value is written without separator or decimals, even in the decimal kind.
  EXPECT_EQ(f.champ->Text(), u"2");
  // After the separator the step is a hundredth of the increment.
  f.champ->SetIncrement(1);
  f.champ->SetValue(1.5);
  // In "1,5" position 3 is the end of the text, after the comma, so the step is 1 / 100 = 0.01.
  f.champ->SetSelStart(3);
  f.Touche(Qt::Key_Up);
  EXPECT_NEAR(f.champ->Value(), 1.51, 1e-9);
  EXPECT_EQ(f.champ->Text(), u"1,51");
  // 1.51 goes to 1.50, then to 1.49: the caret is still among the decimals after a step rewrites
  // the text, so the small step goes on applying.
  f.Touche(Qt::Key_Down);
  f.Touche(Qt::Key_Down);
  EXPECT_NEAR(f.champ->Value(), 1.49, 1e-9);
  // Page keys: ten steps.
  f.champ->SetSelStart(0);
  f.Touche(Qt::Key_PageUp);
  EXPECT_NEAR(f.champ->Value(), 11.49, 1e-9);
}

TEST(NVNumericEdit, LesHeuresDescendentSousLHeureRonde) {
  FicheNumerique f(vtHours);
  f.champ->SetValue(2.0);
  EXPECT_EQ(f.champ->Text(), u"2:00");
  // Position 3 in "2:00" lies in the minutes, so the arrows count minutes and not hours.
  f.champ->SetSelStart(3);
  // The step borrows an hour as 60 minutes: 2.00 becomes 1.59. Plain subtraction of a hundredth
  // would give 1.99, which is no time.
  f.Touche(Qt::Key_Down);
  EXPECT_EQ(f.champ->Text(), u"1:59");
  // The way back carries: the minute after 59 opens the next hour.
  f.Touche(Qt::Key_Up);
  EXPECT_EQ(f.champ->Text(), u"2:00");
}

TEST(NVNumericEdit, EntierBorneRefuseLaLargeurEtLeSigne) {
  FicheNumerique f;
  f.champ->SetMinValue(0);
  f.champ->SetMaxValue(100);
  EXPECT_EQ(f.champ->WidthInDigits(), 3);
  f.Vider();
  // The limit while typing is the number of digits, not the range: 123 is accepted although it
  // exceeds 100, and the 4 is refused because it would be a fourth digit.
  f.Taper(u"1234");
  EXPECT_EQ(f.champ->Text(), u"123");
  EXPECT_EQ(f.Bulle(), u"Les valeurs saisies doivent être comprises entre 0 et 100");
  f.Vider();
  // With a minimum of 0 no negative value can be reached, so the sign is refused, and the tip
  // gives the range and not the list of accepted characters.
  f.Taper(u"-");
  EXPECT_EQ(f.champ->Text(), u"");
  EXPECT_EQ(f.Bulle(), u"Les valeurs saisies doivent être comprises entre 0 et 100");
  f.Vider();
  // The integer kind names digits only; the decimal kind has a longer message that lists the
  // separators and the sign.
  f.Taper(u"a");
  EXPECT_EQ(f.Bulle(), u"Seuls les chiffres sont autorisés");
  // Leading zeros go as they are typed.
  f.Vider();
  f.Taper(u"007");
  EXPECT_EQ(f.champ->Text(), u"7");
  EXPECT_DOUBLE_EQ(f.champ->Value(), 7);
  EXPECT_EQ(f.Bulle(), u"");
}

TEST(NVNumericEdit, LargeurEnChiffresDesBornes) {
  struct Cas {
    double min, max;
    int largeur;
  };
  // The longer bound gives the width and its sign is not counted: -5000..10 gives 4, -50..100
  // gives 3. Both bounds at zero give 9, not the single digit of 0.
  const Cas cas[] = {{0, 100, 3}, {-50, 100, 3}, {-5000, 10, 4}, {0, 0, 9}, {-7, 0, 1}};
  FicheNumerique f;
  for (const Cas& c : cas) {
    // One field serves all the rows, and the minimum is written first; with the rows in this order
    // the minimum never exceeds the maximum between the two calls.
    f.champ->SetMinValue(c.min);
    f.champ->SetMaxValue(c.max);
    EXPECT_EQ(f.champ->WidthInDigits(), c.largeur) << c.min << ".." << c.max;
  }
  // A time ignores the bounds: the last row left -7..0, which would give 1, yet the width is the
  // two digits of the hour.
  f.champ->SetValueType(vtTime);
  EXPECT_EQ(f.champ->WidthInDigits(), 2);
}

TEST(NVNumericEdit, LeSigneMoinsEtLesCaracteresRefuses) {
  FicheNumerique f(vtFloat);
  f.Vider();
  f.Taper(u"12");
  // The caret is at the end of the text, yet the sign goes to the front: the minus key toggles the
  // sign of the number wherever it is typed, and a second one removes it.
  f.Taper(u"-");
  EXPECT_EQ(f.champ->Text(), u"-12");
  f.Taper(u"-");
  EXPECT_EQ(f.champ->Text(), u"12");
  f.Taper(u"x");
  EXPECT_EQ(f.champ->Text(), u"12");
  EXPECT_EQ(f.Bulle(), u"Seuls les chiffres et les caractères \", ; . -\" sont autorisés");
  // A second separator sends the caret after the first.
  f.Taper(u",5");
  EXPECT_EQ(f.champ->Text(), u"12,5");
  f.champ->SetSelStart(0);
  // The dot counts as a separator like the comma. "12,5" already has one, so no character is added
  // and the caret jumps from 0 to 3.
  f.Taper(u".");
  EXPECT_EQ(f.champ->SelStart(), 3);
  // Too many decimals.
  f.champ->SetSelStart(4);
  // The 6 fits as second decimal; the 7 would be the third and is refused, leaving "12,56".
  f.Taper(u"67");
  EXPECT_EQ(f.champ->Text(), u"12,56");
  EXPECT_EQ(f.Bulle(), u"La partie fractionnaire est limitée à 2 chiffres");
}

TEST(NVNumericEdit, LaSortieLitLeTexte) {
  FicheNumerique f(vtFloat);
  f.champ->SetMinValue(1);
  f.champ->SetMaxValue(50);
  f.Vider();
  f.Taper(u"7,5");
  f.Quitter();
  EXPECT_DOUBLE_EQ(f.champ->Value(), 7.5);
  EXPECT_EQ(f.champ->Text(), u"7,5");
  // An empty text is no value: it reads as the minimum.
  f.fiche->SetActiveControl(f.champ);
  Pomper();
  f.champ->SelectAll();
  // The text is emptied by keys, as a user does it, and read while the field still has the focus.
  f.Touche(Qt::Key_Backspace);
  EXPECT_EQ(f.champ->Text(), u"");
  // The raw value keeps the difference between nothing typed and a number; Value replaces that NaN
  // with the minimum, here 1.
  EXPECT_TRUE(std::isnan(f.champ->RawValue()));
  EXPECT_DOUBLE_EQ(f.champ->Value(), 1);
}

TEST(NVNumericEdit, LesEvenementsDesPas) {
  FicheNumerique f;
  f.champ->SetMinValue(0);
  f.champ->SetMaxValue(10);
  f.champ->SetValue(9);
  essai_saisies::Journal j;
  f.champ->OnValueUp = TNotifyEvent(&j, &essai_saisies::Journal::Monte);
  f.champ->OnValueDown = TNotifyEvent(&j, &essai_saisies::Journal::Descend);
  f.Touche(Qt::Key_Up);
  f.Touche(Qt::Key_Up);  // at the maximum: nothing
  // Ten steps down from 10 reach 0 and raise a single event: the events count the keys that
  // changed the value, not the steps.
  f.Touche(Qt::Key_PageDown);
  EXPECT_EQ(j.evenements, (std::vector<std::string>{"monte", "descend"}));
  EXPECT_DOUBLE_EQ(f.champ->Value(), 0);
}

TEST(NVSpinEdit, LesBoutonsFontUnPas) {
  SeparateursFrancais separateurs;
  auto* fiche = new TForm(nullptr);
  fiche->SetBounds(100, 100, 300, 120);
  auto* spin = new TNVSpinEdit(fiche);
  spin->SetParent(fiche);
  // The height of 40 is not kept: the control sets its own height of 20. The two buttons share it,
  // the lower one starting at 10, and the edit takes the 100 - 15 = 85 pixels left beside them.
  spin->SetBounds(10, 10, 100, 40);
  spin->SetMinValue(0);
  spin->SetMaxValue(5);
  spin->SetValue(4);
  fiche->Show();
  Pomper();
  EXPECT_EQ(spin->Height(), 20);
  EXPECT_EQ(spin->UpButton()->Width(), 15);
  EXPECT_EQ(spin->UpButton()->Left(), 85);
  EXPECT_EQ(spin->DownButton()->Top(), 10);
  EXPECT_EQ(spin->Edit()->Width(), 85);
  essai_saisies::Journal j;
  spin->OnUpButtonClick = TNotifyEvent(&j, &essai_saisies::Journal::Monte);
  spin->OnDownButtonClick = TNotifyEvent(&j, &essai_saisies::Journal::Descend);
  essai_forms::Cliquer(spin->UpButton(), 5, 4);
  EXPECT_DOUBLE_EQ(spin->Value(), 5);
  // At the maximum: the value stays and no event.
  essai_forms::Cliquer(spin->UpButton(), 5, 4);
  EXPECT_DOUBLE_EQ(spin->Value(), 5);
  essai_forms::Cliquer(spin->DownButton(), 5, 4);
  EXPECT_DOUBLE_EQ(spin->Value(), 4);
  EXPECT_EQ(j.evenements, (std::vector<std::string>{"monte", "descend"}));
  // The sender handed to the handler is the button clicked, not the spin edit.
  EXPECT_EQ(j.emetteurs[0], spin->UpButton());
  // Disabling the control reaches its inner edit and its button as well.
  spin->SetEnabled(false);
  EXPECT_FALSE(spin->Edit()->Enabled());
  EXPECT_FALSE(spin->UpButton()->Enabled());
  delete fiche;
}

TEST(NVNumericEdit, CaptureDesSaisiesNumeriques) {
  SeparateursFrancais separateurs;
  essai_controls::ApparenceCapture apparence(false);
  essai_police::ChargerPoliceArdelFontEssai();
  // The style hooks are registered before the controls are shown, and withdrawn once the form is
  // deleted, in the reverse order.
  RecenserStylesNVComCtrls();
  RecenserStylesNVNumericEdit();
  auto* fiche = new TForm(nullptr);
  fiche->SetBounds(100, 100, 260, 120);
  fiche->SetColor(clWhite);
  auto* entier = new TNVNumericEdit(fiche);
  entier->SetParent(fiche);
  entier->SetBounds(10, 10, 120, 20);
  entier->SetValue(42);
  entier->SetUnitText(u"Go");
  auto* heures = new TNVNumericEdit(fiche);
  heures->SetParent(fiche);
  heures->SetBounds(10, 36, 120, 20);
  heures->SetValueType(vtHours);
  heures->SetValue(1.30);
  auto* decimal = new TNVNumericEdit(fiche);
  decimal->SetParent(fiche);
  decimal->SetBounds(10, 62, 120, 20);
  decimal->SetValueType(vtFloat);
  decimal->SetValue(3.25);
  auto* spin = new TNVSpinEdit(fiche);
  spin->SetParent(fiche);
  spin->SetBounds(10, 88, 100, 20);
  spin->SetValue(7);
  fiche->Show();
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), "saisies-numeriques-96"));
  // The main form is set for the change of resolution only, and cleared before the form is deleted
  // so that the application keeps no pointer to it.
  forms::Application()->SetMainForm(fiche);
  fiche->ScaleForPPI(144);
  Pomper();
  // 144 / 96 = 1.5, so the height of 20 becomes 30.
  EXPECT_EQ(spin->Height(), 30);
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), "saisies-numeriques-144"));
  forms::Application()->SetMainForm(nullptr);
  delete fiche;
  RetirerStylesNVNumericEdit();
  RetirerStylesNVComCtrls();
}

TEST(NVNumericEdit, LesErreursPassentParOnInputErrors) {
  FicheNumerique f;
  f.champ->SetMinValue(0);
  f.champ->SetMaxValue(100);
  struct Relais {
    std::vector<uint8_t> ensembles;
    // The handler gets the errors as a set and the text by reference: what it writes there
    // replaces the standard message in the tip.
    void Erreurs(TNVNumericEdit*, TNVNumericEdit::TInputErrors e, String& texte) {
      ensembles.push_back(e.Bits);
      texte = u"Autre texte";
    }
  } relais;
  f.champ->OnInputErrors = TNVNumericEdit::TInputErrorsProc(&relais, &Relais::Erreurs);
  f.Vider();
  f.Taper(u"x");
  // Stops the test here if nothing was recorded, as the next line reads the first element.
  ASSERT_EQ(relais.ensembles.size(), 1u);
  // The whole set is compared, so a refused character must report this one error and no other.
  EXPECT_EQ(relais.ensembles[0], 1u << TNVNumericEdit::ieBadChar);
  EXPECT_EQ(f.Bulle(), u"Autre texte");
}

TEST(NVNumericEdit, SansEvenementPasDeOnChange) {
  FicheNumerique f;
  essai_saisies::Journal j;
  f.champ->OnChange = TNotifyEvent(&j, &essai_saisies::Journal::Changement);
  f.champ->SetValueSansEvenement(12);
  EXPECT_EQ(f.champ->Text(), u"12");
  EXPECT_EQ(j.Nombre("changement"), 0);
  // The handler is still attached after the silent change, which the typed digit then proves by
  // raising one event.
  EXPECT_TRUE(f.champ->OnChange);
  f.Taper(u"3");
  EXPECT_EQ(j.Nombre("changement"), 1);
}

TEST(NVNumericEdit, LesHeuresEtMinutesSeReglent) {
  FicheNumerique f(vtHours);
  f.champ->SetHours(3);
  // Too many minutes are cut to 59 and not carried into the hour: 3:59, not 4:15.
  f.champ->SetMinutes(75);
  EXPECT_EQ(f.champ->Text(), u"3:59");
  EXPECT_EQ(f.champ->Minutes(), 59);
  f.champ->SetMinutes(5);
  EXPECT_EQ(f.champ->Text(), u"3:05");
  // Home and End select the first and the last character.
  f.champ->SetSelStart(2);
  f.Touche(Qt::Key_End);
  EXPECT_EQ(f.champ->SelStart(), 3);
  EXPECT_EQ(f.champ->SelLength(), 1);
  f.Touche(Qt::Key_Home);
  EXPECT_EQ(f.champ->SelStart(), 0);
  EXPECT_EQ(f.champ->SelLength(), 1);
  // Left and Right select the character after the caret.
  f.Touche(Qt::Key_Right);
  EXPECT_EQ(f.champ->SelStart(), 1);
  EXPECT_EQ(f.champ->SelLength(), 1);
  // The kinds without hours have none.
  f.champ->SetValueType(vtInteger);
  EXPECT_EQ(f.champ->Hours(), 0);
}

TEST(NVNumericEdit, LaMoletteFaitUnPas) {
  FicheNumerique f;
  f.champ->SetValue(5);
  // 120 is the delta of one wheel notch, hence one step; the sign gives the direction.
  essai_forms::Molette(f.champ, 10, 10, 120);
  EXPECT_DOUBLE_EQ(f.champ->Value(), 6);
  essai_forms::Molette(f.champ, 10, 10, -120);
  essai_forms::Molette(f.champ, 10, 10, -120);
  EXPECT_DOUBLE_EQ(f.champ->Value(), 4);
  f.champ->SetSupportUpDownWheel(false);
  essai_forms::Molette(f.champ, 10, 10, 120);
  EXPECT_DOUBLE_EQ(f.champ->Value(), 4);
}

TEST(NVNumericEdit, LUniteReserveUneBandeEtLaTailleAutoLaCompte) {
  FicheNumerique f;
  // Measured before the unit is set, so that the comparison below shows the strip taken from the
  // client area.
  const int client = f.champ->ClientWidth();
  f.champ->SetUnitText(u"km");
  EXPECT_TRUE(f.champ->HasInfo());
  EXPECT_LT(f.champ->ClientWidth(), client);
  EXPECT_EQ(f.champ->Alignment(), taRightJustify);
  f.champ->SetMinValue(0);
  f.champ->SetMaxValue(100);
  f.champ->SetAutosize(true);
  const int avecUnite = f.champ->Width();
  // The automatic width is that of the widest content expected: three nines, for the three digits
  // of 100, followed by the unit.
  const TSize attendu = TextExtentAtPPI(&f.champ->Font(), u" 999  km ", 96);
  EXPECT_EQ(avecUnite, attendu.cx + 4);
  // Removing the unit recomputes the width at once, without asking for the automatic size again.
  f.champ->SetUnitText(u"");
  EXPECT_FALSE(f.champ->HasInfo());
  EXPECT_LT(f.champ->Width(), avecUnite);
}
