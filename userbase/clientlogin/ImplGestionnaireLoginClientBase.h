// What every login handler of the console holds: the application's
// information, the controller-client module (told why the server disconnects
// the console), the session manager and its current-session holder, the
// remembered login token, the user-base manager, the peer provider and the
// connection-source identifiers kept between logins.
//
// Peers by function: 8 the controller's login peer, 8192 the peer whose
// identifier the controller targets with the user base's modification
// commands, 2 the peer of the secondary-server connections.
#pragma once

#include <cstdint>

#include "application/information/I_InformationApplication.h"
#include "application/tcp/GestionDeconnexionApplicatif.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "userbase/login/I_ServiceLogin.h"
#include "userbase/login/MemorisationJetonLogin.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/secrets/Type_SecurisationCompte.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"

inline constexpr uint32_t kFonctionInterlocuteurLogin = 8;
inline constexpr uint32_t kFonctionInterlocuteurCibleCommandesUTI = 8192;
inline constexpr uint32_t kFonctionInterlocuteurServeursSecondaires = 2;

class TGestionnaireLoginClientBase : public TObjetInterfacable {
  NV_CLASSE(TGestionnaireLoginClientBase, TObjetInterfacable);

 public:
  TGestionnaireLoginClientBase(RefPtr<IInformationApplication> AInformationApplication,
                               RefPtr<IGestionClient> AModuleClientControleur,
                               RefPtr<IGestionSessionsUtilisateurs> AGestionSessions,
                               RefPtr<IMemorisationJetonLogin> AMemorisationJeton,
                               RefPtr<IGestionNetBaseUtilisateurs> AGestionBaseUtilisateurs,
                               RefPtr<IFournisseurInterlocuteur> AFournisseurInterlocuteur);
  ~TGestionnaireLoginClientBase() override;

  const TypeIdentifiantsSourceConnexion& IdentifiantsSourceConnexion() const { return FIdentifiantsSourceConnexion; }

 protected:
  // The login service's proxy of that peer.
  virtual RefPtr<IServiceLogin> GetServiceLogin(const RefPtr<IInterlocuteur>& AInterlocuteur) = 0;

  RefPtr<IInformationApplication> FInformationApplication;
  RefPtr<IGestionClient> FModuleClientControleur;
  RefPtr<IGestionSessionsUtilisateurs> FGestionSessions;
  RefPtr<IMemorisationJetonLogin> FMemorisationJeton;
  RefPtr<IGestionNetBaseUtilisateurs> FGestionBaseUtilisateurs;
  RefPtr<IFournisseurInterlocuteur> FFournisseurInterlocuteur;
  RefPtr<IAccesseurLectureSessionCourante> FAccesseurSessionCourante;
  TypeIdentifiantsSourceConnexion FIdentifiantsSourceConnexion;
};
