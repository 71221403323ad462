// What a screen may ask of a calendar or a date field (forbidden days and
// bounds), and the optional object that marks days of a calendar's grid.
#pragma once

#include <map>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/Interface.h"
#include "platform/core/TypeInfo.h"
#include "platform/forms/Graphics.h"

NV_ENUM(TbsDaysOfWeek, Sun, Mon, Tue, Wed, Thu, Fri, Sat);
using TbsDaysOfWeeks = TSet<TbsDaysOfWeek>;
NV_ENUM(TypeModeAffichageMois, MAM_AnneeCivile, MAM_TousEntreMinEtMax);

struct TypeStyleDateMarquees {
  forms::TFontStyles FontStyles;
  forms::TColor FontCouleur = forms::clNone;
  forms::TColor CouleurBordure = forms::clNone;
  uint16_t LargeurBordure = 0;
};
// Marked days by whole day number.
using TDatesMarquees = std::map<int, TypeStyleDateMarquees>;

struct IGestionCalendrier : IInterface {
  NV_IID("{8ED1C7BE-EA83-47CD-B60F-952B7C235967}", IInterface);
  // True when the day was not forbidden yet.
  virtual bool AjouterDateInterdite(TDateTime ADate) = 0;
  // Every day from the whole day of ADebut to AFin; the result of the last addition.
  virtual bool AjouterDatesInterditesEntre(TDateTime ADebut, TDateTime AFin) = 0;
  virtual void AjouterDatesInterdites(const std::vector<TDateTime>& ADates) = 0;
  virtual void SetDateMin(TDateTime ADate) = 0;
  virtual void SetDateMax(TDateTime ADate) = 0;
  virtual void SetModeAffichageMois(TypeModeAffichageMois AMode) = 0;
  // Values above 7 are ignored; answers the same object, for chaining.
  virtual IGestionCalendrier* AjouterJourInterdit(int AJour) = 0;
};

struct IPersonnalisationCalendrier : IInterface {
  NV_IID("{1FA92DA2-BDFF-4448-9CE2-A1A3DE819E3C}", IInterface);
  virtual void Initialiser(IGestionCalendrier* AGestion) = 0;
  virtual void MarquerDates(TDateTime ADebut, TDateTime AFin, TDatesMarquees& ADates,
                            const TypeStyleDateMarquees& AStyleDefaut) = 0;
  virtual void LireOptions(double& ARatioLargeur, bool& ABordureTousJours, bool& AGriserPasse) = 0;
};
