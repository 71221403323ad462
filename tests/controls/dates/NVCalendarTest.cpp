// The month calendar: the grid's first cell, the HTML of the month (the
// header of forbidden week days, the selected day found by whole day,
// today's frame), the bounds, the year typed in the year field, the month
// list in both modes, clicks on days, the locale's names, and screenshots.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "controls/dates/JoursCalendrier.h"
#include "controls/dates/NVCalendar.h"
#include "controls/zones/NVDrawingZone.h"
#include "drawing/html/NVHTMLUtils.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/texts/DateFormat.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

struct FicheCalendrier {
  TForm fiche{nullptr};
  TNVMonthCalendar* calendrier;
  int clics = 0;
  FicheCalendrier() {
    fiche.SetBounds(100, 100, 500, 400);
    calendrier = new TNVMonthCalendar(&fiche);
    calendrier->SetParent(&fiche);
    calendrier->SetBounds(10, 10, 250, 200);
    calendrier->OnNumberClick = TNotifyEvent(this, &FicheCalendrier::Clic);
  }
  void Clic(TObject*) { ++clics; }
  void Montrer() {
    fiche.Show();
    Pomper();
    qt::Capture(&fiche);
  }
};

int Occurrences(const String& texte, StringView motif) {
  int n = 0;
  for (size_t p = texte.find(motif); p != String::npos; p = texte.find(motif, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(NVCalendar, ArithmetiqueDesJours) {
  EXPECT_EQ(DateDepuisAMJ(1899, 12, 30), 0);
  EXPECT_EQ(DateDepuisAMJ(1900, 1, 1), 2);
  EXPECT_EQ(DateDepuisAMJ(2024, 4, 1), 45383);
  int a, m, j;
  DecoderAMJ(45383, a, m, j);
  EXPECT_EQ(a * 10000 + m * 100 + j, 20240401);
  EXPECT_EQ(JourDeLaSemaine(DateDepuisAMJ(2024, 4, 1)), 2);  // a Monday
  EXPECT_EQ(JourDeLaSemaine(DateDepuisAMJ(2024, 9, 1)), 1);  // a Sunday
  EXPECT_EQ(JourEntier(45383.75), 45383);
  EXPECT_EQ(JourEntier(-1.25), -2);
  EXPECT_EQ(JoursDansMois(2024, 2), 29);
  EXPECT_EQ(JoursDansMois(1900, 2), 28);
  EXPECT_EQ(AjouterMois(DateDepuisAMJ(2024, 1, 31), 1).Value, DateDepuisAMJ(2024, 2, 29));
  EXPECT_EQ(AjouterMois(DateDepuisAMJ(2024, 3, 15) + 0.5, -14).Value, DateDepuisAMJ(2023, 1, 15) + 0.5);
}

TEST(NVCalendar, LesBornesParDefaut) {
  TNVMonthCalendar calendrier(nullptr);
  EXPECT_EQ(calendrier.DateMin().Value, DateDepuisAMJ(1900, 12, 31));
  // The calendar's own maximum: 28 December 2099.
  EXPECT_EQ(calendrier.DateMax().Value, DateDepuisAMJ(2099, 12, 28));
  EXPECT_EQ(calendrier.FirstDayOfWeek(), Mon);
  EXPECT_TRUE(calendrier.TodayDefault());
  EXPECT_EQ(calendrier.ModeAffichageMois(), MAM_AnneeCivile);
  EXPECT_EQ(calendrier.FRatioLargeur, 1.5);
}

TEST(NVCalendar, LaPremiereCelluleDeLaGrille) {
  TNVMonthCalendar calendrier(nullptr);
  // April 2024 begins on a Monday, the first day of the week: the top-left cell.
  calendrier.SetDate(DateDepuisAMJ(2024, 4, 10));
  EXPECT_EQ(calendrier.FirstCellIndex(), 1);
  EXPECT_EQ(calendrier.JourDeCellule(0), DateDepuisAMJ(2024, 4, 1));
  // September 2024 begins on a Sunday, the last day: six days of August first.
  calendrier.SetDate(DateDepuisAMJ(2024, 9, 10));
  EXPECT_EQ(calendrier.FirstCellIndex(), -5);
  EXPECT_EQ(calendrier.JourDeCellule(0), DateDepuisAMJ(2024, 8, 26));
  EXPECT_EQ(calendrier.JourDeCellule(6), DateDepuisAMJ(2024, 9, 1));
  // A month beginning on the first day of a week starting on Sunday.
  calendrier.SetFirstDayOfWeek(Sun);
  EXPECT_EQ(calendrier.FirstCellIndex(), 1);
  // With Sunday first, April 2024 (a Monday) shows one day of March.
  calendrier.SetDate(DateDepuisAMJ(2024, 4, 10));
  EXPECT_EQ(calendrier.FirstCellIndex(), 0);
  EXPECT_EQ(calendrier.JourDeCellule(0), DateDepuisAMJ(2024, 3, 31));
}

TEST(NVCalendar, LEnteteGriseLesJoursInterdits) {
  TNVMonthCalendar calendrier(nullptr);
  calendrier.SetDate(DateDepuisAMJ(2024, 4, 10));
  calendrier.AjouterJourInterdit(Sat)->AjouterJourInterdit(Sun)->AjouterJourInterdit(12);
  const TParametresDate& noms = ParametresDate();
  const String html = calendrier.BuildMonthHtml();
  // Monday first: the names of the locale, Saturday and Sunday in the light grey.
  const String entete = u"<tr><td style=\"color: black;\">" + noms.ShortDayNames[1] + u"</td>";
  EXPECT_EQ(html.find(u"<table style=\"width: 100%; text-align: center;\">" + entete), 0u);
  EXPECT_NE(html.find(u"<td style=\"color: 14869218;\">" + noms.ShortDayNames[6] + u"</td><td style=\"color: "
                      u"14869218;\">" + noms.ShortDayNames[0] + u"</td></tr>"),
            String::npos);
  EXPECT_EQ(Occurrences(html, u"<td style=\"color: 14869218;\">"), 2);
  EXPECT_EQ(Occurrences(html, u"<td id=\""), 42);
  EXPECT_EQ(Occurrences(html, u"<tr>"), 7);

  // Sunday first: the header begins with Sunday.
  calendrier.SetFirstDayOfWeek(Sun);
  EXPECT_EQ(calendrier.BuildMonthHtml().find(u"<tr><td style=\"color: 14869218;\">" + noms.ShortDayNames[0]),
            String(u"<table style=\"width: 100%; text-align: center;\">").size());
  EXPECT_FALSE(noms.ShortDayNames[0].empty());
  EXPECT_FALSE(noms.LongMonthNames[0].empty());
}

TEST(NVCalendar, LeJourChoisiEstTrouveParJourEntier) {
  TNVMonthCalendar calendrier(nullptr);
  calendrier.FBordureTousJours = false;
  const int jour = DateDepuisAMJ(2024, 4, 10);
  // A date that carries a time of day still selects its cell.
  calendrier.SetDate(jour + 0.6);
  const String html = calendrier.BuildMonthHtml();
  const String cellule = Format(u"<td id=\"%d\"", {jour});
  const size_t p = html.find(cellule);
  ASSERT_NE(p, String::npos);
  const String td = html.substr(p, html.find(u"</td>", p) - p);
  EXPECT_NE(td.find(u"background-color:" + ColorToHtml(clHighlight)), String::npos) << ToUtf8(td);
  EXPECT_EQ(Occurrences(html, u"background-color:" + ColorToHtml(clHighlight)), 1);

  // Today is framed, though now carries a time of day.
  calendrier.SetDate(Maintenant());
  const String html2 = calendrier.BuildMonthHtml();
  const size_t q = html2.find(Format(u"<td id=\"%d\"", {JourEntier(Maintenant())}));
  ASSERT_NE(q, String::npos);
  const String td2 = html2.substr(q, html2.find(u"</td>", q) - q);
  EXPECT_NE(td2.find(u"border: 1px " + ColorToHtml(0x776E6B) + u" solid;"), String::npos) << ToUtf8(td2);

  // A forbidden selected day is not drawn in the selection colours.
  calendrier.SetDate(jour);
  calendrier.AjouterDateInterdite(jour + 0.3);
  EXPECT_EQ(Occurrences(calendrier.BuildMonthHtml(), u"background-color:" + ColorToHtml(clHighlight)), 0);
}

TEST(NVCalendar, UneDateAvantLeMinimumChoisitLeMinimum) {
  TNVMonthCalendar calendrier(nullptr);
  const TDateTime min = DateDepuisAMJ(2024, 3, 15);
  calendrier.SetDateMin(min);
  calendrier.SetDate(DateDepuisAMJ(2024, 1, 2));
  EXPECT_EQ(calendrier.Date().Value, min.Value);
  calendrier.SetDateMax(DateDepuisAMJ(2024, 6, 30));
  calendrier.SetDate(DateDepuisAMJ(2025, 1, 2));
  EXPECT_EQ(calendrier.Date().Value, DateDepuisAMJ(2024, 6, 30));
  // A minimum of 0 removes the lower bound.
  calendrier.SetDateMin(0);
  calendrier.SetDate(DateDepuisAMJ(1950, 5, 5));
  EXPECT_EQ(calendrier.Date().Value, DateDepuisAMJ(1950, 5, 5));
  EXPECT_FALSE(calendrier.IsForbiddenDate(DateDepuisAMJ(1800, 1, 1)));
  EXPECT_TRUE(calendrier.IsForbiddenDate(DateDepuisAMJ(2024, 7, 1)));
  // A minimum later than the date moves the date up to it.
  calendrier.SetDateMin(DateDepuisAMJ(2024, 2, 1));
  EXPECT_EQ(calendrier.Date().Value, DateDepuisAMJ(2024, 2, 1));
}

TEST(NVCalendar, LesJoursInterdits) {
  TNVMonthCalendar calendrier(nullptr);
  const int debut = DateDepuisAMJ(2024, 5, 6);
  EXPECT_TRUE(calendrier.AjouterDateInterdite(debut + 0.25));
  EXPECT_FALSE(calendrier.AjouterDateInterdite(debut + 0.75));
  EXPECT_TRUE(calendrier.AjouterDatesInterditesEntre(debut + 0.5, debut + 3));
  EXPECT_EQ(calendrier.DatesInterdites().Count(), 4);
  EXPECT_FALSE(calendrier.AjouterDatesInterditesEntre(debut + 2, debut + 3));
  EXPECT_TRUE(calendrier.IsForbiddenDate(debut + 2 + 0.9));
  EXPECT_FALSE(calendrier.IsForbiddenDate(debut + 4));
  calendrier.AjouterJourInterdit(Sun);
  EXPECT_TRUE(calendrier.IsForbiddenDate(DateDepuisAMJ(2024, 5, 12)));
  RefPtr<IGestionCalendrier> gestion;
  EXPECT_TRUE(Supports(static_cast<TComponent*>(&calendrier), gestion));
}

TEST(NVCalendar, UneAnneeHorsDePorteeNeChangeRien) {
  FicheCalendrier f;
  f.Montrer();
  TNVMonthCalendar* c = f.calendrier;
  c->SetDate(DateDepuisAMJ(2024, 4, 10));
  c->SetDateMin(0);
  c->SetDateMax(0);
  TSpinEditCalendar* annee = c->YearEdit();
  EXPECT_EQ(annee->Value(), 2024);
  // Typed through the keyboard into the year field.
  auto taper = [&](const char16_t* texte) {
    annee->Edit()->SetFocus();
    annee->Edit()->SelectAll();
    essai_forms::Taper(texte);
  };
  for (const char16_t* hors : {u"1760", u"1700", u"10000", u"0"}) {
    taper(hors);
    EXPECT_EQ(c->Date().Value, DateDepuisAMJ(2024, 4, 10)) << ToUtf8(hors);
  }
  taper(u"1761");
  EXPECT_EQ(c->Date().Value, DateDepuisAMJ(1761, 4, 10));
  taper(u"9999");
  EXPECT_EQ(c->Date().Value, DateDepuisAMJ(9999, 4, 10));
  taper(u"2030");
  EXPECT_EQ(c->Date().Value, DateDepuisAMJ(2030, 4, 10));
  EXPECT_EQ(c->MonthList()->ItemIndex(), 3);
}

TEST(NVCalendar, LaListeDesMoisSelonLeMode) {
  FicheCalendrier f;
  TNVMonthCalendar* c = f.calendrier;
  f.Montrer();
  c->SetDate(DateDepuisAMJ(2024, 4, 10));
  const TParametresDate& noms = ParametresDate();
  ASSERT_EQ(c->MonthList()->Items().Count(), 12);
  EXPECT_EQ(c->MonthList()->Items()[3], noms.LongMonthNames[3]);
  EXPECT_EQ(c->MonthList()->ItemIndex(), 3);
  EXPECT_TRUE(c->YearEdit()->Visible());
  // Bounds inside the year: the list starts and ends with them.
  c->SetDateMin(DateDepuisAMJ(2024, 3, 5));
  c->SetDateMax(DateDepuisAMJ(2024, 10, 5));
  EXPECT_EQ(c->MonthList()->Items().Count(), 8);
  EXPECT_EQ(c->MonthList()->Items()[0], noms.LongMonthNames[2]);

  // Every month between the bounds, each with its year; no year field.
  c->SetDateMax(DateDepuisAMJ(2025, 2, 5));
  c->SetModeAffichageMois(MAM_TousEntreMinEtMax);
  EXPECT_FALSE(c->YearEdit()->Visible());
  ASSERT_EQ(c->MonthList()->Items().Count(), 12);
  EXPECT_EQ(c->MonthList()->Items()[0], noms.LongMonthNames[2] + u" 2024");
  EXPECT_EQ(c->MonthList()->Items()[11], noms.LongMonthNames[1] + u" 2025");

  // A month chosen in the list with the keyboard moves the date, the day kept.
  c->MonthList()->SetFocus();
  essai_forms::Touche(Qt::Key_End);
  EXPECT_EQ(c->Date().Value, DateDepuisAMJ(2025, 2, 5));
}

TEST(NVCalendar, UnClicSurUnJourLeChoisit) {
  FicheCalendrier f;
  TNVMonthCalendar* c = f.calendrier;
  c->SetTodayDefault(false);
  c->SetDate(DateDepuisAMJ(2024, 4, 10));
  f.Montrer();
  const int cible = DateDepuisAMJ(2024, 4, 17);
  const TRect r = c->RectangleDuJour(cible);
  ASSERT_FALSE(r.IsEmpty());
  essai_forms::Cliquer(c->Zone(), r.Left + r.Width() / 2, r.Top + r.Height() / 2);
  EXPECT_EQ(c->Date().Value, cible);
  EXPECT_EQ(f.clics, 1);
  // A forbidden day can be neither hovered nor chosen.
  c->AjouterJourInterdit(Sun);
  Pomper();
  qt::Capture(&f.fiche);
  const TRect dimanche = c->RectangleDuJour(DateDepuisAMJ(2024, 4, 21));
  ASSERT_FALSE(dimanche.IsEmpty());
  essai_forms::Cliquer(c->Zone(), dimanche.Left + dimanche.Width() / 2, dimanche.Top + dimanche.Height() / 2);
  EXPECT_EQ(c->Date().Value, cible);
  EXPECT_EQ(f.clics, 1);
}

namespace {
// April 2024 (the 10th chosen, no today) in the form, sized as the pictures have it.
TNVMonthCalendar* CalendrierDAvril(TForm& fiche) {
  fiche.SetBounds(100, 100, 360, 300);
  auto* c = new TNVMonthCalendar(&fiche);
  c->SetParent(&fiche);
  c->SetTodayDefault(false);
  c->SetDate(DateDepuisAMJ(2024, 4, 10));
  return c;
}

// The calendar's bounds once its form is shown at 144 PPI, the main form being `principale`
// (the calendar's own form when null).
TRect BornesA144(TForm* principale) {
  TForm fiche(nullptr);
  TNVMonthCalendar* c = CalendrierDAvril(fiche);
  fiche.Show();
  Pomper();
  forms::Application()->SetMainForm(principale ? principale : &fiche);
  fiche.ScaleForPPI(144);
  Pomper();
  const TRect r = c->BoundsRect();
  forms::Application()->SetMainForm(nullptr);
  return r;
}
}  // namespace

// In a dialog on a denser screen than the main form's, the month is laid out at the calendar's
// density: the bounds it takes are those it has when its own form is the main form.
TEST(NVCalendar, LeMoisSuitLaDensiteDuCalendrier) {
  TForm principale(nullptr);
  principale.SetBounds(0, 0, 200, 100);
  const TRect propre = BornesA144(nullptr);
  const TRect dialogue = BornesA144(&principale);
  EXPECT_EQ(dialogue.Width(), propre.Width());
  EXPECT_EQ(dialogue.Height(), propre.Height());
}

namespace {
void CapturerCalendrier(const char* nom) {
  essai_police::ChargerPoliceArdelFontEssai();
  TForm fiche(nullptr);
  TNVMonthCalendar* c = CalendrierDAvril(fiche);
  c->AjouterJourInterdit(Sun);
  c->AjouterDateInterdite(DateDepuisAMJ(2024, 4, 16));
  fiche.Show();
  Pomper();
  c->SetTodayDefault(false);
  c->SetDate(DateDepuisAMJ(2024, 4, 10));
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(c), std::string(nom) + "-96"));
  forms::Application()->SetMainForm(&fiche);
  fiche.ScaleForPPI(144);
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(c), std::string(nom) + "-144"));
  forms::Application()->SetMainForm(nullptr);
}
}  // namespace

