// Who created a user group: an administrator, or the product for one of its
// predefined categories (at most one group per category).
#pragma once

#include "platform/core/TypeInfo.h"

NV_ENUM(TypeOrigineCreationGroupeUtilisateur, OCGU_Utilisateur, OCGU_Admin, OCGU_CPE, OCGU_Surveillant,
        OCGU_Conseiller, OCGU_Encadrement, OCGU_Infirmerie, OCGU_Medecin, OCGU_ConseildeClasse, OCGU_Mairie);
