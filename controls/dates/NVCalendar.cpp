/*
 * Shows one month as an HTML table and lets the user change FDate through the month list, the year
 * field or a click on a day. SetDate brings FDate within the bounds, asks again for the marked
 * days and calls RefreshMonth, which brings the two fields in line and invalidates the zone;
 * DessinerZone then rebuilds the table from FDate. BuildMonthHtml writes the whole day number as a
 * cell's id and JourSous reads it back, so hit-testing relies on a table already drawn.
 * FChangementAnnee keeps the year field's event from acting while the code itself updates that
 * field.
 */
#include "controls/dates/NVCalendar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/dates/JoursCalendrier.h"
#include "controls/dates/NVEditDateCalendar.h"
#include "controls/zones/NVDrawingZone.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLUtils.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawText.h"
#include "foundation/texts/DateFormat.h"
#include "platform/core/Format.h"

using namespace forms;

namespace {

// The light colour of the first colour set: forbidden days and frames.
constexpr TColor kCouleurInterdite = 0xE2E2E2;
constexpr TColor kCouleurHorsMois = 0x776E6B;
constexpr TColor kFondPasse = 0xF8F8F8;

int AnneeDe(TDateTime ADate) {
  int a, m, j;
  DecoderAMJ(JourEntier(ADate), a, m, j);
  return a;
}

int MoisDe(TDateTime ADate) {
  int a, m, j;
  DecoderAMJ(JourEntier(ADate), a, m, j);
  return m;
}

// The cell block holding a hit node, when there is one.
THtmlBlock* CelluleDe(THtmlContent* ANoeud) {
  // The hit may be the text or the div inside a day cell, so the search climbs through the parents
  // until it meets a cell.
  for (THtmlContent* n = ANoeud; n; n = n->Parent())
    if (auto* b = dynamic_cast<THtmlBlock*>(n); b && b->EstCellule()) return b;
  return nullptr;
}

bool LireEntierCalendrier(StringView ATexte, int& AValeur) {
  // At most nine digits are taken, so the largest value, 999999999, fits an int. An empty text is
  // refused, and AValeur is written only on success.
  if (ATexte.empty() || ATexte.size() > 9) return false;
  int v = 0;
  for (char16_t c : ATexte) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  AValeur = v;
  return true;
}

}  // namespace

TDateTime DateMinCalendrierParDefaut() { return DateDepuisAMJ(1900, 12, 31); }
TDateTime DateMaxCalendrierParDefaut() { return DateDepuisAMJ(2099, 12, 28); }

// ---------------------------------------------------------------------------
// TComboCalendar

void TComboCalendar::Dispatch(TMessage& AMessage) {
  auto* edit = dynamic_cast<TNVEditDateCalendar*>(FDateEdit);
  // In a calendar standing alone FDateEdit is null, the cast gives null and the key goes to the
  // combo box as usual.
  if (AMessage.Msg == CN_KEYDOWN && edit && FCalendar) {
    const auto touche = static_cast<uint16_t>(AMessage.WParam);
    if (touche == VK_TAB) {
      if (FCalendar->YearEdit()->Visible()) FCalendar->YearEdit()->Edit()->SetFocus();
      AMessage.Result = 1;
      return;
    }
    if (touche == VK_RETURN || touche == VK_ESCAPE) {
      AMessage.Result = 1;
      // CloseUp hides the window and posts the calendar's release, so this list still exists when
      // the call returns.
      edit->CloseUp(touche == VK_RETURN);
      return;
    }
  }
  TNVComboBox::Dispatch(AMessage);
}

// ---------------------------------------------------------------------------
// TSpinEditCalendar

TSpinEditCalendar::TSpinEditCalendar(TComponent* AOwner) : TNVSpinEdit(AOwner) { SetValueType(vtInteger); }

void TSpinEditCalendar::EditKeyDown(uint16_t AKey) {
  auto* edit = dynamic_cast<TNVEditDateCalendar*>(FDateEdit);
  if (edit && (AKey == VK_RETURN || AKey == VK_ESCAPE)) edit->CloseUp(AKey == VK_RETURN);
}

// ---------------------------------------------------------------------------
// TNVCustomMonthCalendar

