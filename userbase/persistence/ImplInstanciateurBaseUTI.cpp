/*
 * Gives user bases their formatter registry and their file object. The constructor passes the
 * session arguments on to the base class and keeps the secret exchange, the base kind and the
 * application: the first feeds the registry here, and descendants can read all three through the
 * accessors.
 */
#include "userbase/persistence/ImplInstanciateurBaseUTI.h"

#include "userbase/persistence/NetBaseUTI.h"
#include "userbase/persistence/NetFichierParametresUtilisateurs.h"
#include "userbase/persistence/NetFormattersBaseUtilisateurs.h"

TInstanciateurBaseUTI::TInstanciateurBaseUTI(RefPtr<IInterface> AMemorisationJeton, RefPtr<IInterface> ASecondObjet,
                                             RefPtr<ICibleNotificationsInstanciateur> ACibleNotifications,
                                             RefPtr<IAccesseurLectureSessionCourante> AAccesseurSessionCourante,
                                             RefPtr<INotifieurEventImpactantSession> ANotifieurEventImpactantSession,
                                             RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AEchangeSecret,
                                             uint8_t AGenreBase,
                                             RefPtr<IInformationApplication> AInformationApplication)
    : TInstanciateurBaseAvecSession(std::move(AMemorisationJeton), std::move(ASecondObjet),
                                    std::move(ACibleNotifications), std::move(AAccesseurSessionCourante),
                                    std::move(ANotifieurEventImpactantSession)),
      FEchangeSecret(std::move(AEchangeSecret)),
      FGenreBase(AGenreBase),
      FInformationApplication(std::move(AInformationApplication)) {}

RefPtr<IListeNetFormatterClass> TInstanciateurBaseUTI::CreerListeFormatterClass() {
  // Each call makes a new registry, working over the one secret exchange held here.
  return New<TListeNetFormatterClassBaseUtilisateurs>(FEchangeSecret);
}

RefPtr<IFichierNetBase> TInstanciateurBaseUTI::CreerFichier(TNetBase* ANetBase) {
  // The cast is unchecked: `ANetBase` must be a `TNetBaseUTI`, as the one built by
  // `TInstanciateurBaseUTIClient::Instancier` is.
  return New<TNetFichierParametresUtilisateurs>(static_cast<TNetBaseUTI*>(ANetBase));
}