TEST(NVCalendar, Captures) {
  essai_controls::ApparenceCapture claire(false);
  CapturerCalendrier("calendrier-clair");
}

namespace {
// Marks the 12th of the shown month and asks for framed days.
class PersonnalisationEssai : public TAvecInterfaces<TObjetInterfacable, IPersonnalisationCalendrier> {
 public:
  PersonnalisationEssai() : TAvecInterfaces(true) {}
  int initialisations = 0;
  TDateTime debut, fin;
  TypeStyleDateMarquees defaut;
  void Initialiser(IGestionCalendrier* AGestion) override {
    ++initialisations;
    AGestion->AjouterJourInterdit(Sat);
  }
  void MarquerDates(TDateTime ADebut, TDateTime AFin, TDatesMarquees& ADates,
                    const TypeStyleDateMarquees& AStyleDefaut) override {
    debut = ADebut;
    fin = AFin;
    defaut = AStyleDefaut;
    TypeStyleDateMarquees s = AStyleDefaut;
    s.FontStyles = TFontStyles{fsBold};
    s.FontCouleur = 0x0000FF;
    s.LargeurBordure = 2;
    ADates[DateDepuisAMJ(2024, 4, 12)] = s;
  }
  void LireOptions(double& ARatioLargeur, bool& ABordureTousJours, bool&) override {
    ARatioLargeur = 1.25;
    ABordureTousJours = true;
  }
};
}  // namespace