TNVCustomMonthCalendar::TNVCustomMonthCalendar(TComponent* AOwner) : TComposantAvecInterfaces(AOwner) {
  FTodayDefault = true;
  SetColor(kCouleurHorsMois);
  FRatioLargeur = 1.5;
  FDocument = std::make_unique<THtmlDocument>();
  FDocument->SetColorBack(CouleurFond());
  FZone = new TNVDrawingZone(this);
  FZone->SetParent(this);
  FZone->OnCustomDraw = TNVCustomDrawEvent(this, &TNVCustomMonthCalendar::DessinerZone);
  FZone->OnMouseMove = TMouseMoveEvent(this, &TNVCustomMonthCalendar::SourisDeplacee);
  FZone->OnMouseUp = TMouseEvent(this, &TNVCustomMonthCalendar::SourisRelachee);
  FMonthList = new TComboCalendar(this);
  FMonthList->SetParent(this);
  FMonthList->SetTabOrder(0);
  FMonthList->SetTabStop(true);
  FMonthList->OnChange = TNotifyEvent(this, &TNVCustomMonthCalendar::MoisChoisi);
  FYearEdit = new TSpinEditCalendar(this);
  FYearEdit->SetParent(this);
  FYearEdit->SetTabOrder(1);
  FYearEdit->SetTabStop(true);
  FYearEdit->SetMinValue(0);
  FYearEdit->OnChange = TNotifyEvent(this, &TNVCustomMonthCalendar::AnneeSaisie);
  FMonthList->FCalendar = this;
  FYearEdit->FCalendar = this;
  FFirstDayOfWeek = Mon;
  FModeAffichageMois = MAM_AnneeCivile;
  // The fields are written directly, without SetDate or SetRange, so building the calendar
  // refreshes neither the lists nor the marks.
  FDate = Maintenant();
  FDateMin = DateMinCalendrierParDefaut();
  FDateMax = DateMaxCalendrierParDefaut();
}

TNVCustomMonthCalendar::~TNVCustomMonthCalendar() = default;

// ---- Bounds and date

void TNVCustomMonthCalendar::SetDate(TDateTime ADate) {
  // A bound of 0 stands for no bound.
  if (FDateMin.Value != 0 && ADate.Value < FDateMin.Value) ADate = FDateMin;
  if (FDateMax.Value != 0 && ADate.Value > FDateMax.Value) ADate = FDateMax;
  FDate = ADate;
  if (FPersonnalisation) {
    // JourDeCellule works from FDate, so the new date has to be stored before the grid's 42 days,
    // premier to premier + 41, are sent for marking. The old marks are dropped first, and all this
    // comes before RefreshMonth so that the next painting finds the new ones.
    FDatesMarquees.clear();
    const int premier = JourDeCellule(0);
    TypeStyleDateMarquees defaut;
    defaut.FontCouleur = 0x776E6B;
    defaut.CouleurBordure = 0xC5C5C5;
    defaut.LargeurBordure = 1;
    FPersonnalisation->MarquerDates(premier, premier + 41, FDatesMarquees, defaut);
  }
  RefreshMonth();
}

void TNVCustomMonthCalendar::SetDateMin(TDateTime ADate) {
  if (ADate.Value == FDateMin.Value) return;
  FDateMin = ADate;
  if (FDateMin.Value != 0 && FDate.Value < FDateMin.Value) FDate = FDateMin;
  // RefreshMonth sets this limit again, with 0 when there is no bound.
  FYearEdit->SetMinValue(AnneeDe(FDateMin));
  RefreshMonth();
}

void TNVCustomMonthCalendar::SetDateMax(TDateTime ADate) {
  if (ADate.Value == FDateMax.Value) return;
  FDateMax = ADate;
  if (FDateMax.Value != 0 && FDate.Value > FDateMax.Value) FDate = FDateMax;
  FYearEdit->SetMaxValue(AnneeDe(FDateMax));
  RefreshMonth();
}

void TNVCustomMonthCalendar::SetRange(TDateTime A, TDateTime B, TDateTime ADate) {
  // The bounds may come in either order and lose their time of day. The min and max also guarantee
  // the order std::clamp requires. With B at 45000.9 and ADate at 45000.5, the maximum is 45000
  // and the date becomes 45000.
  FDateMin = JourEntier(std::min(A.Value, B.Value));
  FDateMax = JourEntier(std::max(A.Value, B.Value));
  SetDate(std::clamp(ADate.Value, FDateMin.Value, FDateMax.Value));
  FYearEdit->SetMinValue(AnneeDe(FDateMin));
  FYearEdit->SetMaxValue(AnneeDe(FDateMax));
  RefreshMonth();
}

