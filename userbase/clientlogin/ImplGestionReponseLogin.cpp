/*
 * Keeps a login-answer subscriber subscribed exactly as long as it lives: the constructor hands a
 * delegate to the manager's fan-out, the destructor removes an equal one, and the held reference
 * keeps the manager alive between the two.
 */
#include "userbase/clientlogin/ImplGestionReponseLogin.h"

#include "communication/remote/InvocateurMultiple.h"

TGestionReponseLogin::TGestionReponseLogin(RefPtr<IManagerGestionnairesLoginClient> AManager)
    : TAvecInterfaces(true), FManager(std::move(AManager)) {
  FManager->GetGestionnaireInvocateurs()->GetInvocateur<void(TypeReponseLoginClient&)>()->Abonner(
      TEvenementReponseLoginClient(this, &TGestionReponseLogin::SurEvenementReponseLogin), false);
}

TGestionReponseLogin::~TGestionReponseLogin() {
  FManager->GetGestionnaireInvocateurs()->GetInvocateur<void(TypeReponseLoginClient&)>()->Desabonner(
      TEvenementReponseLoginClient(this, &TGestionReponseLogin::SurEvenementReponseLogin));
}
