// The base of what the console does with the outcome of a login: built on the
// login manager, it subscribes its SurReponseLogin to the login-answer event
// of the manager's fan-out, and unsubscribes it when it goes. A subclass
// decides what the user is shown for each result.
#pragma once

#include "foundation/objects/ObjetInterfacable.h"
#include "userbase/clientlogin/I_GestionReponseLogin.h"
#include "userbase/clientlogin/I_ManagerGestionnairesLoginClient.h"

class TGestionReponseLogin : public TAvecInterfaces<TObjetInterfacable, IGestionReponseLogin> {
  NV_CLASSE(TGestionReponseLogin, TObjetInterfacable);

 public:
  explicit TGestionReponseLogin(RefPtr<IManagerGestionnairesLoginClient> AManager);
  ~TGestionReponseLogin() override;

  void SurReponseLogin(TypeReponseLoginClient& AReponse) override = 0;

 protected:
  const RefPtr<IManagerGestionnairesLoginClient>& Manager() const { return FManager; }

 private:
  // The subscribed method: the virtual body, reached through this fixed entry
  // so that subscribing and unsubscribing name the same delegate.
  void SurEvenementReponseLogin(TypeReponseLoginClient& AReponse) { SurReponseLogin(AReponse); }

  RefPtr<IManagerGestionnairesLoginClient> FManager;
};
