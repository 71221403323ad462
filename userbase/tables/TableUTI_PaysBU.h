// The countries a user's postal address points to: a unique name, a unique
// nationality, and a code that may repeat.
#pragma once

#include <cstdint>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/tables/XiCSType.h"

struct TypePaysBU {
  NV_FIELDS(TypePaysBU,
    (Ident, uint32_t),
    (Code, String),
    (Nom, String),
    (Nationalite, String))
};

class TXiPaysBU_Base : public TXiCSType<TypePaysBU> {
  NV_CLASSE(TXiPaysBU_Base, TXiCSType<TypePaysBU>);

 public:
  void ApresConstruction() override;
  // The country of that name, of that nationality; 0 when none.
  uint32_t ChercherParNom(const String& ANom);
  uint32_t ChercherParNationalite(const String& ANationalite);

 protected:
  TIndex* FIndexNom = nullptr;
  TIndex* FIndexNationalite = nullptr;
};

class TXiPaysBU : public TXiPaysBU_Base {
  NV_CLASSE(TXiPaysBU, TXiPaysBU_Base);
};
