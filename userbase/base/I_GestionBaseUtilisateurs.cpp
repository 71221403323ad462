/*
 * Each helper asks the given base for one service, chosen by its interface type. Callers need only
 * the forward declarations of the header, since the full interface definitions are included here.
 * Nothing is cached, so each call queries the base again, and ABase must not be null because it is
 * dereferenced directly.
 */
#include "userbase/base/I_GestionBaseUtilisateurs.h"

#include "database/bases/BaseXi.h"
#include "userbase/services/I_ServiceAffectationUtilisateur.h"
#include "userbase/services/I_ServiceGroupeUtilisateurs.h"
#include "userbase/services/I_ServiceServeurDonnees.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"
#include "userbase/services/I_ServiceUtilisateur.h"

RefPtr<IServiceServeurDonnees> ServiceServeurDonnees(TBaseXi* ABase) {
  return ABase->GetService<IServiceServeurDonnees>();
}

RefPtr<IServiceServeurSecondaire> ServiceServeurSecondaire(TBaseXi* ABase) {
  return ABase->GetService<IServiceServeurSecondaire>();
}

RefPtr<IServiceUtilisateur> ServiceUtilisateur(TBaseXi* ABase) { return ABase->GetService<IServiceUtilisateur>(); }

RefPtr<IServiceGroupeUtilisateurs> ServiceGroupeUtilisateurs(TBaseXi* ABase) {
  return ABase->GetService<IServiceGroupeUtilisateurs>();
}

RefPtr<IServiceAffectationUtilisateur> ServiceAffectationUtilisateur(TBaseXi* ABase) {
  return ABase->GetService<IServiceAffectationUtilisateur>();
}
