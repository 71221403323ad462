/*
 * Lets a date be typed through a mask or picked in a pop-up calendar, and checks it against the
 * bounds and the forbidden days. Typed text goes through TexteChange, LireDate and Coerce;
 * DropDown builds a calendar from the field's settings, and CloseUp, when told to accept, passes
 * its date to SetDate. FDate holds the current date, 0 when the field is empty, and FEnChangement
 * stops text written by the code from being treated as typing. CloseUp hides the calendar and
 * posts WM_NV_LIBERER_CALENDRIER, which destroys it later, because the call can come from the
 * calendar's own controls.
 */
#include "controls/dates/NVEditDateCalendar.h"

#include <algorithm>
#include <cmath>

#include "controls/dates/JoursCalendrier.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "foundation/texts/DateFormat.h"
#include "platform/core/Format.h"
#include "platform/forms/Themes.h"
#include "platform/forms/WinApi.h"

using namespace forms;

TDateTime DateMinSaisieParDefaut() { return DateDepuisAMJ(1900, 12, 31); }
TDateTime DateMaxSaisieParDefaut() { return DateDepuisAMJ(2100, 12, 31); }

namespace {

// The borderless top-most window of a date field's calendar: losing the
// activation closes the calendar without taking its date.
class TFenetreCalendrier : public TCustomForm {
  NV_OBJET(TFenetreCalendrier, TCustomForm);

 public:
  explicit TFenetreCalendrier(TNVEditDateCalendar* AEdit) : TCustomForm(nullptr), FEdit(AEdit) {
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
  }
  void Dispatch(TMessage& AMessage) override {
    // The form handles the message before the calendar is closed. CloseUp lowers its open flag
    // before hiding the window, so the deactivation that follows does not close it a second time.
    TCustomForm::Dispatch(AMessage);
    if ((AMessage.Msg == WM_ACTIVATE && LoWord(AMessage.WParam) == WA_INACTIVE) ||
        (AMessage.Msg == WM_NCACTIVATE && AMessage.WParam == 0))
      if (FEdit->Deroule()) FEdit->CloseUp(false);
  }

 private:
  TNVEditDateCalendar* FEdit;
};

// Two-digit years as the class library reads them: within 50 years of now.
int AnneeSurQuatreChiffres(int AAnnee) {
  if (AAnnee >= 100) return AAnnee;
  int a, m, j;
  DecoderAMJ(JourEntier(Maintenant()), a, m, j);
  // With 2024 as the current year, siecle is 1974: 74 becomes 1974, while 73 would give 1973 and
  // is moved on to 2073.
  const int siecle = a - 50;
  int annee = AAnnee + siecle / 100 * 100;
  if (annee < siecle) annee += 100;
  return annee;
}

}  // namespace

// ---------------------------------------------------------------------------
// TNVPopupMonthCalendar

TNVPopupMonthCalendar::TNVPopupMonthCalendar(TNVEditDateCalendar* ADateEdit)
    : TNVMonthCalendar(nullptr), FDateEdit(ADateEdit) {
  // These pointers make the list and the year field close the calendar on Enter and Escape.
  MonthList()->FDateEdit = ADateEdit;
  YearEdit()->FDateEdit = ADateEdit;
  FFenetre = std::make_unique<TFenetreCalendrier>(ADateEdit);
  SetParent(FFenetre.get());
}

TNVPopupMonthCalendar::~TNVPopupMonthCalendar() {
  // The pop-up window would take its child with it.
  SetParent(nullptr);
  FFenetre.reset();
}

void TNVPopupMonthCalendar::Dispatch(TMessage& AMessage) {
  if (AMessage.Msg == WM_CONTEXTMENU) return;
  // A key that reaches the calendar itself, rather than its list or year field, closes it without
  // taking the date.
  if (AMessage.Msg == CN_KEYDOWN && FDateEdit->Deroule()) {
    AMessage.Result = 1;
    FDateEdit->CloseUp(false);
    return;
  }
  TNVMonthCalendar::Dispatch(AMessage);
}

// ---------------------------------------------------------------------------
// TNVEditDateCalendar

