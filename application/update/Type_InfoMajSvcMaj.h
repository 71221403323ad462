// What a program tells the update service about itself (the answer of
// IServiceClientSvcMaj.GetInfoMaj).
#pragma once

#include <cstdint>

#include "application/update/Type_ParamClientSvcMaj.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

// A version in the byte form of TypeVersion.
using TypeVersionV1 = TBytes;

struct TypeInfoMajSvcMaj {
  NV_FIELDS(TypeInfoMajSvcMaj,
            (IdProcessus, uint32_t),
            (NomProduit, String),
            (NomComposant, String),
            (PaysDistrib, String),
            (NomCommercial, String),
            (NomExecutable, String),
            (LigneDeCommande, String),
            (CheminDemarrage, String),
            (NomServiceNT, String),
            (Version, TBytes),
            (OptionsMaj, TypeOptionsSvcMaj),
            (HeureMaj, int32_t))
};

// The scheduled-update notices: about two hours, about five minutes before.
NV_ENUM(TypeNatureDelaiAvantMaj, ndmDelaiLong, ndmDelaiCourt);
