// The console's login manager: the handlers by the GUID of the
// login-information interface each serves, the fan-out of the login events
// (an exception of a subscriber stops it and reaches whoever raised the
// event), and the active handler, the one of the last SeLoguer.
#pragma once

#include <map>

#include "communication/remote/InvocateurMultiple.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "userbase/clientlogin/I_ManagerGestionnairesLoginClient.h"

class TManagerGestionnairesLoginClient
    : public TAvecInterfaces<TObjetInterfacable, IManagerGestionnairesLoginClient> {
  NV_CLASSE(TManagerGestionnairesLoginClient, TObjetInterfacable);

 public:
  TManagerGestionnairesLoginClient();
  ~TManagerGestionnairesLoginClient() override;

  // ---- IGestionnaireLoginClient (the first two do nothing)
  void SetGestionnaireInvocateurs(TGestionnaireInvocateursMultiples* AGestionnaire) override;
  void SetIdentifiantsSourceConnexion(const TypeIdentifiantsSourceConnexion& AIdentifiants) override;
  // Raises "Pas de gestionnaire login pour "%s"" when no handler serves it.
  TypeResultatReponseLogin SeLoguer(const RefPtr<IInfosLogin>& AInfosLogin) override;
  TypeResultatReponseLogin SeReloguer(bool AForcer) override;
  void SeDeloguer() override;
  void MemoriserInfosLoginService(const String& AIdentService, const TypeLoginChiffre& ALogin,
                                  const TypeMotDePasseChiffre& AEmpreinteNumerique) override;

  // ---- IManagerGestionnairesLoginClient
  TGestionnaireInvocateursMultiples* GetGestionnaireInvocateurs() override { return &FGestionnaireInvocateurs; }
  void AjouterGestionnaire(const GUID& AGuid, const RefPtr<IGestionnaireLoginClient>& AGestionnaire) override;
  void Vider() override;

  RefPtr<IGestionnaireLoginClient> GestionnaireActif() const { return FGestionnaireActif; }

 private:
  IGestionnaireLoginClient* Actif();

  std::map<GUID, RefPtr<IGestionnaireLoginClient>> FGestionnaires;
  TGestionnaireInvocateursMultiples FGestionnaireInvocateurs;
  RefPtr<IGestionnaireLoginClient> FGestionnaireActif;
  TypeIdentifiantsSourceConnexion FIdentifiantsSourceConnexion;
};
