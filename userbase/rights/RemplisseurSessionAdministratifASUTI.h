// The acting user and the rights of a session opened for a user of the user
// base: the instantiator builds a TQuiAdminServeurUTI for a client session
// (executable or HTTP) of user kind 0 whose ident is not reserved; the
// filler publishes the rights objects in that session.
#pragma once

#include "foundation/objects/ObjetInterfacable.h"
#include "userbase/sessions/I_RemplisseurSessionUtilisateur.h"

struct IGestionBaseUtilisateurs;
class TQuiUTI;

class TInstanciateurQuiAdministratifASUTI : public TAvecInterfaces<TObjetInterfacable, IInstanciateurQui> {
  NV_CLASSE(TInstanciateurQuiAdministratifASUTI, TObjetInterfacable);

 public:
  explicit TInstanciateurQuiAdministratifASUTI(RefPtr<IGestionBaseUtilisateurs> AGestionBase);
  bool Concerne(TypeGenreSession AGenre, const GUID& AIdSession, IContexteCreationSession* AContexte,
                uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur) override;
  TQui* CreerQui(TypeGenreSession AGenre, const GUID& AIdSession, IContexteCreationSession* AContexte,
                 uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur) override;

 private:
  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
};

class TRemplisseurSessionAdministratifASUTI
    : public TAvecInterfaces<TObjetInterfacable, IRemplisseurSessionUtilisateur> {
  NV_CLASSE(TRemplisseurSessionAdministratifASUTI, TObjetInterfacable);

 public:
  explicit TRemplisseurSessionAdministratifASUTI(RefPtr<IGestionBaseUtilisateurs> AGestionBase);
  // The session's Qui is a TQuiAdminServeurUTI.
  bool Concerne(ISessionUtilisateur* ASession) override;
  bool EstPret() override { return true; }
  // The server and security rights, the super-administrator's server
  // rights, the users' administration for a potential base administrator.
  void Remplir(ISessionUtilisateur* ASession) override;

 protected:
  // The session's Qui; raises EInvalidCast when it is no TQuiUTI.
  static TQuiUTI* QuiUTI(ISessionUtilisateur* ASession);
  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
};
