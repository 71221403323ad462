// The query object of the user base: which users may be put into a group on
// a data server.
#pragma once

#include <cstdint>
#include <vector>

#include "database/bases/BaseXi.h"
#include "userbase/tables/TableUTI_AffectationUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_Utilisateur.h"

class TRequetesUtilisateur : public TRequetesXi {
  NV_CLASSE(TRequetesUtilisateur, TRequetesXi);

 public:
  TRequetesUtilisateur(TXiUtilisateur* AUtilisateurs, TXiGroupeUtilisateurs* AGroupes,
                       TXiAffectationUtilisateur* AAffectations, TXiServeurDonnees* AServeursDonnees)
      : FUtilisateurs(AUtilisateurs),
        FGroupes(AGroupes),
        FAffectations(AAffectations),
        FServeursDonnees(AServeursDonnees) {}

  // The users, ascending, that may go into group G on data server S: never
  // the supervisor; for a group of authorisation `GA_Admin` only potential
  // base administrators, for another never a super administrator; and only
  // those not yet assigned on S or already in G. EExceptionArticleInexistant
  // when G is not a group and some user other than the supervisor exists.
  std::vector<uint32_t> UtilisateursAffectables(uint32_t ANumeroServeurDonnees, uint32_t ANumeroGroupe);

  TXiServeurDonnees* ServeursDonnees() const { return FServeursDonnees; }

 private:
  TXiUtilisateur* FUtilisateurs;
  TXiGroupeUtilisateurs* FGroupes;
  TXiAffectationUtilisateur* FAffectations;
  TXiServeurDonnees* FServeursDonnees;
};
