// The named templates from which the user assignments of a new data server
// can be prepared, unique by name.
#pragma once

#include <cstdint>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/tables/XiCSType.h"

struct TypeModeleServeurDonnees {
  NV_FIELDS(TypeModeleServeurDonnees,
    (Ident, uint32_t),
    (NomModeleServeurDonnees, String))
};

class TXiModeleServeurDonnees_Base : public TXiCSType<TypeModeleServeurDonnees> {
  NV_CLASSE(TXiModeleServeurDonnees_Base, TXiCSType<TypeModeleServeurDonnees>);

 public:
  void ApresConstruction() override;

 protected:
  TIndex* FIndexNom = nullptr;
};

class TXiModeleServeurDonnees : public TXiModeleServeurDonnees_Base {
  NV_CLASSE(TXiModeleServeurDonnees, TXiModeleServeurDonnees_Base);
};
