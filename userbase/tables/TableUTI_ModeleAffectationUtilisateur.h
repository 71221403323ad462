// The assignments of a data-server template: which user belongs to which
// group, one group per user and template. The template, the group and the
// user must exist.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_ModeleServeurDonnees.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/tables/XiCSType.h"

struct TypeModeleAffectationUtilisateur {
  NV_FIELDS(TypeModeleAffectationUtilisateur,
    (Ident, uint32_t),
    (NumeroModeleServeurDonnees, uint32_t),
    (NumeroGroupeUtilisateurs, uint32_t),
    (NumeroUtilisateur, uint32_t),
    (Synchronise, bool))
};

class TXiModeleAffectationUtilisateur_Base : public TXiCSType<TypeModeleAffectationUtilisateur> {
  NV_CLASSE(TXiModeleAffectationUtilisateur_Base, TXiCSType<TypeModeleAffectationUtilisateur>);

 public:
  TXiModeleAffectationUtilisateur_Base(TXiGroupeUtilisateurs* AGroupes, TXiModeleServeurDonnees* AModeles,
                                       TXiUtilisateur* AUtilisateurs)
      : FGroupes(AGroupes), FModeles(AModeles), FUtilisateurs(AUtilisateurs) {}
  void ApresConstruction() override;
  void DeclarerReferencesTable() override;

  // The template's assignment articles.
  std::vector<uint32_t> ListerAffectationsModele(uint32_t ANumeroModele);
  // The distinct groups of the template's assignments, ascending.
  std::vector<uint32_t> GroupesDuModele(uint32_t ANumeroModele);
  // The distinct users the template places in the group, ascending.
  std::vector<uint32_t> UtilisateursDuGroupeDansModele(uint32_t ANumeroModele, uint32_t ANumeroGroupe);

 protected:
  TXiGroupeUtilisateurs* FGroupes;
  TXiModeleServeurDonnees* FModeles;
  TXiUtilisateur* FUtilisateurs;
  TIndex* FIndexModeleUtilisateur = nullptr;
  TIndex* FIndexGroupe = nullptr;
  TIndex* FIndexUtilisateur = nullptr;
};

class TXiModeleAffectationUtilisateur : public TXiModeleAffectationUtilisateur_Base {
  NV_CLASSE(TXiModeleAffectationUtilisateur, TXiModeleAffectationUtilisateur_Base);

 public:
  using TXiModeleAffectationUtilisateur_Base::TXiModeleAffectationUtilisateur_Base;
};
