/*
 * Takes its answers from the acting user and refuses when there is none; both password questions
 * ignore the target user and the value, so a user gets no exception for his own password.
 */
#include "userbase/rights/DroitGestionSecuriteUTIAdministratifTS.h"

#include "userbase/rights/QuiUTI.h"

bool TDroitGestionSecuriteUTIAdministratifTS::EstAdminBasePotentiel() { return FQui && FQui->EstAdminBasePotentiel(); }

bool TDroitGestionSecuriteUTIAdministratifTS::PeutModifierMotDePasse1(uint32_t, uint32_t) {
  return FQui && FQui->EstSuperAdministrateur();
}

bool TDroitGestionSecuriteUTIAdministratifTS::PeutModifierMotDePasse2(uint32_t, uint32_t) {
  return FQui && FQui->EstSuperAdministrateur();
}
