// The events of the console's login to the controller, raised through the
// fan-out of the login manager (TGestionnaireInvocateursMultiples).
//
// The fan-out keys its invokers by signature, so each event is a record of
// its parameters and its subscribers are methods taking that record by
// reference.
#pragma once

#include <cstdint>

#include "platform/core/Delegate.h"
#include "platform/core/Strings.h"
#include "userbase/types/Type_ResultatReponseLogin.h"
#include "userbase/types/Type_StatutConnexion.h"

// The outcome of one login. The user kind, user number, obtained status and
// downgrade flag carry meaning only when AResultat is RRL_LoginOk (they are
// 0, 0, NonAutorise and false otherwise).
struct TypeReponseLoginClient {
  uint8_t AGenreUtilisateur = 0;
  uint32_t AIdentUtilisateur = 0;
  bool ARelogin = false;
  TypeStatutConnexion AStatutDemande = NonAutorise;
  TypeStatutConnexion AStatutObtenu = NonAutorise;
  bool ARetrogradeEnConsult = false;
  TypeResultatReponseLogin AResultat = RRL_MotDePasseIncorrect;
  String AMessage;
};

// The console has logged out.
struct TypeAnnulationLoginClient {};

using TEvenementReponseLoginClient = TDelegate<void(TypeReponseLoginClient&)>;
using TEvenementAnnulationLoginClient = TDelegate<void(TypeAnnulationLoginClient&)>;
