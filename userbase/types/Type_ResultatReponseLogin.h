// What a client asks about a login token, and the controller's answer to a
// login. The ordinals cross the wire; the unused ordinals of the answer (7 to
// 9 and 12) keep their places under names of their own.
#pragma once

#include "platform/core/TypeInfo.h"

NV_ENUM(TypeDemandeJeton, DJ_Oui, DJ_Non, DJ_Forcee);

NV_ENUM(TypeResultatReponseLogin, RRL_LoginOk, RRL_LoginInconnu, RRL_MotDePasseIncorrect, RRL_DroitsInsuffisants,
        RRL_GroupeInconnu, RRL_DemandeIncompatibleAvecGroupe, RRL_LimiteAtteinte, RRL_Inutilise7, RRL_Inutilise8,
        RRL_Inutilise9, RRL_ConnexionRefusee, RRL_GenreClientNonAutorise, RRL_Inutilise12, RRL_ErreurCas,
        RRL_UtilisateurNonRapproche, RRL_TokenAuthExpire, RRL_ClientEnAvance, RRL_AnnulationUtilisateur,
        RRL_UtilisateurDesactive);
static_assert(RRL_ConnexionRefusee == 10 && RRL_ErreurCas == 13 && RRL_UtilisateurDesactive == 18);
