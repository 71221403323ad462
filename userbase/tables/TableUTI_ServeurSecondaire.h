// The secondary servers attached to a data server (HTTP servers, web
// services, relays, data-exchange clients): unique by GUID, and by data
// server, kind and published name.
#pragma once

#include <cstdint>
#include <vector>

#include "internet/httpserver/Type_ParametresPublication.h"
#include "platform/core/Guid.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/tables/TableUTI_ServeurDonnees.h"
#include "userbase/tables/XiCSType.h"
#include "userbase/types/Type_EtatServeur.h"
#include "userbase/types/Type_GenreServeurSecondaire.h"

struct TypeServeurSecondaire {
  NV_FIELDS(TypeServeurSecondaire,
    (Ident, uint32_t),
    (GUID, String),
    (NomPublie, String),
    (Genre, TypeGenreServeurSecondaire),
    (NumeroServeurDonnees, uint32_t),
    (ParametresPublication, TypeParametresPublication),
    (Etat, TypeEtatServeur),
    (UtilisePar, ::GUID),
    (Synchronise, bool))
};

class TXiServeurSecondaire_Base : public TXiCSType<TypeServeurSecondaire> {
  NV_CLASSE(TXiServeurSecondaire_Base, TXiCSType<TypeServeurSecondaire>);

 public:
  explicit TXiServeurSecondaire_Base(TXiServeurDonnees* AServeursDonnees) : FServeursDonnees(AServeursDonnees) {}
  void ApresConstruction() override;
  void DeclarerReferencesTable() override;
  // Synchronised.
  TypeServeurSecondaire ArticleVide() const override;

 protected:
  TXiServeurDonnees* FServeursDonnees;
  TIndex* FIndexGUID = nullptr;
  TIndex* FIndexServeurGenreNom = nullptr;
};

class TXiServeurSecondaire : public TXiServeurSecondaire_Base {
  NV_CLASSE(TXiServeurSecondaire, TXiServeurSecondaire_Base);

 public:
  using TXiServeurSecondaire_Base::TXiServeurSecondaire_Base;

  // 0 when none.
  uint32_t NumeroDeGUID(const String& AGUID);
  uint32_t NumeroDeServeurGenreNom(uint32_t ANumeroServeurDonnees, TypeGenreServeurSecondaire AGenre,
                                   const String& ANomPublie);
  // Every secondary server of that data server and kind, in index order.
  std::vector<uint32_t> NumerosDeServeurEtGenre(uint32_t ANumeroServeurDonnees, TypeGenreServeurSecondaire AGenre);
};
