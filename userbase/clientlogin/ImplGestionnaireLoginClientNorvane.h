// The console's handler of the controller's own login (IInfosLoginNorvane):
// the challenge-response exchange, the token, the controller's user base
// loaded in place of the local one, the console's session, the channel
// ciphered with the secret the controller gave; and the logout.
#pragma once

#include "userbase/clientlogin/I_GestionnaireLoginClient.h"
#include "userbase/clientlogin/ImplGestionnaireLoginClientBase.h"
#include "userbase/clientlogin/InfosLoginNorvane.h"

NV_RESOURCESTRING(SLoginTemporairementInterdit,
                  u"Vous n'êtes temporairement plus autorisé à vous authentifier, veuillez réessayer plus tard.");
NV_RESOURCESTRING(SAucunLoginAReprendre, u"Aucune authentification précédente n'est à reprendre.");
NV_RESOURCESTRING(SReponseAuthentificationMalFormee,
                  u"Le contrôleur a envoyé une réponse d'authentification mal formée : la connexion est refusée.");

class TGestionnaireLoginClientNorvane : public TAvecInterfaces<TGestionnaireLoginClientBase, IGestionnaireLoginClient> {
  NV_CLASSE(TGestionnaireLoginClientNorvane, TGestionnaireLoginClientBase);

 public:
  TGestionnaireLoginClientNorvane(RefPtr<IInformationApplication> AInformationApplication,
                                  RefPtr<IGestionClient> AModuleClientControleur,
                                  RefPtr<IGestionSessionsUtilisateurs> AGestionSessions,
                                  RefPtr<IMemorisationJetonLogin> AMemorisationJeton,
                                  RefPtr<IGestionNetBaseUtilisateurs> AGestionBaseUtilisateurs,
                                  RefPtr<IFournisseurInterlocuteur> AFournisseurInterlocuteur);
  ~TGestionnaireLoginClientNorvane() override;

  // ---- IGestionnaireLoginClient
  // SeReloguer before any SeLoguer raises "Aucune authentification précédente n'est à reprendre.".
  void SetGestionnaireInvocateurs(TGestionnaireInvocateursMultiples* AGestionnaire) override;
  void SetIdentifiantsSourceConnexion(const TypeIdentifiantsSourceConnexion& AIdentifiants) override;
  TypeResultatReponseLogin SeLoguer(const RefPtr<IInfosLogin>& AInfosLogin) override;
  TypeResultatReponseLogin SeReloguer(bool AForcer) override;
  void SeDeloguer() override;
  void MemoriserInfosLoginService(const String& AIdentService, const TypeLoginChiffre& ALogin,
                                  const TypeMotDePasseChiffre& AEmpreinteNumerique) override;

  // The information of the last login (nil before the first).
  RefPtr<IInfosLoginNorvane> DernieresInfosLogin() const { return FDernieresInfosLogin; }

 protected:
  RefPtr<IServiceLogin> GetServiceLogin(const RefPtr<IInterlocuteur>& AInterlocuteur) override;

 private:
  TypeResultatReponseLogin Loguer(const RefPtr<IInfosLogin>& AInfosLogin, bool ARelogin);
  void ChargerBaseUtilisateurs();
  void OuvrirSession(IInfosLoginNorvane* AInfos, bool ARelogin, const TypeJetonLogin& AJetonObtenu,
                     TypeStatutConnexion AStatutObtenu, uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur);

  TGestionnaireInvocateursMultiples* FGestionnaireInvocateurs = nullptr;  // not owned
  RefPtr<IInfosLoginNorvane> FDernieresInfosLogin;
};
