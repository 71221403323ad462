// The date field: its defaults (31 December 2100 at most), the date typed
// through the keyboard (an impossible date, a forbidden week day, a year
// still being typed, the field emptied), the bounds, leaving with a wrong
// text, and its calendar opened by its button (below, or above near the
// bottom of the screen), chosen from or closed by a key.
#include <gtest/gtest.h>

#include "controls/dates/JoursCalendrier.h"
#include "controls/dates/NVEditDateCalendar.h"
#include "controls/zones/NVDrawingZone.h"
#include "foundation/texts/DateFormat.h"
#include "platform/core/Format.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

struct FicheDate {
  TForm fiche{nullptr};
  TNVEditDateCalendar* date;
  TEdit* autre;
  std::vector<std::string> journal;
  bool remplir = false;
  explicit FicheDate(int haut = 100) {
    fiche.SetBounds(100, haut, 400, 200);
    date = new TNVEditDateCalendar(&fiche);
    date->SetParent(&fiche);
    date->SetBounds(10, 10, 120, 20);
    autre = new TEdit(&fiche);
    autre->SetParent(&fiche);
    autre->SetBounds(200, 10, 100, 20);
    date->OnDateChange = TNotifyEvent(this, &FicheDate::Change);
    date->OnDateChanging = TOnDateChanging(this, &FicheDate::Changera);
    date->OnCancel = TNotifyEvent(this, &FicheDate::Annule);
    date->OnCloseUp = TNotifyEvent(this, &FicheDate::Ferme);
    fiche.Show();
    Pomper();
  }
  void Change(TObject*) { journal.push_back("change"); }
  void Changera(TObject*, TDateTime, TDateTime& n) {
    journal.push_back("changera");
    if (remplir && n.Value == 0) n = DateDepuisAMJ(2024, 1, 1);
  }
  void Annule(TObject*) { journal.push_back("annule"); }
  void Ferme(TObject*) { journal.push_back("ferme"); }
  // Types the whole field again.
  void Taper(const char16_t* texte) {
    // The form active again: an information tip shown before may hold the window system's focus.
    fiche.BringToFrontAndActivate();
    date->SetFocus();
    date->SelectAll();
    essai_forms::Taper(texte);
  }
  String Texte(int a, int m, int j) {
    return FormaterDateHeure(date->DateFormat(), DateDepuisAMJ(a, m, j), ParametresDate());
  }
  // The digits of a date in the field's order.
  std::u16string Chiffres(int a, int m, int j) {
    String t = Texte(a, m, j);
    std::u16string r;
    for (char16_t c : t)
      if (c >= u'0' && c <= u'9') r.push_back(c);
    return r;
  }
  void OuvrirCalendrier() {
    essai_forms::Cliquer(date, date->Width() - 5, date->Height() / 2 - 2);
    Pomper();
  }
};

}  // namespace

TEST(NVEditDateCalendar, LesValeursParDefaut) {
  FicheDate f;
  // The field's own maximum: 31 December 2100 (the calendar's is 28 December 2099).
  EXPECT_EQ(f.date->DateMax().Value, DateDepuisAMJ(2100, 12, 31));
  EXPECT_EQ(f.date->DateMin().Value, DateDepuisAMJ(1900, 12, 31));
  EXPECT_EQ(JourEntier(f.date->Date()), JourEntier(Maintenant()));
  EXPECT_EQ(f.date->EditText(), FormaterDateHeure(f.date->DateFormat(), Maintenant(), ParametresDate()));
  EXPECT_FALSE(f.date->TodayDefault());
  EXPECT_TRUE(f.date->HasInfo());
  EXPECT_EQ(f.date->Height(), 20);
  TNVMonthCalendar calendrier(nullptr);
  EXPECT_NE(calendrier.DateMax().Value, f.date->DateMax().Value);
}

TEST(NVEditDateCalendar, UneDateTapeeDevientLaDate) {
  FicheDate f;
  f.Taper(f.Chiffres(2024, 4, 15).c_str());
  EXPECT_EQ(f.date->Date().Value, DateDepuisAMJ(2024, 4, 15));
  EXPECT_EQ(f.date->EditText(), f.Texte(2024, 4, 15));
  EXPECT_FALSE(f.date->InfoTipShown());
  EXPECT_NE(std::find(f.journal.begin(), f.journal.end(), "change"), f.journal.end());
}

