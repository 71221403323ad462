// A login handler of the console: it logs the console in to the controller
// from a login information object of the kind it serves, logs it in again
// with the remembered token, and logs it out; it announces each outcome
// through the events of EvenementsLogin.h.
#pragma once

#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "userbase/login/InfosLogin.h"
#include "userbase/secrets/Type_SecurisationCompte.h"
#include "userbase/types/Type_ResultatReponseLogin.h"

class TGestionnaireInvocateursMultiples;

struct IGestionnaireLoginClient : IInterface {
  NV_IID("{2D2373D2-5E99-4A02-890D-3FAA6D95C494}", IInterface);
  // The fan-out through which the handler raises its events (not owned).
  virtual void SetGestionnaireInvocateurs(TGestionnaireInvocateursMultiples* AGestionnaire) = 0;
  // Copies the record into the handler.
  virtual void SetIdentifiantsSourceConnexion(const TypeIdentifiantsSourceConnexion& AIdentifiants) = 0;
  // A first login. Raises when the controller refuses new attempts for a
  // while, on a remote or peer failure (no event then); a wrong login or
  // password answers RRL_MotDePasseIncorrect, the event raised.
  virtual TypeResultatReponseLogin SeLoguer(const RefPtr<IInfosLogin>& AInfosLogin) = 0;
  // Logs in again from the last login information and its remembered token
  // (the flag is not used by the controller's handler).
  virtual TypeResultatReponseLogin SeReloguer(bool AForcer) = 0;
  // Logs the current session out; never fails.
  virtual void SeDeloguer() = 0;
  // Hands the remembered login of a service to the controller.
  virtual void MemoriserInfosLoginService(const String& AIdentService, const TypeLoginChiffre& ALogin,
                                          const TypeMotDePasseChiffre& AEmpreinteNumerique) = 0;
};
