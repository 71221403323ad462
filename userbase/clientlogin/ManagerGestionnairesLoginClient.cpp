/*
 * Routes each login to the handler registered for an interface that the login information
 * implements, and remembers that handler. SeReloguer and MemoriserInfosLoginService then go to the
 * remembered handler through Actif, which raises when there is none. Handlers have to be added
 * before the first SeLoguer, and Vider brings back the initial state.
 */
#include "userbase/clientlogin/ManagerGestionnairesLoginClient.h"

#include "platform/core/Format.h"

TManagerGestionnairesLoginClient::TManagerGestionnairesLoginClient()
    : TAvecInterfaces(true), FGestionnaireInvocateurs(geiAbandonner) {}

TManagerGestionnairesLoginClient::~TManagerGestionnairesLoginClient() = default;

void TManagerGestionnairesLoginClient::SetGestionnaireInvocateurs(TGestionnaireInvocateursMultiples*) {}

void TManagerGestionnairesLoginClient::SetIdentifiantsSourceConnexion(const TypeIdentifiantsSourceConnexion&) {}

IGestionnaireLoginClient* TManagerGestionnairesLoginClient::Actif() {
  if (!FGestionnaireActif) throw Exception(SAucunGestionnaireLoginActif);
  return FGestionnaireActif.get();
}

TypeResultatReponseLogin TManagerGestionnairesLoginClient::SeLoguer(const RefPtr<IInfosLogin>& AInfosLogin) {
  // The handlers are tried in the key order of the map, not in the order they were added; the
  // first GUID that the information answers to wins.
  for (const auto& [guid, gestionnaire] : FGestionnaires) {
    void* obtenue = nullptr;
    if (AInfosLogin && AInfosLogin->QueryInterface(guid, &obtenue) == S_OK && obtenue) {
      // QueryInterface handed out a counted reference. Only the yes or no matters here, so it is
      // given back at once.
      static_cast<IInterface*>(obtenue)->_Release();
      // Set before the call, so the handler stays active even when its login is refused or raises.
      FGestionnaireActif = gestionnaire;
      return gestionnaire->SeLoguer(AInfosLogin);
    }
  }
  // The dereferenced pointer gives typeid the real class of the object for the message; a nil
  // information is reported as "nil".
  IInterface* objet = AInfosLogin.get();
  throw Exception(Format(SPasDeGestionnaireLogin, objet ? ClassNameOf(typeid(*objet)) : String(u"nil")));
}

TypeResultatReponseLogin TManagerGestionnairesLoginClient::SeReloguer(bool AForcer) {
  return Actif()->SeReloguer(AForcer);
}

void TManagerGestionnairesLoginClient::SeDeloguer() {
  // A logout never fails, not even before any login.
  if (FGestionnaireActif) FGestionnaireActif->SeDeloguer();
}

void TManagerGestionnairesLoginClient::MemoriserInfosLoginService(const String& AIdentService,
                                                                  const TypeLoginChiffre& ALogin,
                                                                  const TypeMotDePasseChiffre& AEmpreinteNumerique) {
  Actif()->MemoriserInfosLoginService(AIdentService, ALogin, AEmpreinteNumerique);
}

void TManagerGestionnairesLoginClient::AjouterGestionnaire(const GUID& AGuid,
                                                           const RefPtr<IGestionnaireLoginClient>& AGestionnaire) {
  // Tested before anything is stored, so a duplicate leaves the first handler in place.
  if (FGestionnaires.count(AGuid)) throw Exception(Format(SGestionnaireLoginEnDouble, GUIDToString(AGuid)));
  FGestionnaires.emplace(AGuid, AGestionnaire);
  AGestionnaire->SetGestionnaireInvocateurs(&FGestionnaireInvocateurs);
  AGestionnaire->SetIdentifiantsSourceConnexion(FIdentifiantsSourceConnexion);
}

void TManagerGestionnairesLoginClient::Vider() {
  FGestionnaireActif = nullptr;
  FGestionnaires.clear();
}
