// What the console does with the outcome of a login (what the user is shown
// for each result).
#pragma once

#include "platform/core/Interface.h"
#include "userbase/clientlogin/EvenementsLogin.h"

struct IGestionReponseLogin : IInterface {
  NV_IID("{97E0C9E3-7144-4CEE-B57D-A9F9385F1A19}", IInterface);
  virtual void SurReponseLogin(TypeReponseLoginClient& AReponse) = 0;
};
