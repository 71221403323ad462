// The two session notifiers of a managed server, handed to its session
// manager and to its bases: the change notifier (a session created, the
// current one changed, a session closed) and the impact notifier (events that
// affect sessions, and the impersonation sections). Each fans its calls out
// to every subscriber; a subscriber that raises does not stop the others.
#pragma once

#include "communication/remote/InvocateurMultiple.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "userbase/sessions/I_NotifImpactSessionsUtilisateur.h"
#include "userbase/sessions/I_NotifSession.h"

struct INotifieurChangementSession : IInterface {
  NV_IID("{03D93374-B471-4C34-9FEE-D82248116F1B}", IInterface);
  virtual RefPtr<TObjInvocateurMultipleInterface> GetInvocateur() = 0;
};

struct INotifieurEventImpactantSession : IInterface {
  NV_IID("{898DFB63-4123-443D-B49F-E1935E949069}", IInterface);
  virtual RefPtr<TObjInvocateurMultipleInterface> GetInvocateur() = 0;
};

class TNotifieurChangementSession : public TAvecInterfaces<TObjetInterfacable, INotifieurChangementSession> {
  NV_CLASSE(TNotifieurChangementSession, TObjetInterfacable);

 public:
  TNotifieurChangementSession();
  RefPtr<TObjInvocateurMultipleInterface> GetInvocateur() override { return FInvocateur; }
  RefPtr<INotifSession> Diffuseur() { return FInvocateur->Diffuseur<INotifSession>(); }

 private:
  RefPtr<TObjInvocateurMultipleInterface> FInvocateur;
};

class TNotifieurEventImpactantSession : public TAvecInterfaces<TObjetInterfacable, INotifieurEventImpactantSession> {
  NV_CLASSE(TNotifieurEventImpactantSession, TObjetInterfacable);

 public:
  TNotifieurEventImpactantSession();
  RefPtr<TObjInvocateurMultipleInterface> GetInvocateur() override { return FInvocateur; }
  RefPtr<INotifImpactSessionsUtilisateur> Diffuseur() {
    return FInvocateur->Diffuseur<INotifImpactSessionsUtilisateur>();
  }

 private:
  RefPtr<TObjInvocateurMultipleInterface> FInvocateur;
};

// The fan-out interface of a notifier's invoker (none without a notifier).
RefPtr<INotifSession> DiffuseurNotifSession(INotifieurChangementSession* ANotifieur);
RefPtr<INotifImpactSessionsUtilisateur> DiffuseurNotifImpact(INotifieurEventImpactantSession* ANotifieur);
