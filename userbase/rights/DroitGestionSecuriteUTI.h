// The rights of the user base's security screens: who the acting user is,
// whether he may administer the base, and whether he may change the
// password of a given user.
#pragma once

#include <cstdint>

#include "userbase/sessions/Droit.h"

class TQuiUTI;
struct IGestionBaseUtilisateurs;

struct IDroitGestionSecuriteUTI : IInterface {
  NV_IID("{043F0F43-4A3C-4336-BB00-F5047964A58C}", IInterface);
  virtual bool EstUtilisateurCourant(uint32_t ANumeroUtilisateur) = 0;
  virtual bool EstAdminBasePotentiel() = 0;
  virtual bool EstUtilisateurCourantOuAdminBase(uint32_t ANumeroUtilisateur) = 0;
  virtual bool PeutModifierMotDePasse1(uint32_t ANumeroUtilisateur, uint32_t AValeur) = 0;
  virtual bool PeutModifierMotDePasse2(uint32_t ANumeroUtilisateur, uint32_t AValeur) = 0;
  virtual bool EstSuperAdministrateur() = 0;
};

class TDroitGestionSecuriteUTIAdministratif : public TAvecInterfaces<TDroit, IDroitGestionSecuriteUTI> {
  NV_CLASSE(TDroitGestionSecuriteUTIAdministratif, TDroit);

 public:
  TDroitGestionSecuriteUTIAdministratif(RefPtr<IGestionBaseUtilisateurs> AGestionBase, TQuiUTI* AQui)
      : FGestionBase(std::move(AGestionBase)), FQui(AQui) {}
  // A user number of 0 is nobody, never the acting user.
  bool EstUtilisateurCourant(uint32_t ANumeroUtilisateur) override;
  bool EstUtilisateurCourantOuAdminBase(uint32_t ANumeroUtilisateur) override;
  bool EstSuperAdministrateur() override;

 protected:
  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
  TQuiUTI* FQui;
};