TEST(NVEditDateCalendar, LeTrenteEtUnFevrierNEstPasUneDate) {
  FicheDate f;
  f.date->SetDate(DateDepuisAMJ(2024, 4, 15));
  // The whole text typed again: day 31, month 02, year 2024 in the locale's order.
  std::u16string saisie;
  const String format = f.date->DateFormat();
  for (size_t i = 0; i < format.size();) {
    const char16_t c = format[i] | 0x20;
    size_t n = 0;
    while (i + n < format.size() && (format[i + n] | 0x20) == c) ++n;
    if (c == u'd') saisie += u"31";
    else if (c == u'm') saisie += u"02";
    else if (c == u'y') saisie += u"2024";
    i += n;
  }
  f.Taper(saisie.c_str());
  EXPECT_EQ(f.date->InfoTipText(), u"Ce format de date n'est pas valide");
  EXPECT_EQ(f.date->Date().Value, DateDepuisAMJ(2024, 4, 15));
  // Leaving puts the validated date back.
  f.autre->SetFocus();
  Pomper();
  EXPECT_EQ(f.date->EditText(), f.Texte(2024, 4, 15));
  EXPECT_EQ(f.date->Date().Value, DateDepuisAMJ(2024, 4, 15));
}

TEST(NVEditDateCalendar, UnJourDeLaSemaineInterditEstRefuse) {
  FicheDate f;
  f.date->SetDate(DateDepuisAMJ(2024, 4, 15));
  f.date->AjouterJourInterdit(Sun);
  // 14 April 2024 is a Sunday.
  f.Taper(f.Chiffres(2024, 4, 14).c_str());
  EXPECT_EQ(f.date->InfoTipText(),
            Format(u"Ce jour de la semaine (%s) n'est pas autorisé", {ParametresDate().LongDayNames[0]}));
  EXPECT_EQ(f.date->Date().Value, DateDepuisAMJ(2024, 4, 15));
  // A forbidden day and a date out of the bounds.
  f.date->AjouterDateInterdite(DateDepuisAMJ(2024, 4, 16) + 0.5);
  f.Taper(f.Chiffres(2024, 4, 16).c_str());
  EXPECT_EQ(f.date->InfoTipText(), u"Cette date ne fait pas partie des dates autorisées");
  f.date->SetDateMax(DateDepuisAMJ(2024, 12, 31));
  f.Taper(f.Chiffres(2025, 1, 2).c_str());
  EXPECT_EQ(f.date->InfoTipText(), Format(u"La date doit être comprise entre %s et %s",
                                          {f.Texte(1900, 12, 31), f.Texte(2024, 12, 31)}));
  EXPECT_EQ(f.date->Date().Value, DateDepuisAMJ(2024, 4, 15));
}

TEST(NVEditDateCalendar, UnMinimumApresLeMaximumDeplaceLeMaximum) {
  FicheDate f;
  f.date->SetDate(DateDepuisAMJ(2024, 4, 15));
  f.date->SetDateMax(DateDepuisAMJ(2024, 6, 30));
  f.journal.clear();
  f.date->SetDateMin(DateDepuisAMJ(2024, 8, 1) + 0.75);
  EXPECT_EQ(f.date->DateMin().Value, DateDepuisAMJ(2024, 8, 1));
  EXPECT_EQ(f.date->DateMax().Value, DateDepuisAMJ(2024, 8, 1));
  // The date moved up to it, silently.
  EXPECT_EQ(f.date->Date().Value, DateDepuisAMJ(2024, 8, 1));
  EXPECT_EQ(std::count(f.journal.begin(), f.journal.end(), "change"), 0);
  // And the other way.
  f.date->SetDateMax(DateDepuisAMJ(2024, 3, 1));
  EXPECT_EQ(f.date->DateMin().Value, DateDepuisAMJ(2024, 3, 1));
  EXPECT_EQ(f.date->Date().Value, DateDepuisAMJ(2024, 3, 1));
}


