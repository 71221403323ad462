// The product's table of business rights: the administrative table, with
// 0x2000006 of kind 0 and 0x2000001 to 0x2000009 otherwise of kind 1.
#pragma once

#include "userbase/rights/DroitAdministrationMetier.h"

class TDroitsAdministrationMetierAdministratifTS : public TDroitsAdministrationMetierAdministratif {
  NV_CLASSE(TDroitsAdministrationMetierAdministratifTS, TDroitsAdministrationMetierAdministratif);

 public:
  using TDroitsAdministrationMetierAdministratif::TDroitsAdministrationMetierAdministratif;

 protected:
  int32_t GenreDroit(uint32_t ACodeDroit) override;
};