void TNVCustomMonthCalendar::SetTodayDefault(bool AValeur) {
  FTodayDefault = AValeur;
  // Turning the option on moves the date to now at once; turning it off leaves the date alone.
  // While it is on, the first CreateWnd also replaces a date set before the window existed.
  if (AValeur) SetDate(Maintenant());
}

void TNVCustomMonthCalendar::SetFirstDayOfWeek(TbsDaysOfWeek AValeur) {
  FFirstDayOfWeek = AValeur;
  RefreshMonth();
}

void TNVCustomMonthCalendar::SetModeAffichageMois(TypeModeAffichageMois AValeur) {
  if (AValeur == FModeAffichageMois) return;
  FModeAffichageMois = AValeur;
  // The mode decides whether the year field is shown, so the header is laid out again before the
  // list is refilled.
  LayoutCalendar();
  RefreshMonth();
}

void TNVCustomMonthCalendar::SetJoursInterdits(TbsDaysOfWeeks AValeur) {
  FJoursInterdits = AValeur;
  RefreshMonth();
}

void TNVCustomMonthCalendar::SetPersonnalisationCalendrier(IPersonnalisationCalendrier* AValeur) {
  FPersonnalisation = AValeur;
  if (!FPersonnalisation) return;
  // The width ratio read here takes effect at the next LayoutCalendar, and the marks are fetched
  // by the next SetDate.
  FPersonnalisation->Initialiser(this);
  FPersonnalisation->LireOptions(FRatioLargeur, FBordureTousJours, FGriserPasse);
}

// ---- Forbidden days

bool TNVCustomMonthCalendar::AjouterDateInterdite(TDateTime ADate) { return AjouterJourEntier(FDatesInterdites, ADate); }

bool TNVCustomMonthCalendar::AjouterDatesInterditesEntre(TDateTime ADebut, TDateTime AFin) {
  return AjouterJoursEntiersEntre(FDatesInterdites, ADebut, AFin);
}

void TNVCustomMonthCalendar::AjouterDatesInterdites(const std::vector<TDateTime>& ADates) {
  for (TDateTime d : ADates) AjouterDateInterdite(d);
}

IGestionCalendrier* TNVCustomMonthCalendar::AjouterJourInterdit(int AJour) {
  // 0 is Sunday and 6 is Saturday; other values are ignored. Returning this lets calls be chained.
  if (AJour >= 0 && AJour <= 6) FJoursInterdits.Include(static_cast<TbsDaysOfWeek>(AJour));
  return this;
}

bool TNVCustomMonthCalendar::IsForbiddenDate(TDateTime ADate) const {
  if (FDateMin.Value != 0 && ADate.Value < FDateMin.Value) return true;
  if (FDateMax.Value != 0 && ADate.Value > FDateMax.Value) return true;
  // JourDeLaSemaine counts from 1 for Sunday and the set from 0, hence the - 1.
  if (FJoursInterdits.Contains(static_cast<TbsDaysOfWeek>(JourDeLaSemaine(ADate) - 1))) return true;
  return FDatesInterdites.Contains(static_cast<double>(JourEntier(ADate)));
}

// ---- The grid

int TNVCustomMonthCalendar::FirstCellIndex() const {
  int a, m, j;
  DecoderAMJ(JourEntier(FDate), a, m, j);
  const int d = JourDeLaSemaine(DateDepuisAMJ(a, m, 1));
  // d counts from 1 (Sunday), the first day of the week from 0: b is 1 when
  // the month begins on that day.
  const int b = (d - static_cast<int>(FFirstDayOfWeek) + 7) % 7;
  // With weeks starting on Monday (1), a month starting on Wednesday has d = 4 and b = 3, giving
  // -1: the row begins -1, 0, 1 for Monday to Wednesday, where 0 is the last day of the month
  // before. A month starting on Sunday has d = 1 and b = 0, giving -5, so the 1st falls in the
  // seventh cell.
  return b != 0 ? 2 - b : -5;
}

