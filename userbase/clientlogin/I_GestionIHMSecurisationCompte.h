// The screen that takes, during a login, the actions the controller asks of
// the user to secure his account (a personalised password, a second-factor
// strategy, a PIN code, a connection source's label). The console has none:
// its controller client logs in without these screens, so nothing implements
// or calls this interface; it is declared for the login handlers that would.
#pragma once

#include "platform/core/Interface.h"
#include "userbase/secrets/Type_SecurisationCompte.h"

struct IGestionIHMSecurisationCompte : IInterface {
  NV_IID("{6C080B15-54F2-4101-9BA0-99F6A2F52C78}", IInterface);
  // Asks the user the actions of `AInfos.Infos.FActions` and writes what he
  // typed or chose into `AInfos.Infos`; false when he gave up.
  virtual bool TraiterSecurisationCompte(TypeInfosIHMSecurisationCompte& AInfos) = 0;
};
