// The identifiers under which users are known to external identity sources
// (WS-Federation, CAS, LDAP, the hosted base, SAML): at most one per user and
// source, and an identifier of a source (compared without case and accents)
// belongs to one user only.
#pragma once

#include <cstdint>

#include "communication/security/Type_LoginChiffre.h"
#include "platform/core/TypeInfo.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/tables/XiCSType.h"
#include "userbase/types/Type_SrcIdentifiant.h"

struct TypeIdSourceIdentifiant {
  NV_FIELDS(TypeIdSourceIdentifiant,
    (Ident, uint32_t),
    (NumeroUtilisateur, uint32_t),
    (SourceIdentifiant, TypeSrcIdentifiant),
    (Identifiant, TypeLoginChiffre))
};

class TXiIdSourceIdentifiant_Base : public TXiCSType<TypeIdSourceIdentifiant> {
  NV_CLASSE(TXiIdSourceIdentifiant_Base, TXiCSType<TypeIdSourceIdentifiant>);

 public:
  explicit TXiIdSourceIdentifiant_Base(TXiUtilisateur* AUtilisateurs) : FUtilisateurs(AUtilisateurs) {}
  void ApresConstruction() override;
  void DeclarerReferencesTable() override;

  // The article of that source and identifier (without case and accents, no
  // further confirmation); 0 when none.
  uint32_t ChercherParIdentifiant(TypeSrcIdentifiant ASource, const TypeLoginChiffre& AIdentifiant);
  // The user's article for that source; 0 when none.
  uint32_t ChercherParUtilisateur(uint32_t ANumeroUtilisateur, TypeSrcIdentifiant ASource);
  // The user of the article ChercherParIdentifiant finds; 0 when none.
  uint32_t UtilisateurDeIdentifiant(TypeSrcIdentifiant ASource, const TypeLoginChiffre& AIdentifiant);

 protected:
  TXiUtilisateur* FUtilisateurs;
  TIndex* FIndexIdentifiant = nullptr;
  TIndex* FIndexUtilisateur = nullptr;
};

class TXiIdSourceIdentifiant : public TXiIdSourceIdentifiant_Base {
  NV_CLASSE(TXiIdSourceIdentifiant, TXiIdSourceIdentifiant_Base);

 public:
  using TXiIdSourceIdentifiant_Base::TXiIdSourceIdentifiant_Base;
};
