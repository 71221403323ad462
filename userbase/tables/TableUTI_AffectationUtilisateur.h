// The assignments: which user belongs to which group on which data server,
// one group per user and data server. The supervisor needs none: it is in
// the administration group and an administrator of every data server.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/tables/XiCSType.h"

struct TypeAffectationUtilisateur {
  NV_FIELDS(TypeAffectationUtilisateur,
    (Ident, uint32_t),
    (NumeroServeurDonnees, uint32_t),
    (NumeroGroupeUtilisateurs, uint32_t),
    (NumeroUtilisateur, uint32_t),
    (Synchronise, bool))
};

class TXiAffectationUtilisateur_Base : public TXiCSType<TypeAffectationUtilisateur> {
  NV_CLASSE(TXiAffectationUtilisateur_Base, TXiCSType<TypeAffectationUtilisateur>);

 public:
  TXiAffectationUtilisateur_Base(TXiGroupeUtilisateurs* AGroupes, TXiServeurDonnees* AServeursDonnees,
                                 TXiUtilisateur* AUtilisateurs)
      : FGroupes(AGroupes), FServeursDonnees(AServeursDonnees), FUtilisateurs(AUtilisateurs) {}
  void ApresConstruction() override;
  void DeclarerReferencesTable() override;
  // Synchronised.
  TypeAffectationUtilisateur ArticleVide() const override;

 protected:
  TXiGroupeUtilisateurs* FGroupes;
  TXiServeurDonnees* FServeursDonnees;
  TXiUtilisateur* FUtilisateurs;
  TIndex* FIndexServeurUtilisateur = nullptr;
  TIndex* FIndexGroupe = nullptr;
  TIndex* FIndexUtilisateur = nullptr;
};

class TXiAffectationUtilisateur : public TXiAffectationUtilisateur_Base {
  NV_CLASSE(TXiAffectationUtilisateur, TXiAffectationUtilisateur_Base);

 public:
  using TXiAffectationUtilisateur_Base::TXiAffectationUtilisateur_Base;

  // The user's assignment on the data server; 0 when none.
  uint32_t NumeroAffectation(uint32_t ANumeroServeurDonnees, uint32_t ANumeroUtilisateur);
  // The same (numbers the other way round), the assignment copied.
  uint32_t LireAffectation(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonnees,
                           TypeAffectationUtilisateur& AAffectation);
  std::vector<uint32_t> NumerosAffectationsDuGroupe(uint32_t ANumeroGroupe);
  // The users of the group on the data server, in the group index's order.
  std::vector<uint32_t> UtilisateursDuGroupeSurServeur(uint32_t ANumeroGroupe, uint32_t ANumeroServeurDonnees);
  // The administration group for the supervisor; otherwise the group of the
  // user's assignment on the data server, 0 when none.
  uint32_t GroupeDeUtilisateur(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonnees);
  bool GroupeInutilise(uint32_t ANumeroGroupe);
  // The supervisor, or a user assigned on the data server to a group of authorisation `GA_Admin`.
  bool EstAdministrateurServeur(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonnees);
  // False for a number that is not a user; true for the supervisor, or a
  // user with at least one assignment.
  bool UtilisateurAffecte(uint32_t ANumeroUtilisateur);
};
