// The article base that serves a user base: it reads the current session of
// its managed server (who acts, what the session carries) and, once loaded,
// tells the impact notifier, so that the session manager completes the
// sessions whose fillers waited for the user base. Its instantiator carries
// the two objects to the bases it creates.
#pragma once

#include "database/bases/BaseXi.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"
#include "userbase/sessions/NotifieurChangementSession.h"

class TBaseXiAvecSession : public TBaseXi {
  NV_CLASSE(TBaseXiAvecSession, TBaseXi);

 public:
  TBaseXiAvecSession(int32_t AValeur, RefPtr<IAccesseurLectureSessionCourante> AAccesseurSessionCourante,
                     RefPtr<INotifieurEventImpactantSession> ANotifieurEventImpactantSession)
      : TBaseXi(AValeur),
        FNotifieurEventImpactantSession(std::move(ANotifieurEventImpactantSession)),
        FAccesseurSessionCourante(std::move(AAccesseurSessionCourante)) {}

  // Records the state; a loaded base (non-zero) announces EIS_ChargementBase
  // to the impact notifier when there is one.
  void SignalerChargement(int32_t AEtat) override;

  // The current session (none when there is none).
  RefPtr<ISessionUtilisateur> GetSession();
  // These two expect a current session: without one they raise "Session invalide".
  TQui* GetQui();
  TDictionnaireExtensions* GetExtensionsSession();

  const RefPtr<INotifieurEventImpactantSession>& NotifieurEventImpactantSession() const {
    return FNotifieurEventImpactantSession;
  }
  const RefPtr<IAccesseurLectureSessionCourante>& AccesseurSessionCourante() const { return FAccesseurSessionCourante; }

 private:
  RefPtr<INotifieurEventImpactantSession> FNotifieurEventImpactantSession;
  RefPtr<IAccesseurLectureSessionCourante> FAccesseurSessionCourante;
};
