/*
 * Gathers the collaborators that a console login handler works with, and gives the
 * connection-source identifiers a blank starting value for a subclass to replace.
 */
#include "userbase/clientlogin/ImplGestionnaireLoginClientBase.h"

TGestionnaireLoginClientBase::TGestionnaireLoginClientBase(
    RefPtr<IInformationApplication> AInformationApplication, RefPtr<IGestionClient> AModuleClientControleur,
    RefPtr<IGestionSessionsUtilisateurs> AGestionSessions, RefPtr<IMemorisationJetonLogin> AMemorisationJeton,
    RefPtr<IGestionNetBaseUtilisateurs> AGestionBaseUtilisateurs,
    RefPtr<IFournisseurInterlocuteur> AFournisseurInterlocuteur)
    : TObjetInterfacable(true),
      FInformationApplication(std::move(AInformationApplication)),
      FModuleClientControleur(std::move(AModuleClientControleur)),
      FGestionSessions(std::move(AGestionSessions)),
      FMemorisationJeton(std::move(AMemorisationJeton)),
      FGestionBaseUtilisateurs(std::move(AGestionBaseUtilisateurs)),
      FFournisseurInterlocuteur(std::move(AFournisseurInterlocuteur)),
      FIdentifiantsSourceConnexion(TypeIdentifiantsSourceConnexion::Create(
          GSC_ClientLourd, TypeMotDePasseChiffre::Create(u""), {}, TypeMotDePasseChiffre::Create(u""))) {
  // The accessor is taken once, here. Without a session manager it stays null, so the code of a
  // handler tests it before each use, as the Norvane handler does when it logs in again or logs
  // out.
  if (FGestionSessions) FAccesseurSessionCourante = FGestionSessions->GetGestionSessionCourante();
}

TGestionnaireLoginClientBase::~TGestionnaireLoginClientBase() = default;
