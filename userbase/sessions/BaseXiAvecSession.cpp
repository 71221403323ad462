/*
 * Announces the loading of the base to the sessions' notifier and gives access to the current
 * session, looked up again at each call.
 */
#include "userbase/sessions/BaseXiAvecSession.h"

void TBaseXiAvecSession::SignalerChargement(int32_t AEtat) {
  // The inherited call comes first, so the state is recorded before listeners react.
  TBaseXi::SignalerChargement(AEtat);
  if (AEtat != 0 && FNotifieurEventImpactantSession)
    DiffuseurNotifImpact(FNotifieurEventImpactantSession.get())->SurEvenementImpactantSessions(EIS_ChargementBase);
}

RefPtr<ISessionUtilisateur> TBaseXiAvecSession::GetSession() {
  return FAccesseurSessionCourante ? FAccesseurSessionCourante->GetSessionCourante() : nullptr;
}

TQui* TBaseXiAvecSession::GetQui() {
  RefPtr<ISessionUtilisateur> session = GetSession();
  if (!session) throw Exception(SSessionInvalide);
  // The raw pointer returned holds no reference to the session.
  return session->GetQui();
}

TDictionnaireExtensions* TBaseXiAvecSession::GetExtensionsSession() {
  RefPtr<ISessionUtilisateur> session = GetSession();
  if (!session) throw Exception(SSessionInvalide);
  return session->GetExtensions();
}