int TNVCustomMonthCalendar::JourDeCellule(int ACellule) const {
  int a, m, j;
  DecoderAMJ(JourEntier(FDate), a, m, j);
  // May 2024 begins on a Wednesday, day 45413. With weeks starting on Monday the first index is
  // -1, so cell 0 is 45413 - 1 + 0 - 1 = 45411, Monday 29 April, and cell 2 is the 1st.
  return DateDepuisAMJ(a, m, 1) + FirstCellIndex() + ACellule - 1;
}

// Writes a row of day names and six rows of seven days from FDate, the bounds, the forbidden days
// and the marks. It serves both to measure the calendar and to paint it, and changes no state.
String TNVCustomMonthCalendar::BuildMonthHtml() const {
  const TParametresDate& noms = ParametresDate();
  String html = u"<table style=\"width: 100%; text-align: center;\">";
  html += u"<tr>";
  for (int i = 0; i < 7; ++i) {
    // The week day wraps after Saturday: a week starting on Monday (1) ends with (1 + 6) % 7 = 0,
    // Sunday.
    const int c = (static_cast<int>(FFirstDayOfWeek) + i) % 7;
    if (FJoursInterdits.Contains(static_cast<TbsDaysOfWeek>(c)))
      html += Format(u"<td style=\"color: %d;\">%s</td>", {static_cast<int>(kCouleurInterdite), noms.ShortDayNames[c]});
    else
      html += Format(u"<td style=\"color: black;\">%s</td>", {noms.ShortDayNames[c]});
  }
  html += u"</tr>";
  int a, m, j;
  DecoderAMJ(JourEntier(FDate), a, m, j);
  const int premierDuMois = DateDepuisAMJ(a, m, 1);
  const int joursDuMois = JoursDansMois(a, m);
  const int selection = JourEntier(FDate);
  const int aujourdhui = JourEntier(Maintenant());
  for (int ligne = 0; ligne < 6; ++ligne) {
    html += u"<tr>";
    for (int col = 0; col < 7; ++col) {
      const int jour = JourDeCellule(ligne * 7 + col);
      // This is 1 on the first of the month; 0 and below fall in the month before, values above
      // joursDuMois in the month after.
      const int numero = jour - premierDuMois + 1;
      const bool dansLeMois = numero >= 1 && numero <= joursDuMois;
      TCtrlColors couleurs;  // background in FFontColor, text in FClientColor
      int largeurBordure = 0;
      TColor fondInterieur = clNone;
      TFontStyles styles;
      const bool interdit = IsForbiddenDate(jour);
      auto marque = FDatesMarquees.find(jour);
      const bool marque_ = marque != FDatesMarquees.end();
      // Border colours are assigned in rising priority: the light default here, then the mark's
      // colour, then today's frame further down.
      if (FGriserPasse && jour < aujourdhui)
        fondInterieur = kFondPasse;
      else if (FBordureTousJours)
        couleurs.FBorderColor = kCouleurInterdite;
      if (!interdit && marque_) {
        couleurs.FBorderColor = marque->second.CouleurBordure;
        largeurBordure = marque->second.LargeurBordure;
      }
      // The selected cell is found by whole day: the date may carry a time of day.
      if (jour == selection && !interdit) {
        // The first case that fits gives the text its style: the selected day, a forbidden day, a
        // marked day, a day outside the month. A forbidden day is not highlighted even when FDate
        // falls on it.
        couleurs.FClientColor = clHighlightText;
        fondInterieur = clHighlight;
      } else if (interdit) {
        couleurs.FClientColor = kCouleurInterdite;
      } else if (marque_) {
        styles = marque->second.FontStyles;
        couleurs.FClientColor = marque->second.FontCouleur;
        if (!dansLeMois) styles.Include(fsItalic);
      } else if (!dansLeMois) {
        styles.Include(fsItalic);
        couleurs.FClientColor = kCouleurHorsMois;
      }
      if (!FGriserPasse && jour == aujourdhui) couleurs.FBorderColor = kCouleurHorsMois;
      int ja, jm, jj;
      // The day is decoded again because numero cannot be shown outside the month: in May 2024 the
      // first cell has numero -1 but must read 29.
      DecoderAMJ(jour, ja, jm, jj);
      const String numeroTexte = IntToStr(jj);
      const String div = fondInterieur == clNone
                             ? Format(u"<div style=\"margin: 1px;\">%s</div>", {numeroTexte})
                             : Format(u"<div style=\"margin: 1px; background-color:%s;\">%s</div>",
                                      {ColorToHtml(fondInterieur), numeroTexte});
      html += Format(u"<td id=\"%d\" border=\"%d\" style=\"%s %s\">%s</td>",
                     {jour, largeurBordure, ColorsToCss(couleurs), FontStyleToCss(styles), div});
    }
    html += u"</tr>";
  }
  html += u"</table>";
  return html;
}

