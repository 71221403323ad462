// The composition rules a password must follow (mandatory kinds of character,
// a login that must differ), what happens to a password older than the
// maximum age, and why a user is asked for a new password.
#pragma once

#include "platform/core/TypeInfo.h"
#include "userbase/types/MethodesEnsembles.h"

NV_ENUM(TypeOptionGenerationMotDePasse, OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre,
        OGMDP_AvecAuMoinsUnCaractereSpecial, OGMDP_AvecMelangeMinusculeMajuscule,
        OGMDP_AvecControleIdentifiantDifferent);
NV_SET(TypeOptionsGenerationMotDePasse, TypeOptionGenerationMotDePasse);

// The set as a Cardinal and back, bits 0 to 4 kept.
using TMethodesOptionsGenerationMotDePasse = TMethodesSetOf<TypeOptionsGenerationMotDePasse>;

NV_ENUM(TypePolitiqueChangementMotDePassePerime, PCMPP_Aucune, PCMMP_SignalerSeulement, PCMMP_ForcerChangement);

NV_ENUM(TypeRaisonPersonnalisationMotDePasse, RPMDP_MdpInitial, RPMDP_ForcerPersonnalisation, RPMDP_Expiration);
