/*
 * Answers who the acting user is by asking FQui, and answers no when it is null; the
 * base-administration test is left to the derived class.
 */
#include "userbase/rights/DroitGestionSecuriteUTI.h"

#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/rights/QuiUTI.h"

bool TDroitGestionSecuriteUTIAdministratif::EstUtilisateurCourant(uint32_t ANumeroUtilisateur) {
  // Zero is refused first because an acting user without a base also has number 0 and would match.
  return ANumeroUtilisateur != 0 && FQui && FQui->GetNumeroUtilisateur() == ANumeroUtilisateur;
}

bool TDroitGestionSecuriteUTIAdministratif::EstUtilisateurCourantOuAdminBase(uint32_t ANumeroUtilisateur) {
  return EstUtilisateurCourant(ANumeroUtilisateur) || EstAdminBasePotentiel();
}

bool TDroitGestionSecuriteUTIAdministratif::EstSuperAdministrateur() {
  return FQui && FQui->EstSuperAdministrateur();
}