int TNVCustomMonthCalendar::HauteurEntete() const {
  if (!FMonthList) return 0;
  return static_cast<int>(std::trunc(ScaleByPPI(20, CurrentPPI()) * 1.5));
}

void TNVCustomMonthCalendar::LayoutCalendar() {
  FDocument->SetHTMLString(BuildMonthHtml());
  // Its text in points at the calendar's own density, which may differ from the main form's.
  FDocument->PPIEcran = CurrentPPI();
  TCanvas& c = ScreenScratchBitmap().Canvas();
  c.Font() = Font();
  // The table is measured on a scratch canvas, in a width of seven columns each as wide as the
  // first long day name; FRatioLargeur then widens the result.
  const int colonne = c.TextWidth(ParametresDate().LongDayNames[0]);
  TypeDrawErrors erreurs;
  const TRect mesure = FDocument->Draw(&c, TRect{0, 0, 7 * colonne, 65535}, TypeDrawOptions{doCalcSize}, erreurs);
  const int h = HauteurEntete();
  // The calendar is resized first, because the positions below are worked out from its new client
  // area.
  SetBounds(Left(), Top(), static_cast<int>(std::trunc(mesure.Width() * FRatioLargeur)), mesure.Height() + h);
  // When the list names the months between both bounds together with their years, the year field
  // has nothing to add and is hidden. If either bound is missing, the list falls back to a single
  // year and the field is needed.
  const bool annee = !(FModeAffichageMois == MAM_TousEntreMinEtMax && FDateMin.Value != 0 && FDateMax.Value != 0);
  FYearEdit->SetVisible(annee);
  const int w = ClientWidth();
  const int haut = (h - FMonthList->Height()) / 2;
  if (annee) {
    const int largeurMois = static_cast<int>(std::trunc(0.6 * w));
    const int largeurAnnee = static_cast<int>(std::trunc(0.3 * w));
    const int g = static_cast<int>(std::trunc(0.1 * w));
    // With w = 200 the list takes 120, the year field 60 and g is 20, so l = (200 - 120 - 60 - 5)
    // / 2 = 7. The list runs from 7 to 127 and the year field from 133 to 193.
    const int l = (w - largeurMois - largeurAnnee - g / 4) / 2;
    FMonthList->SetBounds(l, haut, largeurMois, FMonthList->Height());
    FYearEdit->SetBounds(w - l - largeurAnnee, haut, largeurAnnee, FYearEdit->Height());
  } else {
    const int largeurMois = static_cast<int>(std::trunc(0.8 * w));
    FMonthList->SetBounds((w - largeurMois) / 2, haut, largeurMois, FMonthList->Height());
  }
  FZone->SetBounds(0, h, w, ClientHeight() - h);
}

bool TNVCustomMonthCalendar::RebuildMonthList() {
  std::vector<TDateTime> mois;
  std::vector<String> textes;
  const TParametresDate& noms = ParametresDate();
  if (FModeAffichageMois == MAM_TousEntreMinEtMax && FDateMin.Value != 0 && FDateMax.Value != 0) {
    int a, m, j;
    DecoderAMJ(JourEntier(FDateMin), a, m, j);
    int af, mf, jf;
    DecoderAMJ(JourEntier(FDateMax), af, mf, jf);
    // Months are numbered year * 12 + month - 1 so that the loop crosses years: November 2023 is
    // 24286 and February 2024 is 24289, which makes four entries. 24288 gives back 2024 and 0,
    // January.
    for (int n = a * 12 + m - 1; n <= af * 12 + mf - 1; ++n) {
      mois.push_back(DateDepuisAMJ(n / 12, n % 12 + 1, 1));
      textes.push_back(noms.LongMonthNames[n % 12] + u" " + IntToStr(n / 12));
    }
  } else {
    const int annee = AnneeDe(FDate);
    // The list is cut at the bounds. With a minimum of 31 December 1900, the list for 1900 starts
    // with December at index 0, so an index is not a month number and has to be looked up in
    // FMois, which runs parallel to the items.
    const int debut = FDateMin.Value != 0 && AnneeDe(FDateMin) == annee ? MoisDe(FDateMin) : 1;
    const int fin = FDateMax.Value != 0 && AnneeDe(FDateMax) == annee ? MoisDe(FDateMax) : 12;
    for (int m = debut; m <= fin; ++m) {
      mois.push_back(DateDepuisAMJ(annee, m, 1));
      textes.push_back(noms.LongMonthNames[m - 1]);
    }
  }
  bool change = mois.size() != FMois.size();
  for (size_t i = 0; !change && i < mois.size(); ++i) change = mois[i].Value != FMois[i].Value;
  // An unchanged list is left as it is, selection included. After a refill the caller has to
  // select the entry again.
  if (!change) return false;
  FMois = mois;
  FMonthList->Items().BeginUpdate();
  FMonthList->Items().Clear();
  for (const String& t : textes) FMonthList->Items().Add(t);
  FMonthList->Items().EndUpdate();
  return true;
}