TEST(NVEditDateCalendar, ViderLeChampEffaceLaDate) {
  FicheDate f;
  f.date->SetDate(DateDepuisAMJ(2024, 4, 15));
  f.journal.clear();
  f.date->SetFocus();
  f.date->SelectAll();
  essai_forms::Touche(Qt::Key_Delete);
  EXPECT_EQ(f.date->Date().Value, 0);
  EXPECT_NE(std::find(f.journal.begin(), f.journal.end(), "changera"), f.journal.end());
  EXPECT_NE(std::find(f.journal.begin(), f.journal.end(), "change"), f.journal.end());
  EXPECT_TRUE(f.date->IsEmpty());
  // A handler that gives a date fills the field again.
  f.date->SetDate(DateDepuisAMJ(2024, 4, 15));
  f.remplir = true;
  f.date->SetFocus();
  f.date->SelectAll();
  essai_forms::Touche(Qt::Key_Delete);
  EXPECT_EQ(f.date->Date().Value, DateDepuisAMJ(2024, 1, 1));
  EXPECT_EQ(f.date->EditText(), f.Texte(2024, 1, 1));
}

TEST(NVEditDateCalendar, UneAnneeEnCoursDeSaisieNeChangeRien) {
  FicheDate f;
  f.date->SetDate(DateDepuisAMJ(2024, 4, 15));
  const std::u16string tout = f.Chiffres(2023, 5, 20);
  // Everything but the last digit of the year (day-month-year or month-day-year locales).
  f.Taper(tout.substr(0, tout.size() - 1).c_str());
  EXPECT_EQ(f.date->Date().Value, DateDepuisAMJ(2024, 4, 15));
  f.fiche.BringToFrontAndActivate();
  essai_forms::Taper(tout.substr(tout.size() - 1));
  EXPECT_EQ(f.date->Date().Value, DateDepuisAMJ(2023, 5, 20));
}

TEST(NVEditDateCalendar, LeCalendrierSOuvreSousLeChampEtChoisitUnJour) {
  FicheDate f;
  f.date->SetDate(DateDepuisAMJ(2024, 4, 15));
  f.OuvrirCalendrier();
  ASSERT_TRUE(f.date->Deroule());
  TNVPopupMonthCalendar* c = f.date->Popup();
  ASSERT_NE(c, nullptr);
  const TPoint origine = f.date->ClientToScreen({0, 0});
  EXPECT_EQ(c->Fenetre()->Left(), origine.X - 2);
  EXPECT_EQ(c->Fenetre()->Top(), origine.Y - 2 + f.date->Height());
  EXPECT_EQ(c->Date().Value, DateDepuisAMJ(2024, 4, 15));
  EXPECT_EQ(c->DateMax().Value, DateDepuisAMJ(2100, 12, 31));
  qt::Capture(c->Fenetre());
  const TRect jour = c->RectangleDuJour(DateDepuisAMJ(2024, 4, 18));
  ASSERT_FALSE(jour.IsEmpty());
  essai_forms::Cliquer(c->Zone(), jour.Left + jour.Width() / 2, jour.Top + jour.Height() / 2);
  EXPECT_FALSE(f.date->Deroule());
  EXPECT_EQ(f.date->Date().Value, DateDepuisAMJ(2024, 4, 18));
  EXPECT_EQ(f.date->EditText(), f.Texte(2024, 4, 18));
  EXPECT_NE(std::find(f.journal.begin(), f.journal.end(), "ferme"), f.journal.end());
  // Freed once the queue handled the field's message.
  Pomper();
  EXPECT_EQ(f.date->Popup(), nullptr);
}

TEST(NVEditDateCalendar, PresDuBasDeLEcranLeCalendrierSOuvreAuDessus) {
  FicheDate f(960);
  f.OuvrirCalendrier();
  ASSERT_TRUE(f.date->Deroule());
  TNVPopupMonthCalendar* c = f.date->Popup();
  const TPoint origine = f.date->ClientToScreen({0, 0});
  EXPECT_EQ(c->Fenetre()->Top() + c->Fenetre()->Height(), origine.Y - 2);
  f.date->CloseUp(false);
}

