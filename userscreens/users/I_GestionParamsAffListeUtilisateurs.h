// The family settings of the users list, as the list reads and writes them:
// the family that cuts the list into sections (the cumul family), the family
// shown in the families column, and whether the sectioned display is on.
// Families are spoken of by their article numbers in the families table of
// the loaded base (0 = none); the settings keep them by ident.
#pragma once

#include <cstdint>

#include "platform/core/Interface.h"

struct IGestionParamsAffListeUtilisateurs : IInterface {
  NV_IID("{A0467C1B-7F21-4EF5-935F-8050EEF4FE94}", IInterface);
  // 0 when none is stored, when no family has the stored ident, or without a base.
  virtual uint32_t GetFamilleCumul() = 0;
  // 0 (or a number that is no family) stores none.
  virtual void SetFamilleCumul(uint32_t ANumeroFamille) = 0;
  virtual uint32_t GetFamilleCourante() = 0;
  virtual void SetFamilleCourante(uint32_t ANumeroFamille) = 0;
  virtual bool GetAvecCumul() = 0;
  virtual void SetAvecCumul(bool AAvecCumul) = 0;
};
