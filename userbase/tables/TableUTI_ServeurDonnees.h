// The data servers, each holding one timetable base: unique by GUID and by
// system name, and by published name among those that have one. The data
// server named "MonoServeur" (its number set by the base's initial articles)
// can never be deleted.
#pragma once

#include <cstdint>

#include "internet/httpserver/Type_ParametresPublication.h"
#include "platform/core/Guid.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "userbase/tables/XiCSType.h"
#include "userbase/types/Type_EtatServeur.h"

struct TypeServeurDonnees {
  NV_FIELDS(TypeServeurDonnees,
    (Ident, uint32_t),
    (GUID, String),
    (NomSysteme, String),
    (NomPublie, String),
    (FichierBase, String),
    (ParametresPublication, TypeParametresPublication),
    (Etat, TypeEtatServeur),
    (UtilisePar, ::GUID),
    (Synchronise, bool))
};

class TXiServeurDonnees_Base : public TXiCSType<TypeServeurDonnees> {
  NV_CLASSE(TXiServeurDonnees_Base, TXiCSType<TypeServeurDonnees>);

 public:
  void ApresConstruction() override;
  // Synchronised.
  TypeServeurDonnees ArticleVide() const override;
  // The data server of that system name; 0 when none.
  uint32_t ChercherParNomSysteme(const String& ANomSysteme);
  uint32_t ChercherParGUID(const String& AGUID);

 protected:
  TIndex* FIndexGUID = nullptr;
  TIndex* FIndexNomSysteme = nullptr;
  TIndex* FIndexNomPublie = nullptr;

 private:
  // An empty published name is not indexed; the others are unique.
  TypeModeIndexation ModeIndexNomPublie(const void* AContenu);
};

// What a data-servers table adds to its transaction snapshots.
class TEtatXiServeurDonnees : public TEtatXiClientServeur {
 public:
  uint32_t FNumeroServeurMonoServeur = 0;
};

class TXiServeurDonnees : public TXiServeurDonnees_Base {
  NV_CLASSE(TXiServeurDonnees, TXiServeurDonnees_Base);

 public:
  uint32_t NumeroServeurMonoServeur() const { return FNumeroServeurMonoServeur; }
  void SetNumeroServeurMonoServeur(uint32_t ANumero) { FNumeroServeurMonoServeur = ANumero; }
  // When set, a rollback also puts back the number of "MonoServeur".
  bool ModeMonoServeur() const { return FModeMonoServeur; }
  void SetModeMonoServeur(bool AValeur) { FModeMonoServeur = AValeur; }

  // Never for "MonoServeur".
  bool SuppressionAutorisee(uint32_t ANumero) override;
  void Vider() override;
  void AffecterEtat(TEtatXi& AEtat) override;

 protected:
  std::unique_ptr<TEtatXi> NouvelEtat() const override { return std::make_unique<TEtatXiServeurDonnees>(); }
  void SauverEtat(TEtatXi& AEtat) const override;

 private:
  uint32_t FNumeroServeurMonoServeur = 0;
  bool FModeMonoServeur = false;
};