TEST(NVCalendar, UnePersonnalisationMarqueDesJours) {
  TNVMonthCalendar calendrier(nullptr);
  auto perso = New<PersonnalisationEssai>();
  calendrier.SetPersonnalisationCalendrier(perso.get());
  EXPECT_EQ(perso->initialisations, 1);
  EXPECT_EQ(calendrier.FRatioLargeur, 1.25);
  EXPECT_TRUE(calendrier.FBordureTousJours);
  EXPECT_TRUE(calendrier.JoursInterdits().Contains(Sat));
  calendrier.SetDate(DateDepuisAMJ(2024, 4, 10));
  // The 42 days of the grid, and the default style.
  EXPECT_EQ(perso->debut.Value, DateDepuisAMJ(2024, 4, 1));
  EXPECT_EQ(perso->fin.Value, DateDepuisAMJ(2024, 4, 1) + 41);
  EXPECT_EQ(perso->defaut.FontCouleur, static_cast<TColor>(0x776E6B));
  EXPECT_EQ(perso->defaut.CouleurBordure, static_cast<TColor>(0xC5C5C5));
  EXPECT_EQ(perso->defaut.LargeurBordure, 1);
  const String html = calendrier.BuildMonthHtml();
  const size_t p = html.find(Format(u"<td id=\"%d\" border=\"2\"", {DateDepuisAMJ(2024, 4, 12)}));
  ASSERT_NE(p, String::npos);
  const String td = html.substr(p, html.find(u"</td>", p) - p);
  EXPECT_NE(td.find(FontStyleToCss(TFontStyles{fsBold})), String::npos) << ToUtf8(td);
}

TEST(NVCalendar, LeSurvolEncadreLeJourSousLaSouris) {
  FicheCalendrier f;
  TNVMonthCalendar* c = f.calendrier;
  c->SetTodayDefault(false);
  c->SetDate(DateDepuisAMJ(2024, 4, 10));
  f.Montrer();
  const TRect r = c->RectangleDuJour(DateDepuisAMJ(2024, 4, 17));
  ASSERT_FALSE(r.IsEmpty());
  // The pointer moved over the cell, no button down.
  QWindow* fenetre = qt::WindowOf(&f.fiche);
  for (int dx : {-30, 0}) {
    const TPoint ecran = c->Zone()->ClientToScreen({r.Left + r.Width() / 2 + dx, r.Top + r.Height() / 2});
    QTest::mouseMove(fenetre, fenetre->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    Pomper();
  }
  EXPECT_EQ(f.clics, 0);
  const QImage image = qt::Capture(c);
  const TColor cadre = ColorToRGB(clHighlight);
  const QRgb attendu = qRgb(GetRValue(cadre), GetGValue(cadre), GetBValue(cadre));
  EXPECT_EQ(image.pixel(c->Zone()->Left() + r.Left, c->Zone()->Top() + r.Top + r.Height() / 2), attendu);
}