TNVEditDateCalendar::TNVEditDateCalendar(TComponent* AOwner) : TComposantAvecInterfaces(AOwner) {
  SetInfoText(String(1, u'\uF073'), clNone);
  String masque;
  DeterminerFormatsDate(FDateFormat, masque, FPatternVide);
  // Blanks shown as spaces: with "0" as the blank character a typed 0 could
  // not be told from a position nobody filled (a year "202" would read 2020).
  if (masque.size() >= 2 && masque[masque.size() - 2] == u';') masque.back() = u' ';
  SetEditMask(masque);
  FTodayDefault = false;
  FFirstDayOfWeek = Mon;
  FDateMin = 0;
  FDateMax = 0;
  // Today's date is set while both bounds are 0 and before OnChange is connected, so it is neither
  // limited nor reported.
  SetDate(Maintenant());
  FDateMin = DateMinSaisieParDefaut();
  FDateMax = DateMaxSaisieParDefaut();
  OnValidation = TValidationProc(this, &TNVEditDateCalendar::Validation);
  OnChange = TNotifyEvent(this, &TNVEditDateCalendar::TexteChange);
  InitBoldFont(&Font(), clWindowText);
}

// The calendar and its window keep pointers to this field, so they are destroyed while the field
// is still whole.
TNVEditDateCalendar::~TNVEditDateCalendar() { FPopup.reset(); }

String TNVEditDateCalendar::TexteDate(TDateTime ADate) const {
  return FormaterDateHeure(FDateFormat, ADate, ParametresDate());
}

void TNVEditDateCalendar::MettreTexte(StringView ATexte) { SetEditText(ATexte); }

// Reads the text with DecoderDateSaisie, then compares the day and month obtained with the digits
// in the text. ADate is written only on success.
bool TNVEditDateCalendar::LireDate(StringView AText, TDateTime& ADate) const {
  uint16_t a = 0, m = 0, j = 0;
  if (!DecoderDateSaisie(AText, a, m, j)) return false;
  // The day and month as typed: "31" in February is no date.
  String texte(AText);
  const int annee = AnneeSurQuatreChiffres(a);
  if (a == 0 || !DateValide(annee, m, j)) return false;
  // A day or month brought into range by the reading was not typed so.
  int jourTape = 0, moisTape = 0;
  {
    int valeur = 0;
    bool dansNombre = false;
    std::vector<int> nombres;
    for (char16_t c : texte) {
      if (c >= u'0' && c <= u'9') {
        valeur = valeur * 10 + (c - u'0');
        dansNombre = true;
      } else if (dansNombre) {
        nombres.push_back(valeur);
        valeur = 0;
        dansNombre = false;
      }
    }
    if (dansNombre) nombres.push_back(valeur);
    // The fields in the format's order.
    String ordre;
    for (char16_t c : FDateFormat) {
      const char16_t l = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
      // A run of one letter counts once, so dd/mm/yyyy gives dmy. From 31/02/2024 the numbers are
      // 31, 2 and 2024; a reading that brought the day to 29 is refused, since 31 was typed.
      if ((l == u'd' || l == u'm' || l == u'y') && (ordre.empty() || ordre.back() != l)) ordre.push_back(l);
    }
    for (size_t i = 0; i < ordre.size() && i < nombres.size(); ++i) {
      if (ordre[i] == u'd') jourTape = nombres[i];
      if (ordre[i] == u'm') moisTape = nombres[i];
    }
  }
  // A number missing from the text leaves 0 here, which matches no valid day or month.
  if (jourTape != j || moisTape != m) return false;
  ADate = DateDepuisAMJ(annee, m, j);
  return true;
}

// Stops at the first rule the date breaks and puts its number in AOutcome: 0 for none, 1 for the
// bounds, 2 for a forbidden week day, 3 for a day forbidden by itself. Outside the bounds it
// returns the bound that was passed; for a forbidden day it returns the present FDate, which may
// be 0.
TDateTime TNVEditDateCalendar::Coerce(TDateTime ADate, int& AOutcome) const {
  AOutcome = 0;
  if (FDateMin.Value != 0 && ADate.Value < FDateMin.Value) {
    AOutcome = 1;
    return FDateMin;
  }
  if (FDateMax.Value != 0 && ADate.Value > FDateMax.Value) {
    AOutcome = 1;
    return FDateMax;
  }
  if (FJoursInterdits.Contains(static_cast<TbsDaysOfWeek>(JourDeLaSemaine(ADate) - 1))) {
    AOutcome = 2;
    return FDate;
  }
  if (FDatesInterdites.Contains(static_cast<double>(JourEntier(ADate)))) {
    AOutcome = 3;
    return FDate;
  }
  return ADate;
}

bool TNVEditDateCalendar::IsAllowed(TDateTime ADate) const {
  int a, m, j;
  DecoderAMJ(JourEntier(ADate), a, m, j);
  if (!DateValide(a, m, j)) return false;
  int issue = 0;
  // Only the outcome matters; the replacement date is dropped.
  Coerce(ADate, issue);
  return issue == 0;
}

