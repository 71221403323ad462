// What takes part in the construction of a session: the instantiators of its
// acting user (Qui) and the fillers that publish extensions, typically rights
// objects, in it.
#pragma once

#include <cstdint>

#include "platform/core/Guid.h"
#include "platform/core/Interface.h"
#include "userbase/sessions/I_SessionUtilisateur.h"

struct IInterlocuteur;

// What the session manager tells of a session being created beside its
// identity: the peer through which it talks (none for the applicative,
// programming-interface and copied sessions).
struct IContexteCreationSession : IInterface {
  NV_IID("{89BAF458-59BC-49E3-B500-97795B28FEE0}", IInterface);
  virtual GUID GetIdInterlocuteur() = 0;
  virtual RefPtr<IInterlocuteur> GetInterlocuteur() = 0;
};

struct IInstanciateurQui : IInterface {
  NV_IID("{04E4F2CF-FE60-429E-84EF-9CD7D085C4B8}", IInterface);
  // Whether this instantiator builds the Qui of such a session.
  virtual bool Concerne(TypeGenreSession AGenre, const GUID& AIdSession, IContexteCreationSession* AContexte,
                        uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur) = 0;
  // A new Qui; the caller owns it.
  virtual TQui* CreerQui(TypeGenreSession AGenre, const GUID& AIdSession, IContexteCreationSession* AContexte,
                         uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur) = 0;
};

struct IRemplisseurSessionUtilisateur : IInterface {
  NV_IID("{DDBC84DC-EE78-46D2-89A3-D466370AB4B1}", IInterface);
  virtual bool Concerne(ISessionUtilisateur* ASession) = 0;
  // Whether it can fill now (some wait for data that arrive later, such as the user base).
  virtual bool EstPret() = 0;
  virtual void Remplir(ISessionUtilisateur* ASession) = 0;
};
