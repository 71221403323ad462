// The sub-families of a family: unique by GUID, and by name within their family.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Guid.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userbase/tables/XiCSType.h"

struct TypeSousFamilleBU {
  NV_FIELDS(TypeSousFamilleBU,
    (Ident, uint32_t),
    (GUID, ::GUID),
    (Nom, String),
    (NumeroFamille, uint32_t))
};

class TXiSousFamilleBU_Base : public TXiCSType<TypeSousFamilleBU> {
  NV_CLASSE(TXiSousFamilleBU_Base, TXiCSType<TypeSousFamilleBU>);

 public:
  explicit TXiSousFamilleBU_Base(TXiFamilleBU* AFamilles) : FFamilles(AFamilles) {}
  void ApresConstruction() override;
  void DeclarerReferencesTable() override;

  // The family's sub-families, in name order.
  std::vector<uint32_t> ListerSousFamilles(uint32_t ANumeroFamille);
  // The index (family, name), which orders sub-families for display.
  TIndex* IndexFamilleNom() const { return FIndexFamilleNom; }
  TXiFamilleBU* Familles() const { return FFamilles; }

 protected:
  TXiFamilleBU* FFamilles;
  TIndex* FIndexFamilleNom = nullptr;
  TIndex* FIndexGUID = nullptr;
};

class TXiSousFamilleBU : public TXiSousFamilleBU_Base {
  NV_CLASSE(TXiSousFamilleBU, TXiSousFamilleBU_Base);

 public:
  using TXiSousFamilleBU_Base::TXiSousFamilleBU_Base;
};
