// The instantiator of user bases: it gives the user-base files their
// formatter registry (over the client side of the secret exchange) and
// their file ("<name>.profils"); its descendants build the bases.
#pragma once

#include <cstdint>

#include "communication/security/ImplGestionSecretChiffrementSymetriqueBaseProduit.h"
#include "userbase/sessions/InstanciateurBaseAvecSession.h"

class TInstanciateurBaseUTI : public TInstanciateurBaseAvecSession {
  NV_CLASSE(TInstanciateurBaseUTI, TInstanciateurBaseAvecSession);

 public:
  // The arguments of the instantiator with session, the secret exchange's
  // client, the base kind handed to every user base, and the application
  // whose identity the files answer.
  TInstanciateurBaseUTI(RefPtr<IInterface> AMemorisationJeton, RefPtr<IInterface> ASecondObjet,
                        RefPtr<ICibleNotificationsInstanciateur> ACibleNotifications,
                        RefPtr<IAccesseurLectureSessionCourante> AAccesseurSessionCourante,
                        RefPtr<INotifieurEventImpactantSession> ANotifieurEventImpactantSession,
                        RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> AEchangeSecret, uint8_t AGenreBase,
                        RefPtr<IInformationApplication> AInformationApplication);

  RefPtr<IListeNetFormatterClass> CreerListeFormatterClass() override;
  RefPtr<IFichierNetBase> CreerFichier(TNetBase* ANetBase) override;

  uint8_t GenreBase() const { return FGenreBase; }
  const RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique>& EchangeSecret() const { return FEchangeSecret; }
  const RefPtr<IInformationApplication>& InformationApplication() const { return FInformationApplication; }

 private:
  RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> FEchangeSecret;
  uint8_t FGenreBase;
  RefPtr<IInformationApplication> FInformationApplication;
};
