/*
 * Reads the acting user's own record afresh at each question and grants access on its flag alone;
 * neither FMode nor super-administrator status is consulted.
 */
#include "userbase/rights/DroitHebergement.h"

#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

bool TDroitHebergementAdministratif::AccesConsoleHebergement() {
  TBaseXiUTI* base = FGestionBase->GetBase();
  if (!base || !FQui) return false;
  const uint32_t numero = FQui->GetNumeroUtilisateur();
  TypeUtilisateur u;
  return numero && base->Utilisateurs()->TryGetArticle(numero, u) && u.AutorisationAccesConsoleHebergement;
}
