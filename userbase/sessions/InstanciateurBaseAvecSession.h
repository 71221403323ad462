// The base instantiator that keeps, for the bases its descendants create,
// the current-session reader and the impact notifier of its managed server.
#pragma once

#include "database/basefiles/InstanciateurBase.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"
#include "userbase/sessions/NotifieurChangementSession.h"

// Carries two services of the managed server, the reader of the current session and the impact
// notifier, down to the descendants that create bases. Both are given at construction and cannot
// be replaced afterwards; the base class takes the other three arguments.
class TInstanciateurBaseAvecSession : public TCustomInstanciateurBase {
  NV_CLASSE(TInstanciateurBaseAvecSession, TCustomInstanciateurBase);

 public:
  // Neither service is tested here: if none is given, the accessor returns none, and its user must
  // allow for that.
  TInstanciateurBaseAvecSession(RefPtr<IInterface> AMemorisationJeton, RefPtr<IInterface> ASecondObjet,
                                RefPtr<ICibleNotificationsInstanciateur> ACibleNotifications,
                                RefPtr<IAccesseurLectureSessionCourante> AAccesseurSessionCourante,
                                RefPtr<INotifieurEventImpactantSession> ANotifieurEventImpactantSession)
      : TCustomInstanciateurBase(std::move(AMemorisationJeton), std::move(ASecondObjet),
                                 std::move(ACibleNotifications)),
        FNotifieurEventImpactantSession(std::move(ANotifieurEventImpactantSession)),
        FAccesseurSessionCourante(std::move(AAccesseurSessionCourante)) {}

  // Returned by reference, without counting: copy the RefPtr to keep the notifier beyond the life
  // of this instantiator.
  const RefPtr<INotifieurEventImpactantSession>& NotifieurEventImpactantSession() const {
    return FNotifieurEventImpactantSession;
  }
  const RefPtr<IAccesseurLectureSessionCourante>& AccesseurSessionCourante() const { return FAccesseurSessionCourante; }

 private:
  RefPtr<INotifieurEventImpactantSession> FNotifieurEventImpactantSession;
  RefPtr<IAccesseurLectureSessionCourante> FAccesseurSessionCourante;
};
