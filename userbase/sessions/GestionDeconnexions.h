// What keeps the image of a peer alive while sessions use it, and tells its
// subscribers (IAbonneDeconnexions) when an image goes. The console has none;
// a component that supplies one hands it to the session manager.
#pragma once

#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/remote/InvocateurMultiple.h"
#include "platform/core/Guid.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "userbase/sessions/I_AbonneDeconnexions.h"

struct IGestionDeconnexions : IInterface {
  NV_IID("{175BBCA4-09CA-41D4-9CCF-58DDE6DA1144}", IInterface);
  virtual void ConserverImage(const GUID& AIdInterlocuteur, const RefPtr<IInterlocuteur>& AInterlocuteur,
                              const String& ARaison) = 0;
  virtual void LibererImage(const GUID& AIdInterlocuteur, const GUID& AIdInterlocuteurPropre,
                            const String& ARaison) = 0;
  // The fan-out of the IAbonneDeconnexions subscribers.
  virtual RefPtr<TObjInvocateurMultipleInterface> GetAbonnes() = 0;
};
