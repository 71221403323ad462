// The login manager of the console: the login handlers under the GUID of the
// login-information interface each serves. SeLoguer picks the first handler
// (in GUID order) whose GUID the given information supports and makes it the
// active handler; SeReloguer, SeDeloguer and MemoriserInfosLoginService go to
// the active handler, so they are valid only after a SeLoguer.
#pragma once

#include "platform/core/ResString.h"
#include "platform/core/Guid.h"
#include "userbase/clientlogin/I_GestionnaireLoginClient.h"

NV_RESOURCESTRING(SPasDeGestionnaireLogin, u"Pas de gestionnaire login pour \"%s\"");
NV_RESOURCESTRING(SGestionnaireLoginEnDouble, u"Un gestionnaire login est déjà enregistré pour %s.");
NV_RESOURCESTRING(SAucunGestionnaireLoginActif, u"Aucune authentification n'a encore choisi de gestionnaire login.");

struct IManagerGestionnairesLoginClient : IGestionnaireLoginClient {
  NV_IID("{D25ED214-9CDF-4B7E-80A3-14A18BC80EC8}", IGestionnaireLoginClient);
  // Where the subscribers of the login events subscribe.
  virtual TGestionnaireInvocateursMultiples* GetGestionnaireInvocateurs() = 0;
  // A second handler under the same GUID raises.
  virtual void AjouterGestionnaire(const GUID& AGuid, const RefPtr<IGestionnaireLoginClient>& AGestionnaire) = 0;
  // Forgets the active handler and every registration.
  virtual void Vider() = 0;
};
