// The connection sources (desktop client, mobile application, browser) from
// which users already connected, with the first and last dates: at most one
// per user, kind and system identifier, and per user, kind, system label and
// typed label. The texts are enciphered and compared by clear value.
#pragma once

#include <cstdint>

#include "communication/security/Type_ChaineChiffree.h"
#include "platform/core/DateTime.h"
#include "platform/core/TypeInfo.h"
#include "userbase/secrets/Type_SecurisationCompte.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userbase/tables/XiCSType.h"

struct TypeSourceConnexionConnue {
  NV_FIELDS(TypeSourceConnexionConnue,
    (Ident, uint32_t),
    (NumeroUtilisateur, uint32_t),
    (Genre, TypeGenreSourceConnexion),
    (IdentifiantSysteme, TypeChaineChiffree),
    (LibelleSysteme, TypeChaineChiffree),
    (LibelleSaisi, TypeChaineChiffree),
    (DatePremiereConnexion, TDateTime),
    (DateDerniereConnexion, TDateTime))
};

class TXiSourceConnexionConnue_Base : public TXiCSType<TypeSourceConnexionConnue> {
  NV_CLASSE(TXiSourceConnexionConnue_Base, TXiCSType<TypeSourceConnexionConnue>);

 public:
  explicit TXiSourceConnexionConnue_Base(TXiUtilisateur* AUtilisateurs) : FUtilisateurs(AUtilisateurs) {}
  void ApresConstruction() override;
  void DeclarerReferencesTable() override;

 protected:
  TXiUtilisateur* FUtilisateurs;
  TIndex* FIndexIdentifiantSysteme = nullptr;
  TIndex* FIndexLibelles = nullptr;
};

class TXiSourceConnexionConnue : public TXiSourceConnexionConnue_Base {
  NV_CLASSE(TXiSourceConnexionConnue, TXiSourceConnexionConnue_Base);

 public:
  using TXiSourceConnexionConnue_Base::TXiSourceConnexionConnue_Base;
};
