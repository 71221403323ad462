/*
 * Decides rights over servers and groups by combining the acting user's number with the tables of
 * the current base. EstAdministrateurServeur is the central test: the group and secondary-server
 * questions both go through it. A missing base or acting user gives a refusal.
 */
#include "userbase/rights/DroitGestionServeur.h"

#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

bool TDroitGestionServeurAdministratifTS::EstAdminBasePotentiel() {
  return FGestionBase->GetBase() && FQui && FQui->EstAdminBasePotentiel();
}

bool TDroitGestionServeurAdministratifTS::EstAdministrateurServeur(uint32_t ANumeroServeurDonnees) {
  TBaseXiUTI* base = FGestionBase->GetBase();
  if (!base || !FQui) return false;
  const uint32_t numero = FQui->GetNumeroUtilisateur();
  if (numero == 0) return false;
  // Settled before the assignments are read, so a super-administrator needs none on this server.
  if (base->Utilisateurs()->EstSuperAdministrateur(numero)) return true;
  return base->Affectations()->EstAdministrateurServeur(numero, ANumeroServeurDonnees);
}

bool TDroitGestionServeurAdministratifTS::PeutAffecterGroupe(uint32_t ANumeroServeurDonnees, uint32_t ANumeroGroupe) {
  if (!EstAdministrateurServeur(ANumeroServeurDonnees)) return false;
  // The test above has already refused a missing base or acting user, so neither is checked again
  // here.
  TBaseXiUTI* base = FGestionBase->GetBase();
  if (!base->Groupes()->EstGroupeAdministration(ANumeroGroupe)) return true;
  const uint32_t numero = FQui->GetNumeroUtilisateur();
  if (base->Utilisateurs()->GetFonctions(numero).Contains(FU_SuperAdministrateur)) return true;
  // An administrator whose group on server 3 is 7 may hand out administration group 7 there, but
  // not administration group 8.
  return base->Affectations()->GroupeDeUtilisateur(numero, ANumeroServeurDonnees) == ANumeroGroupe;
}

bool TDroitGestionServeurAdministratifTS::EstAdministrateurServeurSecondaire(uint32_t ANumeroServeurSecondaire) {
  TBaseXiUTI* base = FGestionBase->GetBase();
  if (!base) return false;
  TypeServeurSecondaire secondaire;
  // A secondary server has no administrators of its own: its record leads to the data server whose
  // administrators answer for it, and an unknown number is refused.
  if (!base->ServeursSecondaires()->TryGetArticle(ANumeroServeurSecondaire, secondaire)) return false;
  return EstAdministrateurServeur(secondaire.NumeroServeurDonnees);
}
