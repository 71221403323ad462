// The month calendar: a month list and a year field above a grid of six
// weeks. The grid is an HTML table built for the month (each day cell's id
// its whole day number) and painted by the calendar's own HTML document in
// a drawing zone; hovering and clicks are found by hit-testing the cells.
// Days may be forbidden (outside the bounds, on forbidden week days, or one
// by one) and marked by an optional personalisation object.
#pragma once

#include <memory>

#include "controls/dates/I_PersonnalisationCalendrier.h"
#include "controls/edits/NVNumericEdit.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/zones/NVDrawingZone.h"
#include "foundation/containers/GenericsEnsemble.h"

class THtmlDocument;
class TNVCustomMonthCalendar;

// The month list inside the calendar.
class TComboCalendar : public TNVComboBox {
  NV_OBJET(TComboCalendar, TNVComboBox);

 public:
  using TNVComboBox::TNVComboBox;
  forms::TWinControl* FDateEdit = nullptr;
  TNVCustomMonthCalendar* FCalendar = nullptr;
  // Inside a date field's calendar: Tab goes to the year field, Enter and
  // Escape close the calendar (Enter taking its date).
  void Dispatch(forms::TMessage& AMessage) override;
};

// The year field inside the calendar: whole numbers.
class TSpinEditCalendar : public TNVSpinEdit {
  NV_OBJET(TSpinEditCalendar, TNVSpinEdit);

 public:
  explicit TSpinEditCalendar(TComponent* AOwner);
  // Zeroed storage: the spin edit lays out its parts from its first
  // SetBounds, before it has made them (its part pointers are read unset).
  static void* operator new(size_t ATaille);
  static void operator delete(void* AMemoire) { ::operator delete(AMemoire); }
  // Inside a date field's calendar: Enter and Escape close the calendar
  // (Enter taking its date); Tab goes back to the month list by the tab order.
  void EditKeyDown(uint16_t AKey) override;
  forms::TWinControl* FDateEdit = nullptr;
  TNVCustomMonthCalendar* FCalendar = nullptr;
};

// The first and last years a typed year may take.
inline constexpr int kAnneeCalendrierMin = 1761;
inline constexpr int kAnneeCalendrierMax = 9999;

class TNVCustomMonthCalendar : public forms::TComposantAvecInterfaces<TNVSkinPanel, IGestionCalendrier> {
  NV_OBJET(TNVCustomMonthCalendar, TNVSkinPanel);

 public:
  // The control's parent, not the interfaces' own Parent type.
  using forms::TControl::Parent;

 public:
  explicit TNVCustomMonthCalendar(TComponent* AOwner);
  ~TNVCustomMonthCalendar() override;

  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime ADate);
  TDateTime DateMin() const { return FDateMin; }
  TDateTime DateMax() const { return FDateMax; }
  void SetDateMin(TDateTime ADate) override;
  void SetDateMax(TDateTime ADate) override;
  // The bounds from the smaller and larger whole days, the date brought between them.
  void SetRange(TDateTime A, TDateTime B, TDateTime ADate);
  bool TodayDefault() const { return FTodayDefault; }
  void SetTodayDefault(bool AValeur);
  TbsDaysOfWeek FirstDayOfWeek() const { return FFirstDayOfWeek; }
  void SetFirstDayOfWeek(TbsDaysOfWeek AValeur);
  TypeModeAffichageMois ModeAffichageMois() const { return FModeAffichageMois; }
  void SetModeAffichageMois(TypeModeAffichageMois AValeur) override;
  TbsDaysOfWeeks JoursInterdits() const { return FJoursInterdits; }
  void SetJoursInterdits(TbsDaysOfWeeks AValeur);
  void SetPersonnalisationCalendrier(IPersonnalisationCalendrier* AValeur);

  bool AjouterDateInterdite(TDateTime ADate) override;
  bool AjouterDatesInterditesEntre(TDateTime ADebut, TDateTime AFin) override;
  void AjouterDatesInterdites(const std::vector<TDateTime>& ADates) override;
  IGestionCalendrier* AjouterJourInterdit(int AJour) override;
  const TypeEnsemble<double>& DatesInterdites() const { return FDatesInterdites; }

  bool IsForbiddenDate(TDateTime ADate) const;
  // The day number (of the month) of the grid's first cell.
  int FirstCellIndex() const;
  // The whole day shown in cell 0..41.
  int JourDeCellule(int ACellule) const;
  String BuildMonthHtml() const;
  void LayoutCalendar();
  void RefreshMonth();
  bool RebuildMonthList();

  TComboCalendar* MonthList() const { return FMonthList; }
  TSpinEditCalendar* YearEdit() const { return FYearEdit; }
  TNVDrawingZone* Zone() const { return FZone; }
  THtmlDocument* Document() const { return FDocument.get(); }
  const std::vector<TDateTime>& Mois() const { return FMois; }
  // The cell's zone (zone coordinates) of a whole day, after a painting; empty when not shown.
  forms::TRect RectangleDuJour(int AJourEntier);

  double FRatioLargeur = 1.5;
  bool FBordureTousJours = false;
  bool FGriserPasse = false;
  TNotifyEvent OnNumberClick;

 protected:
  void CreateWnd() override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  void DessinerZone(TNVDrawingZone* ASender, forms::TCanvas& ACnvs, TDrawContexts AContexts);
  void SourisDeplacee(TObject* ASender, forms::TShiftState AShift, int X, int Y);
  void SourisRelachee(TObject* ASender, forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y);
  void MoisChoisi(TObject* ASender);
  void AnneeSaisie(TObject* ASender);
  // The whole day of the cell under a zone point; false outside the cells.
  bool JourSous(int X, int Y, int& AJour, forms::TRect& ACellule);
  int HauteurEntete() const;

  bool FTodayDefault = true;
  TDateTime FDate;
  TbsDaysOfWeek FFirstDayOfWeek = Mon;
  TComboCalendar* FMonthList;
  TSpinEditCalendar* FYearEdit;
  std::unique_ptr<THtmlDocument> FDocument;
  TNVDrawingZone* FZone;
  TbsDaysOfWeeks FJoursInterdits;
  TDateTime FDateMin;
  TDateTime FDateMax;
  TypeEnsemble<double> FDatesInterdites;
  TDatesMarquees FDatesMarquees;
  std::vector<TDateTime> FMois;
  TypeModeAffichageMois FModeAffichageMois = MAM_AnneeCivile;
  RefPtr<IPersonnalisationCalendrier> FPersonnalisation;
  bool FFenetreCreee = false;
  bool FChangementAnnee = false;
};

class TNVMonthCalendar : public TNVCustomMonthCalendar {
  NV_OBJET(TNVMonthCalendar, TNVCustomMonthCalendar);

 public:
  using TNVCustomMonthCalendar::TNVCustomMonthCalendar;
};

// The calendar's defaults: 31 December 1900 and 28 December 2099.
TDateTime DateMinCalendrierParDefaut();
TDateTime DateMaxCalendrierParDefaut();
