// The identities under which a data server itself acts as a user (as the
// sender of mails, for instance): unique by identifier.
#pragma once

#include <cstdint>

#include "platform/core/Guid.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/XiCSType.h"

// CreerIndex and DeclarerReferences find these fields by their text names, so a field renamed here
// must be renamed in those strings too.
struct TypeUtilisateurServeurDonnees {
  NV_FIELDS(TypeUtilisateurServeurDonnees,
    (Ident, uint32_t),
    (Identifiant, ::GUID),
    (Nom, String),
    (NumeroServeurDonnees, uint32_t))
};

class TXiUtilisateurServeurDonnees_Base : public TXiCSType<TypeUtilisateurServeurDonnees> {
  NV_CLASSE(TXiUtilisateurServeurDonnees_Base, TXiCSType<TypeUtilisateurServeurDonnees>);

 public:
  // The pointer is only stored here; DeclarerReferencesTable passes it on later as the target of
  // NumeroServeurDonnees.
  explicit TXiUtilisateurServeurDonnees_Base(TXiServeurDonnees* AServeursDonnees)
      : FServeursDonnees(AServeursDonnees) {}
  void ApresConstruction() override;
  void DeclarerReferencesTable() override;

 protected:
  TXiServeurDonnees* FServeursDonnees;
  TIndex* FIndexIdentifiant = nullptr;
  // Null until ApresConstruction has run. Built as not unique, so several identities may share one
  // data server.
  TIndex* FIndexServeurDonnees = nullptr;
};

class TXiUtilisateurServeurDonnees : public TXiUtilisateurServeurDonnees_Base {
  NV_CLASSE(TXiUtilisateurServeurDonnees, TXiUtilisateurServeurDonnees_Base);

 public:
  using TXiUtilisateurServeurDonnees_Base::TXiUtilisateurServeurDonnees_Base;
};
