// The right to administer users: its presence in a session is the right.
#pragma once

#include "userbase/sessions/Droit.h"

struct IDroitAdministrationUtilisateurs : IInterface {
  NV_IID("{E6182D1D-EEFD-4B87-AD64-FC0EB802E07D}", IInterface);
};

class TDroitAdministrationUtilisateurs : public TAvecInterfaces<TDroit, IDroitAdministrationUtilisateurs> {
  NV_CLASSE(TDroitAdministrationUtilisateurs, TDroit);

 public:
  TDroitAdministrationUtilisateurs() = default;
};