bool TNVEditDateCalendar::IsValidText(StringView AText) const {
  TDateTime d;
  return LireDate(AText, d) && IsAllowed(d);
}

bool TNVEditDateCalendar::IsEmpty() const {
  const String t = EditText();
  String texte = Text();
  texte.erase(std::remove(texte.begin(), texte.end(), u' '), texte.end());
  // Blank text may take the form written by the format or by the mask, or be nothing but spaces. A
  // FDateSaisie of 0 counts as empty whatever the text.
  return t == FPatternVide || t == Mask().BlankText() || texte.empty() || FDateSaisie.Value == 0;
}

String TNVEditDateCalendar::MessageIssue(int AOutcome, TDateTime ADate) const {
  switch (AOutcome) {
    case 1: return Format(LoadResString(SDateHorsBornes), {TexteDate(FDateMin), TexteDate(FDateMax)});
    case 2: return Format(LoadResString(SJourSemaineInterdit), {ParametresDate().LongDayNames[JourDeLaSemaine(ADate) - 1]});
    case 3: return LoadResString(SDateNonAutorisee);
    case 4: return LoadResString(SFormatDateInvalide);
    default: return String();
  }
}

// ---- The date

void TNVEditDateCalendar::SetDate(TDateTime ADate) {
  if (ADate.Value == 0) {
    ClearDate();
    return;
  }
  // The test is made on the whole day because Coerce compares the time as well: with a maximum of
  // 45000, 45000.5 would be out of bounds, yet its day is allowed and the time is kept.
  if (!IsAllowed(JourEntier(ADate))) {
    int issue = 0;
    ADate = Coerce(ADate, issue);
  }
  // Both dates are stored before the text, so a change event raised by the new text finds them up
  // to date.
  FDate = ADate;
  if (FDateSaisie.Value != ADate.Value) FDateSaisie = ADate;
  MettreTexte(TexteDate(ADate));
}

void TNVEditDateCalendar::SetDateSilently(TDateTime ADate) {
  TNotifyEvent garde = OnDateChange;
  OnDateChange = TNotifyEvent();
  // Puts the handler back however the method is left, an exception included. OnDateChanging is not
  // silenced.
  struct Remettre {
    TNotifyEvent& e;
    TNotifyEvent g;
    ~Remettre() { e = g; }
  } remettre{OnDateChange, garde};
  SetDate(ADate);
}

void TNVEditDateCalendar::ClearDate() {
  // Without the flag, TexteChange would take the blank text for an emptied field and call
  // ClearDate again.
  FEnChangement = true;
  struct Fin {
    bool& b;
    ~Fin() { b = false; }
  } fin{FEnChangement};
  TDateTime nouvelle = 0;
  // A handler may put a date in nouvelle; the field then shows it instead of going blank.
  // FDateSaisie keeps its last value when the field ends up empty.
  if (OnDateChanging) OnDateChanging(this, FDate, nouvelle);
  MettreTexte(nouvelle.Value != 0 ? TexteDate(nouvelle) : Mask().BlankText());
  FDate = nouvelle;
  if (nouvelle.Value != 0) FDateSaisie = nouvelle;
  if (OnDateChange) OnDateChange(this);
}

void TNVEditDateCalendar::SetTodayDefault(bool AValeur) {
  FTodayDefault = AValeur;
  if (AValeur) {
    int issue = 0;
    SetDate(Coerce(Maintenant(), issue));
  }
}

