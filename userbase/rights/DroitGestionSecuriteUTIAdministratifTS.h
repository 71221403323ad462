// The product's security rights: a potential base administrator may
// administer the base; only a super-administrator may change passwords.
#pragma once

#include "userbase/rights/DroitGestionSecuriteUTI.h"

class TDroitGestionSecuriteUTIAdministratifTS : public TDroitGestionSecuriteUTIAdministratif {
  NV_CLASSE(TDroitGestionSecuriteUTIAdministratifTS, TDroitGestionSecuriteUTIAdministratif);

 public:
  using TDroitGestionSecuriteUTIAdministratif::TDroitGestionSecuriteUTIAdministratif;
  bool EstAdminBasePotentiel() override;
  bool PeutModifierMotDePasse1(uint32_t ANumeroUtilisateur, uint32_t AValeur) override;
  bool PeutModifierMotDePasse2(uint32_t ANumeroUtilisateur, uint32_t AValeur) override;
};
