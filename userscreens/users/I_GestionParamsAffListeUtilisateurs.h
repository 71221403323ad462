// How the users list reads and changes its family settings: the family of the
// cumul, the family shown and whether the cumul is on. The list speaks in
// article numbers of the families table of the loaded base; the holder keeps
// the families by ident, which survives a reload of the base.
#pragma once

#include <cstdint>

#include "platform/core/Interface.h"

struct IGestionParamsAffListeUtilisateurs : IInterface {
  NV_IID("{6F2E8B14-3C57-4A9D-8E21-B7D04C95A3F6}", IInterface);
  // 0 when none is set, when no article has the ident, or without a base.
  virtual uint32_t GetFamilleCumul() = 0;
  // 0 (or an article that does not exist) sets none.
  virtual void SetFamilleCumul(uint32_t ANumeroFamille) = 0;
  virtual uint32_t GetFamilleCourante() = 0;
  virtual void SetFamilleCourante(uint32_t ANumeroFamille) = 0;
  virtual bool GetAvecCumul() = 0;
  virtual void SetAvecCumul(bool AAvecCumul) = 0;
};