void TNVEditDateCalendar::TexteChange(TObject*) {
  if (FEnChangement) return;
  // The edit's text as shown: a typed 0 is the mask's blank character.
  const String texte = EditText();
  if (IsValidText(texte)) {
    Mecanique().CloseInfoTip();
    // Only once the year is complete.
    size_t p = FDateFormat.find(u'y');
    if (p == String::npos) p = FDateFormat.find(u'Y');
    const String edit = EditText();
    int annee = 0;
    bool complete = false;
    // With dd/mm/yyyy, p is 6 and the year takes positions 6 to 9. A year typed as far as 20 would
    // already read as a two-digit year, so nothing is reported until four digits are there.
    if (p != String::npos && p + 4 <= edit.size()) {
      String champ = edit.substr(p, 4);
      champ.erase(std::remove(champ.begin(), champ.end(), u' '), champ.end());
      complete = champ.size() == 4 && std::all_of(champ.begin(), champ.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
      if (complete) annee = std::stoi(ToUtf8(champ));
    }
    if (!complete || annee < 1900) return;
    TDateTime d;
    LireDate(texte, d);
    if (OnDateChanging) OnDateChanging(this, FDate, d);
    {
      // The flag covers SetDate, which rewrites the text. The block ends before OnDateChange, so
      // text changed by that handler is processed as a new entry.
      FEnChangement = true;
      struct Fin {
        bool& b;
        ~Fin() { b = false; }
      } fin{FEnChangement};
      FDate = d;
      SetDate(d);
    }
    if (OnDateChange) OnDateChange(this);
    return;
  }
  if (IsEmpty()) {
    ClearDate();
    return;
  }
  TDateTime d;
  // 4 stands while the text cannot be read as a date; otherwise Coerce replaces it with the number
  // of the rule broken.
  int issue = 4;
  if (LireDate(texte, d)) Coerce(d, issue);
  ShowInfoTip(MessageIssue(issue, d));
}

// TexteChange leaves FDate alone while the text is wrong, so the date put back is the one held
// before the faulty typing.
void TNVEditDateCalendar::Validation(TObject*, bool& AHandled) {
  // Invalid input is put back, never raised.
  if (!IsValidText(EditText())) {
    if (FDate.Value != 0)
      SetDate(FDate);
    else
      ClearDate();
  }
  AHandled = true;
}

// ---- IGestionCalendrier

bool TNVEditDateCalendar::AjouterDateInterdite(TDateTime ADate) { return AjouterJourEntier(FDatesInterdites, ADate); }

bool TNVEditDateCalendar::AjouterDatesInterditesEntre(TDateTime ADebut, TDateTime AFin) {
  return AjouterJoursEntiersEntre(FDatesInterdites, ADebut, AFin);
}

void TNVEditDateCalendar::AjouterDatesInterdites(const std::vector<TDateTime>& ADates) {
  for (TDateTime d : ADates) AjouterDateInterdite(d);
}

void TNVEditDateCalendar::SetDateMin(TDateTime ADate) {
  FDateMin = JourEntier(ADate);
  // A minimum after the maximum moves the maximum with it (a maximum of 0 stays none).
  if (FDateMax.Value != 0 && FDateMin.Value > FDateMax.Value) FDateMax = FDateMin;
  // A date now too early moves to the bound without OnDateChange; an empty field stays empty.
  if (FDate.Value != 0 && FDateMin.Value != 0 && FDate.Value < FDateMin.Value) SetDateSilently(FDateMin);
}

void TNVEditDateCalendar::SetDateMax(TDateTime ADate) {
  FDateMax = JourEntier(ADate);
  // A maximum before the minimum pulls the minimum down: with a minimum of 45000, setting 44000
  // makes both 44000.
  if (FDateMax.Value != 0 && FDateMin.Value > FDateMax.Value) FDateMin = FDateMax;
  if (FDate.Value != 0 && FDateMax.Value != 0 && FDate.Value > FDateMax.Value) SetDateSilently(FDateMax);
}

void TNVEditDateCalendar::SetModeAffichageMois(TypeModeAffichageMois AMode) { FModeAffichageMois = AMode; }

IGestionCalendrier* TNVEditDateCalendar::AjouterJourInterdit(int AJour) {
  if (AJour >= 0 && AJour <= 6) FJoursInterdits.Include(static_cast<TbsDaysOfWeek>(AJour));
  return this;
}

// ---- The calendar

void TNVEditDateCalendar::DoButtonDown() {
  TNVCustomMaskEdit::DoButtonDown();
  DropDown();
}

void TNVEditDateCalendar::JourClique(TObject*) { CloseUp(true); }

void TNVEditDateCalendar::DropDown() {
  if (FDeroule || (ComponentState() & csDesigning)) return;
  // Raised before anything is built, so a second call made meanwhile returns at once.
  FDeroule = true;
  // The assignment also destroys an earlier calendar still waiting for its release message.
  FPopup = std::make_unique<TNVPopupMonthCalendar>(this);
  TNVPopupMonthCalendar* c = FPopup.get();
  c->OnNumberClick = TNotifyEvent(this, &TNVEditDateCalendar::JourClique);
  // SetRange sorts its two bounds, so a missing maximum passed as 0 would become the minimum; wide
  // limits take the place of missing ones.
  c->SetRange(FDateMin.Value != 0 ? FDateMin : TDateTime(1), FDateMax.Value != 0 ? FDateMax : TDateTime(2958465),
              FDateSaisie);
  c->SetJoursInterdits(FJoursInterdits);
  for (int i = 0; i < FDatesInterdites.Count(); ++i) c->AjouterDateInterdite(FDatesInterdites[i]);
  c->SetModeAffichageMois(FModeAffichageMois);
  c->SetFirstDayOfWeek(FFirstDayOfWeek);
  // The size is set before the layout, which measures the text with this font.
  c->Font().SetSize(Font().Size());
  // This has to come before HandleNeeded: a new calendar has the option on, and its CreateWnd
  // would replace the date chosen below with now.
  c->SetTodayDefault(FTodayDefault);
  if (!FTodayDefault) {
    if (FDate.Value != 0 && IsAllowed(FDate)) {
      c->SetDate(FDate);
    } else {
      int issue = 0;
      c->SetDate(Coerce(Maintenant(), issue));
    }
  }
  TCustomForm* fenetre = c->Fenetre();
  const int ppi = CurrentPPI();
  if (fenetre->CurrentPPI() != ppi) fenetre->ScaleForPPI(ppi);
  // Creating the window runs the calendar's own first-time setup, so the layout and the size read
  // below come after it.
  c->HandleNeeded();
  c->LayoutCalendar();
  TPoint p = ClientToScreen(TPoint{0, 0});
  p = TPoint{p.X - 2, p.Y - 2};
  const int largeur = c->Width(), hauteur = c->Height();
  int x = p.X, y = p.Y + Height();
  if (TMonitor* ecran = Screen()->MonitorFromPoint(p)) {
    const TRect travail = ecran->WorkareaRect();
    // The right edges are lined up instead: with the field from 1800 to 1900, a calendar 250 wide
    // and a work area ending at 1920, 1798 + 250 is too far and x becomes 1900 - 250 = 1650.
    if (x + largeur > travail.Right) x = ClientToScreen(TPoint{Width(), 0}).X - largeur;
    // No room below the field: the calendar opens above it.
    if (p.Y + Height() + hauteur > travail.Bottom) y = p.Y - hauteur;
  }
  fenetre->SetBounds(x, y, largeur, hauteur);
  fenetre->Show();
  // Showing the window may change its density; it is then scaled and measured again, and the
  // bounds below take the final size.
  if (fenetre->CurrentPPI() != ppi) {
    fenetre->ScaleForPPI(ppi);
    c->LayoutCalendar();
  }
  fenetre->SetBounds(x, y, c->Width(), c->Height());
  c->Zone()->Invalidate();
  TrySetFocus(c->MonthList());
  TDateTime lue;
  if (IsValidText(EditText()) && LireDate(EditText(), lue)) FDateSaisie = lue;
}

void TNVEditDateCalendar::CloseUp(bool AAccept) {
  if (!FDeroule) return;
  // Lowered before the window is hidden, because losing the activation makes the window ask for
  // CloseUp(false), which must find the calendar already closed.
  FDeroule = false;
  if (FPopup) FPopup->Fenetre()->Hide();
  if (OnCloseUp) OnCloseUp(this);
  // The calendar is hidden but still exists, so its date can be read. OnCloseUp has run by now and
  // saw the date from before.
  if (AAccept && FPopup) SetDate(FPopup->Date());
  // Without a window handle no message is posted, and the hidden calendar stays until the next
  // DropDown or the destructor.
  if (HandleAllocated()) PostMessage(Handle(), WM_NV_LIBERER_CALENDRIER, 0, 0);
  TrySetFocus(this);
}

void TNVEditDateCalendar::Cancel() {
  if (OnCancel) OnCancel(this);
  CloseUp(false);
}

void TNVEditDateCalendar::Dispatch(TMessage& AMessage) {
  if (AMessage.Msg == WM_NV_LIBERER_CALENDRIER) {
    // The field may have been opened again before the message arrived; the new calendar is then
    // kept.
    if (!FDeroule) FPopup.reset();
    return;
  }
  if (AMessage.Msg == CN_KEYDOWN && FDeroule) {
    // Any key in the field while the calendar is open closes it.
    AMessage.Result = 1;
    Cancel();
    return;
  }
  TComposantAvecInterfaces::Dispatch(AMessage);
}

namespace {
int g_stylesNVCalendar = 0;
}

void RecenserStylesNVCalendar() {
  // Calls are counted so that the hook is registered once, by the first of them.
  if (g_stylesNVCalendar++ > 0) return;
  TStyleManager::RegisterStyleHook(ClasseDe<TNVEditDateCalendar>(), StyleHookClass<TNVEditStyleHook>());
}

void RetirerStylesNVCalendar() {
  // The hook goes with the last matching call: after two registrations the first removal only
  // lowers the count to 1. A call at 0 does nothing, so the count cannot become negative.
  if (g_stylesNVCalendar == 0 || --g_stylesNVCalendar > 0) return;
  TStyleManager::UnRegisterStyleHook(ClasseDe<TNVEditDateCalendar>(), StyleHookClass<TNVEditStyleHook>());
}
