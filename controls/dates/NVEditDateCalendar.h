// The date field of the forms: a masked edit in the locale's order of day,
// month and year whose side button opens the month calendar below it (or
// above, where the screen ends). It keeps a validated date apart from the
// text being typed, refuses dates outside its bounds, on forbidden week
// days or forbidden days, and says why in its information tip; leaving the
// field puts the text back to the validated date.
#pragma once

#include <memory>

#include "controls/dates/NVCalendar.h"
#include "controls/edits/NVComCtrls.h"

NV_RESOURCESTRING(SDateHorsBornes, u"La date doit être comprise entre %s et %s");
NV_RESOURCESTRING(SJourSemaineInterdit, u"Ce jour de la semaine (%s) n'est pas autorisé");
NV_RESOURCESTRING(SDateNonAutorisee, u"Cette date ne fait pas partie des dates autorisées");
NV_RESOURCESTRING(SFormatDateInvalide, u"Ce format de date n'est pas valide");

using TOnDateChanging = TDelegate<void(TObject* Sender, TDateTime AOldDate, TDateTime& ANewDate)>;

// Posted by the field to itself once its calendar closed: the calendar is freed.
inline constexpr UINT WM_NV_LIBERER_CALENDRIER = 0x3400;

class TNVEditDateCalendar;

// The calendar as the borderless pop-up of a date field.
class TNVPopupMonthCalendar : public TNVMonthCalendar {
  NV_OBJET(TNVPopupMonthCalendar, TNVMonthCalendar);

 public:
  explicit TNVPopupMonthCalendar(TNVEditDateCalendar* ADateEdit);
  ~TNVPopupMonthCalendar() override;
  TNVEditDateCalendar* DateEdit() const { return FDateEdit; }
  // The top-most window it is shown in.
  forms::TCustomForm* Fenetre() const { return FFenetre.get(); }
  void Dispatch(forms::TMessage& AMessage) override;

 private:
  TNVEditDateCalendar* FDateEdit;
  std::unique_ptr<forms::TCustomForm> FFenetre;
};

class TNVEditDateCalendar : public forms::TComposantAvecInterfaces<TNVCustomMaskEdit, IGestionCalendrier> {
  NV_OBJET(TNVEditDateCalendar, TNVCustomMaskEdit);

 public:
  // The control's parent, not the interfaces' own Parent type.
  using forms::TControl::Parent;

 public:
  explicit TNVEditDateCalendar(TComponent* AOwner);
  ~TNVEditDateCalendar() override;

  // 0: no date.
  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime ADate);
  void SetDateSilently(TDateTime ADate);
  void ClearDate();
  // The date made acceptable, with the outcome: 0 allowed, 1 out of the
  // bounds, 2 a forbidden week day, 3 a forbidden day.
  TDateTime Coerce(TDateTime ADate, int& AOutcome) const;
  bool IsAllowed(TDateTime ADate) const;
  bool IsValidText(StringView AText) const;
  bool IsEmpty() const;
  // The text read as a date in the field's order; false when it is none.
  bool LireDate(StringView AText, TDateTime& ADate) const;
  // The message of an outcome (0: none), 4 being a text that is no date.
  String MessageIssue(int AOutcome, TDateTime ADate) const;

  TDateTime DateMin() const { return FDateMin; }
  TDateTime DateMax() const { return FDateMax; }
  TDateTime DateSaisie() const { return FDateSaisie; }
  bool TodayDefault() const { return FTodayDefault; }
  void SetTodayDefault(bool AValeur);
  TbsDaysOfWeeks JoursInterdits() const { return FJoursInterdits; }
  void SetJoursInterdits(TbsDaysOfWeeks AValeur) { FJoursInterdits = AValeur; }
  TbsDaysOfWeek FirstDayOfWeek() const { return FFirstDayOfWeek; }
  void SetFirstDayOfWeek(TbsDaysOfWeek AValeur) { FFirstDayOfWeek = AValeur; }
  TypeModeAffichageMois ModeAffichageMois() const { return FModeAffichageMois; }
  const String& DateFormat() const { return FDateFormat; }
  const String& PatternVide() const { return FPatternVide; }

  // IGestionCalendrier
  bool AjouterDateInterdite(TDateTime ADate) override;
  bool AjouterDatesInterditesEntre(TDateTime ADebut, TDateTime AFin) override;
  void AjouterDatesInterdites(const std::vector<TDateTime>& ADates) override;
  void SetDateMin(TDateTime ADate) override;
  void SetDateMax(TDateTime ADate) override;
  void SetModeAffichageMois(TypeModeAffichageMois AMode) override;
  IGestionCalendrier* AjouterJourInterdit(int AJour) override;

  void DropDown();
  void CloseUp(bool AAccept);
  void Cancel();
  bool Deroule() const { return FDeroule; }
  TNVPopupMonthCalendar* Popup() const { return FPopup.get(); }

  TNotifyEvent OnCloseUp;
  TNotifyEvent OnCancel;
  TNotifyEvent OnDateChange;
  TOnDateChanging OnDateChanging;

  void DoButtonDown() override;
  void DoButtonUp() override {}
  void Dispatch(forms::TMessage& AMessage) override;

 private:
  void TexteChange(TObject* ASender);
  void Validation(TObject* ASender, bool& AHandled);
  void JourClique(TObject* ASender);
  String TexteDate(TDateTime ADate) const;
  void MettreTexte(StringView ATexte);

  bool FTodayDefault = false;
  String FPatternVide;
  String FDateFormat;
  std::unique_ptr<TNVPopupMonthCalendar> FPopup;
  TDateTime FDate;
  TbsDaysOfWeek FFirstDayOfWeek = Mon;
  TDateTime FDateSaisie;
  TypeEnsemble<double> FDatesInterdites;
  TypeModeAffichageMois FModeAffichageMois = MAM_AnneeCivile;
  bool FEnChangement = false;
  TbsDaysOfWeeks FJoursInterdits;
  TDateTime FDateMin;
  TDateTime FDateMax;
  bool FDeroule = false;
};

// The date field's defaults: 31 December 1900 and 31 December 2100.
TDateTime DateMinSaisieParDefaut();
TDateTime DateMaxSaisieParDefaut();

// The skinned edit's style hook for the date field (reference counted).
void RecenserStylesNVCalendar();
void RetirerStylesNVCalendar();