TEST(NVEditDateCalendar, UneToucheFermeLeCalendrierSansChangerLaDate) {
  FicheDate f;
  f.date->SetDate(DateDepuisAMJ(2024, 4, 15));
  // Escape in the calendar's month list: closed, nothing taken.
  f.OuvrirCalendrier();
  ASSERT_TRUE(f.date->Deroule());
  EXPECT_TRUE(f.date->Popup()->MonthList()->Focused());
  essai_forms::Touche(Qt::Key_Down);
  essai_forms::Touche(Qt::Key_Escape);
  EXPECT_FALSE(f.date->Deroule());
  EXPECT_EQ(f.date->Date().Value, DateDepuisAMJ(2024, 4, 15));
  EXPECT_TRUE(f.date->Focused());
  Pomper();
  // The field's form activated again (a press on it): the calendar closes without its date.
  f.OuvrirCalendrier();
  ASSERT_TRUE(f.date->Deroule());
  f.journal.clear();
  essai_forms::Touche(Qt::Key_Down);
  f.fiche.BringToFrontAndActivate();
  Pomper();
  EXPECT_FALSE(f.date->Deroule());
  EXPECT_EQ(f.journal, (std::vector<std::string>{"ferme"}));
  EXPECT_EQ(f.date->Date().Value, DateDepuisAMJ(2024, 4, 15));
  // A key that reaches the field while the calendar is open cancels it.
  f.OuvrirCalendrier();
  ASSERT_TRUE(f.date->Deroule());
  f.journal.clear();
  EXPECT_EQ(f.date->Perform(CN_KEYDOWN, 'A', 0), 1);
  EXPECT_FALSE(f.date->Deroule());
  EXPECT_EQ(f.journal, (std::vector<std::string>{"annule", "ferme"}));
  EXPECT_EQ(f.date->Date().Value, DateDepuisAMJ(2024, 4, 15));
}

TEST(NVEditDateCalendar, Captures) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  for (int ppi : {96, 144}) {
    FicheDate f;
    if (ppi != 96) {
      forms::Application()->SetMainForm(&f.fiche);
      f.fiche.ScaleForPPI(ppi);
      Pomper();
    }
    f.date->SetDate(DateDepuisAMJ(2024, 4, 15));
    f.date->SetDateMin(DateDepuisAMJ(2024, 4, 3));
    f.date->AjouterJourInterdit(Sun);
    f.OuvrirCalendrier();
    ASSERT_TRUE(f.date->Deroule());
    Pomper();
    EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(f.date), "date-saisie-" + std::to_string(ppi)));
    EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(f.date->Popup()->Fenetre()),
                                                  "date-calendrier-" + std::to_string(ppi)));
    f.date->CloseUp(false);
    forms::Application()->SetMainForm(nullptr);
  }
}

TEST(NVEditDateCalendar, EntreeDansLAnneeChoisitLeMoisEtLAnnee) {
  FicheDate f;
  f.date->SetDate(DateDepuisAMJ(2024, 4, 15));
  f.OuvrirCalendrier();
  ASSERT_TRUE(f.date->Deroule());
  TNVPopupMonthCalendar* c = f.date->Popup();
  // Tab from the month list to the year field.
  essai_forms::Touche(Qt::Key_Tab);
  EXPECT_TRUE(c->YearEdit()->Edit()->Focused());
  // The last digit typed over (the numeric field brings a partial year below
  // its minimum up to it while typing).
  c->YearEdit()->Edit()->SetSelStart(3);
  c->YearEdit()->Edit()->SetSelLength(1);
  essai_forms::Taper(u"6");
  EXPECT_EQ(c->Date().Value, DateDepuisAMJ(2026, 4, 15));
  // Enter in the year field closes the calendar and takes its date.
  essai_forms::Touche(Qt::Key_Return);
  EXPECT_FALSE(f.date->Deroule());
  EXPECT_EQ(f.date->Date().Value, DateDepuisAMJ(2026, 4, 15));
}

TEST(NVEditDateCalendar, LeStyleDuChampEstRecense) {
  RecenserStylesNVCalendar();
  EXPECT_NE(TStyleManager::StyleHookFor(ClasseDe<TNVEditDateCalendar>()), nullptr);
  RetirerStylesNVCalendar();
}
