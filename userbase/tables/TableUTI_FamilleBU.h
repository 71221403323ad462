// The families that classify users and user groups (a department, say):
// unique by GUID and by name, each saying which kinds of element it classifies.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Guid.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/tables/Type_GenreFamilleBU.h"
#include "userbase/tables/XiCSType.h"

struct TypeFamilleBU {
  NV_FIELDS(TypeFamilleBU,
    (Ident, uint32_t),
    (GUID, ::GUID),
    (Nom, String),
    (GenresFamilles, TypeGenresFamillesBU))
};

class TXiFamilleBU_Base : public TXiCSType<TypeFamilleBU> {
  NV_CLASSE(TXiFamilleBU_Base, TXiCSType<TypeFamilleBU>);

 public:
  void ApresConstruction() override;
  // The families classifying that kind of element, in name order.
  std::vector<uint32_t> ListerFamillesDuGenre(TypeGenreFamilleBU AGenre);

 protected:
  TIndex* FIndexGUID = nullptr;
  TIndex* FIndexNom = nullptr;
};

class TXiFamilleBU : public TXiFamilleBU_Base {
  NV_CLASSE(TXiFamilleBU, TXiFamilleBU_Base);
};
