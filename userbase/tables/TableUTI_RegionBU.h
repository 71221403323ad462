// The regions (states, provinces) a user's postal address points to, unique by name.
#pragma once

#include <cstdint>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/tables/XiCSType.h"

struct TypeRegionBU {
  NV_FIELDS(TypeRegionBU,
    (Ident, uint32_t),
    (Nom, String))
};

class TXiRegionBU_Base : public TXiCSType<TypeRegionBU> {
  NV_CLASSE(TXiRegionBU_Base, TXiCSType<TypeRegionBU>);

 public:
  void ApresConstruction() override;
  // The article of that name; 0 when none.
  uint32_t ChercherParNom(const String& ANom);

 protected:
  TIndex* FIndexNom = nullptr;
};

class TXiRegionBU : public TXiRegionBU_Base {
  NV_CLASSE(TXiRegionBU, TXiRegionBU_Base);
};
