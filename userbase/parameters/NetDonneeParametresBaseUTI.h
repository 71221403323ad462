// The block "PARAMBASE" of a user-base file: the base-parameter sets of the
// user base (the password-entry policy, "PSM"), in a block of version 4.0.1.0.
#pragma once

#include "database/journalling/NetParametresBase.h"

class TNetDonneeParametresBaseUTI : public TNetDonneeParametresBase {
  NV_CLASSE(TNetDonneeParametresBaseUTI, TNetDonneeParametresBase);

 public:
  explicit TNetDonneeParametresBaseUTI(TObjetInterfacable* ANetBase);
};
