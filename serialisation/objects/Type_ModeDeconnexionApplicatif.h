// Why a server disconnects a client. Written by its ordinal, one byte: the
// ordinals without a name of their own (3, 8, 9, 11) exist too and are passed
// on unchanged, so every ordinal from 0 to 11 is a value of the type.
#pragma once

#include "platform/core/TypeInfo.h"

NV_ENUM(TypeModeDeconnexionApplicatif,
        MDA_Aucun,                                        // 0: no reason
        MDA_Silencieux,                                   // 1
        MDA_DeconnexionParAdministrateur,                 // 2
        MDA_Reserve3,                                     // 3
        MDA_ArretFonctionServeur,                         // 4
        MDA_AdresseIpInterditeACeTypeDeClient,            // 5
        MDA_AdresseIpBlacklistee,                         // 6
        MDA_DeconnexionParAdministrateurAvantRedemarrage, // 7
        MDA_Reserve8,                                     // 8
        MDA_Reserve9,                                     // 9
        MDA_ServeurNonConnecteAuControleur,               // 10
        MDA_Reserve11);                                   // 11

static_assert(MDA_ArretFonctionServeur == 4 && MDA_DeconnexionParAdministrateurAvantRedemarrage == 7 &&
                  MDA_ServeurNonConnecteAuControleur == 10 && sizeof(TypeModeDeconnexionApplicatif) == 1,
              "the reasons cross the wire by their ordinals, one byte");
