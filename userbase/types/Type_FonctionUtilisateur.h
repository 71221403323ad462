// The functions a user holds in the user base (a set of one byte).
#pragma once

#include "platform/core/TypeInfo.h"

NV_ENUM(TypeFonctionUtilisateur, FU_UtilisateurBase, FU_AdministrateurReseau, FU_AdminBasePotentiel, FU_Enseignant,
        FU_Directeur, FU_Supprime, FU_SuperAdministrateur, FU_SPRHistorique);
NV_SET(TypeFonctionsUtilisateur, TypeFonctionUtilisateur);