void TNVCustomMonthCalendar::RefreshMonth() {
  // Without the flag, a change event from the year field could reach AnneeSaisie and move FDate in
  // the middle of the refresh.
  FChangementAnnee = true;
  FYearEdit->SetMinValue(FDateMin.Value != 0 ? AnneeDe(FDateMin) : 0);
  FYearEdit->SetMaxValue(FDateMax.Value != 0 ? AnneeDe(FDateMax) : 0);
  FYearEdit->SetValueSansEvenement(AnneeDe(FDate));
  FChangementAnnee = false;
  if (!(ComponentState() & csDesigning)) {
    RebuildMonthList();
    const int annee = AnneeDe(FDate), mois = MoisDe(FDate);
    int index = -1;
    for (size_t i = 0; i < FMois.size(); ++i)
      if (AnneeDe(FMois[i]) == annee && MoisDe(FMois[i]) == mois) index = static_cast<int>(i);
    if (index < 0 && !FMois.empty())
      index = AnneeDe(FMois[0]) < annee || MoisDe(FMois[0]) <= mois ? static_cast<int>(FMois.size()) - 1 : 0;
    FMonthList->SetItemIndex(index);
  }
  if (FFenetreCreee) FZone->Invalidate();
}

void TNVCustomMonthCalendar::MoisChoisi(TObject*) {
  const int i = FMonthList->ItemIndex();
  if (i < 0 || i >= static_cast<int>(FMois.size())) return;
  const TDateTime choisi = FMois[static_cast<size_t>(i)];
  const int ecartMois = MoisDe(choisi) - MoisDe(FDate);
  const int ecartAnnees = AnneeDe(choisi) - AnneeDe(FDate);
  // Choosing the month already shown ends here, so the date keeps its day.
  if (ecartMois == 0 && ecartAnnees == 0) return;
  // The move is made by month and then by year, and each step may shorten the day: from 31 January
  // 2024 to February 2023 it passes through 29 February 2024 and ends on 28 February 2023. SetDate
  // then applies the bounds.
  TDateTime d = AjouterMois(FDate, ecartMois);
  SetDate(AjouterMois(d, 12 * ecartAnnees));
  Invalidate();
}

void TNVCustomMonthCalendar::AnneeSaisie(TObject*) {
  if (FChangementAnnee) return;
  const int annee = static_cast<int>(std::lround(FYearEdit->Value()));
  // A year still being typed, or out of the calendar's reach, changes nothing.
  if (annee < kAnneeCalendrierMin || annee > kAnneeCalendrierMax) return;
  const int ecart = annee - AnneeDe(FDate);
  if (ecart == 0) return;
  FChangementAnnee = true;
  // The destructor lowers the flag however the method is left, an exception included.
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{FChangementAnnee};
  TDateTime d = AjouterMois(FDate, 12 * ecart);
  if (FDateMin.Value != 0 && d.Value < FDateMin.Value) d = FDateMin;
  if (FDateMax.Value != 0 && d.Value > FDateMax.Value) d = FDateMax;
  // SetDate is not used, because its RefreshMonth would write the year back into the field while
  // the user is typing. The bounds are therefore applied just above, and the list and the zone
  // updated below.
  FDate = d;
  RebuildMonthList();
  const int mois = MoisDe(FDate);
  for (size_t i = 0; i < FMois.size(); ++i)
    if (MoisDe(FMois[i]) == mois && AnneeDe(FMois[i]) == AnneeDe(FDate)) FMonthList->SetItemIndex(static_cast<int>(i));
  FZone->Invalidate();
  Invalidate();
}

