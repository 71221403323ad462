// The towns a user's postal address points to, unique by name.
#pragma once

#include <cstdint>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/tables/XiCSType.h"

struct TypeVilleBU {
  NV_FIELDS(TypeVilleBU,
    (Ident, uint32_t),
    (Nom, String))
};

class TXiVilleBU_Base : public TXiCSType<TypeVilleBU> {
  NV_CLASSE(TXiVilleBU_Base, TXiCSType<TypeVilleBU>);

 public:
  void ApresConstruction() override;
  // The article of that name; 0 when none.
  uint32_t ChercherParNom(const String& ANom);

 protected:
  TIndex* FIndexNom = nullptr;
};

class TXiVilleBU : public TXiVilleBU_Base {
  NV_CLASSE(TXiVilleBU, TXiVilleBU_Base);
};
