// The anonymous server administrator: the Qui of a client session of user
// kind 0 and ident C_IdentAdminServeurAnonyme, and the filler that gives it
// the fourth server-administration right (mask 8) and no other.
//
// Such a session needs no user base and no credentials, so it is accepted
// only when it comes through the local administration channel: the managed
// server gives the test of that channel (`TypeTestCanalAdministrationLocale`,
// which sees the session's kind and peer); without a test, none is accepted,
// and the session is then refused by the session manager ("Aucun Qui trouvé
// pour cette session !").
#pragma once

#include <functional>

#include "foundation/objects/ObjetInterfacable.h"
#include "userbase/sessions/I_RemplisseurSessionUtilisateur.h"

using TypeTestCanalAdministrationLocale =
    std::function<bool(TypeGenreSession AGenre, const GUID& AIdInterlocuteur, IInterlocuteur* AInterlocuteur)>;

class TInstanciateurQuiAdminServeurAnonyme : public TAvecInterfaces<TObjetInterfacable, IInstanciateurQui> {
  NV_CLASSE(TInstanciateurQuiAdminServeurAnonyme, TObjetInterfacable);

 public:
  explicit TInstanciateurQuiAdminServeurAnonyme(TypeTestCanalAdministrationLocale ACanalAdministrationLocale = {})
      : TAvecInterfaces(true), FCanalAdministrationLocale(std::move(ACanalAdministrationLocale)) {}

  // A client executable or HTTP session, user kind 0, the anonymous ident,
  // through the local administration channel.
  bool Concerne(TypeGenreSession AGenre, const GUID& AIdSession, IContexteCreationSession* AContexte,
                uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur) override;
  TQui* CreerQui(TypeGenreSession AGenre, const GUID& AIdSession, IContexteCreationSession* AContexte,
                 uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur) override;

 private:
  TypeTestCanalAdministrationLocale FCanalAdministrationLocale;
};

class TRemplisseurSessionAdminServeurAnonyme
    : public TAvecInterfaces<TObjetInterfacable, IRemplisseurSessionUtilisateur> {
  NV_CLASSE(TRemplisseurSessionAdminServeurAnonyme, TObjetInterfacable);

 public:
  TRemplisseurSessionAdminServeurAnonyme() : TAvecInterfaces(true) {}

  // The session's Qui is the anonymous server administrator.
  virtual bool Concerne(ISessionUtilisateur* ASession) override;
  bool EstPret() override { return true; }
  // Publishes a TDroitAdministrationServeur of mask 8.
  virtual void Remplir(ISessionUtilisateur* ASession) override;
};
