// The relations that attach one user or one group to a sub-family of a
// family. A relation is unique by its four keys; its family, its sub-family
// and its element (a user or a group, as its genre says) must exist, and the
// sub-family must belong to the relation's family.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_SousFamilleBU.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/tables/Type_GenreFamilleBU.h"
#include "userbase/tables/XiCSType.h"

struct TypeRelationFamilleBU {
  NV_FIELDS(TypeRelationFamilleBU,
    (Ident, uint32_t),
    (GenreElement, TypeGenreFamilleBU),
    (NumeroElement, uint32_t),
    (NumeroFamille, uint32_t),
    (NumeroSousFamille, uint32_t))
};

class TXiRelationFamilleBU_Base : public TXiCSType<TypeRelationFamilleBU> {
  NV_CLASSE(TXiRelationFamilleBU_Base, TXiCSType<TypeRelationFamilleBU>);

 public:
  TXiRelationFamilleBU_Base(TXiFamilleBU* AFamilles, TXiGroupeUtilisateurs* AGroupes,
                            TXiSousFamilleBU* ASousFamilles, TXiUtilisateur* AUtilisateurs)
      : FFamilles(AFamilles), FGroupes(AGroupes), FSousFamilles(ASousFamilles), FUtilisateurs(AUtilisateurs) {}
  void ApresConstruction() override;
  // The family, the sub-family (which must be one of that family) and the
  // element in the table of its genre (the base's associations); none may be 0.
  void DeclarerReferencesTable() override;

  // The relation with exactly these keys; 0 when none.
  uint32_t ChercherRelation(TypeGenreFamilleBU AGenre, uint32_t AElement, uint32_t AFamille, uint32_t ASousFamille);
  std::vector<uint32_t> ListerRelationsFamille(uint32_t ANumeroFamille);
  std::vector<uint32_t> ListerRelationsSousFamille(uint32_t ANumeroSousFamille);
  // The relations of one element within one family.
  std::vector<uint32_t> ListerRelationsElementFamille(TypeGenreFamilleBU AGenre, uint32_t AElement, uint32_t AFamille);
  // The distinct sub-families through which the element is attached within the family, in index order.
  std::vector<uint32_t> ListerSousFamillesElement(TypeGenreFamilleBU AGenre, uint32_t AElement, uint32_t AFamille);

 protected:
  TXiFamilleBU* FFamilles;
  TXiGroupeUtilisateurs* FGroupes;
  TXiSousFamilleBU* FSousFamilles;
  TXiUtilisateur* FUtilisateurs;
  TIndex* FIndexRelation = nullptr;
  TIndex* FIndexFamilleGenre = nullptr;
  TIndex* FIndexSousFamille = nullptr;
};

class TXiRelationFamilleBU : public TXiRelationFamilleBU_Base {
  NV_CLASSE(TXiRelationFamilleBU, TXiRelationFamilleBU_Base);

 public:
  using TXiRelationFamilleBU_Base::TXiRelationFamilleBU_Base;
};
