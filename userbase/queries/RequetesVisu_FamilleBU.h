// The display queries of families: names of families and sub-families, and
// the names of several sub-families in display order.
#pragma once

#include <cstdint>
#include <span>

#include "database/bases/BaseXi.h"
#include "platform/core/Strings.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/tables/TableUTI_RelationFamilleBU.h"
#include "userbase/tables/TableUTI_SousFamilleBU.h"

class TRequetesVisuFamilleBU : public TRequetesXi {
  NV_CLASSE(TRequetesVisuFamilleBU, TRequetesXi);

 public:
  TRequetesVisuFamilleBU(TXiFamilleBU* AFamilles, TXiSousFamilleBU* ASousFamilles, TXiRelationFamilleBU* ARelations)
      : FFamilles(AFamilles), FSousFamilles(ASousFamilles), FRelations(ARelations) {}

  // Empty for a number that is not one.
  String GetNomFamille(uint32_t ANumero) const;
  String GetNomSousFamille(uint32_t ANumero) const;
  // The names of the sub-families by ascending family number and, within a
  // family, by name, joined with ", "; numbers that are no sub-family are left out.
  String GetNomsSousFamilles(std::span<const uint32_t> ANumeros) const;

  TXiRelationFamilleBU* Relations() const { return FRelations; }

 private:
  TXiFamilleBU* FFamilles;
  TXiSousFamilleBU* FSousFamilles;
  TXiRelationFamilleBU* FRelations;
};
