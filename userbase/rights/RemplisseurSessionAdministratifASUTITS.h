// The console's filler of administrative sessions: the common rights, then
// the product's business rights and the hosting console's access.
#pragma once

#include "userbase/rights/RemplisseurSessionAdministratifASUTI.h"

class TRemplisseurSessionAdministratifASUTITS : public TRemplisseurSessionAdministratifASUTI {
  NV_CLASSE(TRemplisseurSessionAdministratifASUTITS, TRemplisseurSessionAdministratifASUTI);

 public:
  using TRemplisseurSessionAdministratifASUTI::TRemplisseurSessionAdministratifASUTI;
  void Remplir(ISessionUtilisateur* ASession) override;
};
