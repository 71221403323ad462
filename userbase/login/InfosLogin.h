// What a login to the controller asks for: the service and the base, the
// mode and the method, the requested status, whether a token is wanted, and
// the token obtained (or to reuse for logging in again; none at creation).
#pragma once

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "userbase/types/Type_GenreBaseDemandee.h"
#include "userbase/types/Type_MethodeDeLogin.h"
#include "userbase/types/Type_ModesDeLogin.h"
#include "userbase/types/Type_ResultatReponseLogin.h"
#include "userbase/types/Type_StatutConnexion.h"
#include "userbase/types/Types_SessionUtilisateur.h"

// Each value can be read and replaced on its own, so one request object can be adjusted between
// two logins instead of being built again.
struct IInfosLogin : IInterface {
  NV_IID("{1A155BA5-1B6B-4F5E-92FD-0F1CF99FF132}", IInterface);
  virtual String GetGUIDService() = 0;
  virtual void SetGUIDService(const String& AValeur) = 0;
  virtual TypeGenreBaseDemandee GetGenreBaseDemandee() = 0;
  virtual void SetGenreBaseDemandee(TypeGenreBaseDemandee AValeur) = 0;
  virtual String GetIdentifiantBase() = 0;
  virtual void SetIdentifiantBase(const String& AValeur) = 0;
  virtual TypeModeDeLogin GetModeLogin() = 0;
  virtual void SetModeLogin(TypeModeDeLogin AValeur) = 0;
  virtual TypeMethodeDeLogin GetMethodeLogin() = 0;
  virtual void SetMethodeLogin(TypeMethodeDeLogin AValeur) = 0;
  virtual TypeStatutConnexion GetStatutDemande() = 0;
  virtual void SetStatutDemande(TypeStatutConnexion AValeur) = 0;
  virtual TypeDemandeJeton GetDemanderJeton() = 0;
  virtual void SetDemanderJeton(TypeDemandeJeton AValeur) = 0;
  virtual TypeJetonLogin GetJeton() = 0;
  virtual void SetJeton(const TypeJetonLogin& AValeur) = 0;
};

// Plain storage behind the interface: a setter overwrites one field without checking it or
// adjusting the others, so keeping the kind of base and the base identifier consistent, for
// instance, is left to the caller. No lock guards the fields, so use from several threads needs
// outside synchronisation.
class TInfosLogin : public TAvecInterfaces<TObjetInterfacable, IInfosLogin> {
  NV_CLASSE(TInfosLogin, TObjetInterfacable);

 public:
  // The two strings are taken by value and moved into place, which spares a copy when the caller
  // passes temporaries. The token is not a parameter, so it can only arrive through SetJeton.
  TInfosLogin(String AGUIDService, TypeGenreBaseDemandee AGenreBaseDemandee, String AIdentifiantBase,
              TypeModeDeLogin AModeLogin, TypeMethodeDeLogin AMethodeLogin, TypeStatutConnexion AStatutDemande,
              TypeDemandeJeton ADemanderJeton)
      : TAvecInterfaces(true),
        FGUIDService(std::move(AGUIDService)),
        FGenreBaseDemandee(AGenreBaseDemandee),
        FIdentifiantBase(std::move(AIdentifiantBase)),
        FModeLogin(AModeLogin),
        FMethodeLogin(AMethodeLogin),
        FStatutDemande(AStatutDemande),
        FDemanderJeton(ADemanderJeton) {}

  // Returned by value: altering the result leaves the stored identifier as it was, and a change
  // must go through the setter.
  String GetGUIDService() override { return FGUIDService; }
  void SetGUIDService(const String& AValeur) override { FGUIDService = AValeur; }
  TypeGenreBaseDemandee GetGenreBaseDemandee() override { return FGenreBaseDemandee; }
  void SetGenreBaseDemandee(TypeGenreBaseDemandee AValeur) override { FGenreBaseDemandee = AValeur; }
  String GetIdentifiantBase() override { return FIdentifiantBase; }
  void SetIdentifiantBase(const String& AValeur) override { FIdentifiantBase = AValeur; }
  TypeModeDeLogin GetModeLogin() override { return FModeLogin; }
  void SetModeLogin(TypeModeDeLogin AValeur) override { FModeLogin = AValeur; }
  TypeMethodeDeLogin GetMethodeLogin() override { return FMethodeLogin; }
  void SetMethodeLogin(TypeMethodeDeLogin AValeur) override { FMethodeLogin = AValeur; }
  TypeStatutConnexion GetStatutDemande() override { return FStatutDemande; }
  void SetStatutDemande(TypeStatutConnexion AValeur) override { FStatutDemande = AValeur; }
  // The wish for a token is kept apart from the token itself: setting one does not change the
  // other.
  TypeDemandeJeton GetDemanderJeton() override { return FDemanderJeton; }
  void SetDemanderJeton(TypeDemandeJeton AValeur) override { FDemanderJeton = AValeur; }
  TypeJetonLogin GetJeton() override { return FJeton; }
  void SetJeton(const TypeJetonLogin& AValeur) override { FJeton = AValeur; }

 private:
  // Apart from FJeton, the fields have no initialiser of their own here and rely on the
  // constructor; a field added to the class needs its value there too.
  String FGUIDService;
  TypeGenreBaseDemandee FGenreBaseDemandee;
  String FIdentifiantBase;
  TypeModeDeLogin FModeLogin;
  TypeMethodeDeLogin FMethodeLogin;
  TypeStatutConnexion FStatutDemande;
  TypeDemandeJeton FDemanderJeton;
  // The braces value-initialise the token, so GetJeton has a defined result even before the first
  // SetJeton.
  TypeJetonLogin FJeton{};
};