// ---- Window, painting, mouse

void TNVCustomMonthCalendar::CreateWnd() {
  TNVSkinPanel::CreateWnd();
  // The window can be created again later; the first layout and the move to today belong to the
  // first time.
  if (FFenetreCreee) return;
  FFenetreCreee = true;
  LayoutCalendar();
  if (FTodayDefault) SetDate(Maintenant());
  // When today's date was not asked for, the list may still be empty; RefreshMonth then selects
  // the entry for FDate.
  if (FMonthList->Items().Count() == 0 && RebuildMonthList()) RefreshMonth();
}

void TNVCustomMonthCalendar::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVSkinPanel::ChangeScale(M, D, AIsDpiChange);
  // The text has another size at the new density, so the calendar is measured again.
  LayoutCalendar();
}

void TNVCustomMonthCalendar::DessinerZone(TNVDrawingZone* ASender, TCanvas& ACnvs, TDrawContexts) {
  // The table is rebuilt at each painting, so a setter has only to invalidate the zone. The
  // drawing also gives the cells the rectangles that RectangleDuJour returns.
  FDocument->SetHTMLString(BuildMonthHtml());
  FDocument->PPIEcran = CurrentPPI();
  ACnvs.Font() = Font();
  TypeDrawErrors erreurs;
  const TRect r{0, 0, ASender->Width(), ASender->Height()};
  FDocument->Draw(&ACnvs, r, TypeDrawOptions{}, erreurs);
  // A line under the day names.
  for (THtmlContent* n : FDocument->FlatChildNodes) {
    auto* b = dynamic_cast<THtmlBlock*>(n);
    if (!b || b->BlockType() != hbTr) continue;
    // The first row found is that of the day names, and the loop stops after it.
    const int y = b->ZoneRect().Bottom;
    ACnvs.MoveTo(0, y);
    ACnvs.LineTo(r.Right, y);
    break;
  }
}

bool TNVCustomMonthCalendar::JourSous(int X, int Y, int& AJour, TRect& ACellule) {
  THtmlContent* noeud = nullptr;
  if (!FDocument->HitTest(X, Y, noeud)) return false;
  THtmlBlock* cellule = CelluleDe(noeud);
  if (!cellule) return false;
  int jour = 0;
  const String& id = cellule->Id();
  // Days before 30 December 1899 have negative numbers, so the sign is taken off before the digits
  // are read and put back afterwards. The cells of the day names carry no id and are refused
  // below.
  bool negatif = !id.empty() && id[0] == u'-';
  if (!LireEntierCalendrier(StringView(id).substr(negatif ? 1 : 0), jour)) return false;
  AJour = negatif ? -jour : jour;
  ACellule = cellule->ZoneRect();
  return true;
}

TRect TNVCustomMonthCalendar::RectangleDuJour(int AJourEntier) {
  for (THtmlContent* n : FDocument->FlatChildNodes) {
    auto* b = dynamic_cast<THtmlBlock*>(n);
    if (b && b->EstCellule() && b->Id() == IntToStr(AJourEntier)) return b->ZoneRect();
  }
  return TRect{};
}

void TNVCustomMonthCalendar::SourisDeplacee(TObject*, TShiftState, int X, int Y) {
  int jour = 0;
  TRect cellule;
  if (!JourSous(X, Y, jour, cellule)) return;
  // The last rendered image puts an earlier hover frame away.
  FZone->PaintBufferToCanvas();
  if (IsForbiddenDate(jour)) return;
  TCanvas& c = FZone->Canvas();
  c.Brush().Style = bsSolid;
  c.Brush().Color = clHighlight;
  c.FrameRect(cellule);
}

void TNVCustomMonthCalendar::SourisRelachee(TObject*, TMouseButton, TShiftState, int X, int Y) {
  int jour = 0;
  TRect cellule;
  if (!JourSous(X, Y, jour, cellule) || IsForbiddenDate(jour)) return;
  // The date is set before the event, because the date field's handler closes the calendar and
  // takes its Date().
  SetDate(jour);
  if (OnNumberClick) OnNumberClick(this);
}
