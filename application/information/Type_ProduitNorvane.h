// The maker's products and their sets. The ordinals cross the wire and are
// written in base-file headers: never reorder them.
#pragma once

#include "platform/core/TypeInfo.h"

// PNV_INUTILISE (7) stands for an ordinal that no application of this system uses.
NV_ENUM(TypeProduitNorvane, PNV_NONASSIGNE, PNV_MARVO, PNV_OSTRA, PNV_PELION, PNV_TS, PNV_BASEUTILISATEUR, PNV_CSTEST,
        PNV_INUTILISE, PNV_OUTIL, PNV_CONSOLEHEBTS, PNV_CONSOLEHEBPEL, PNV_PELIONPRIM, PNV_CONSOLEHEBPELPRIM,
        PNV_CONNECTEURSAVBASECLIENT, PNV_ANONYMISATEUR, PNV_INSTALLATEURNV, PNV_CONSOLEHEBOSTRA);

// Four bytes, bit n for ordinal n.
NV_SET(TypeProduitsNorvane, TypeProduitNorvane);
static_assert(sizeof(TypeProduitsNorvane) == 4);
