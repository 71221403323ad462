/*
 * Gives this product's right codes their kinds and leaves the remaining codes to the inherited
 * table.
 */
#include "userbase/rights/DroitAdministrationMetierAdministratifTS.h"

int32_t TDroitsAdministrationMetierAdministratifTS::GenreDroit(uint32_t ACodeDroit) {
  // Tested first because 0x2000006 also lies within the range below, which would make it kind 1.
  if (ACodeDroit == 0x2000006) return 0;
  if (ACodeDroit >= 0x2000001 && ACodeDroit <= 0x2000009) return 1;
  return TDroitsAdministrationMetierAdministratif::GenreDroit(ACodeDroit);
}
