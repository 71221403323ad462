// The rows of the options editor as its window lists them (the columns are
// those of the options' display table, selection/contents): a top row holding every group, one group
// row per option set, one row per option of each set. Rows are numbered from
// 1 in the order they were added (0: none). What the list shows is derived
// from the rows: in tree mode the group rows, by name, each followed by its
// options when it is expanded; in flat mode the options of every set, the
// groups hidden. Option rows are sorted by the sort column (position, default
// flag, or text), group rows always by name, ascending.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "selection/contents/InstancesTablesTypees.h"

class TOptionsWrapper;

inline constexpr size_t kNombreColonnesOptions = 6;

struct TypeLigneEditeurOptions {
  int32_t FChampTri = 0;
  bool FVisible = false;       // a group row is listed (tree mode); option rows always true
  bool FRootCumul = false;     // the top row
  uint32_t FPereBackup = 0;    // the row's own group row
  uint32_t FNumeroPere = 0;    // the current parent: the group (tree) or the top row (flat); 0 for groups
  bool FEstDeploye = false;
  std::array<String, kNombreColonnesOptions> FInfos;
  int32_t FIdxWrapper = 0;
  TOptionsWrapper* FWrapper = nullptr;  // not owned
  bool FDefault = false;

  String& Info(TypeColonneListe AColonne) { return FInfos[static_cast<size_t>(AColonne)]; }
  const String& Info(TypeColonneListe AColonne) const { return FInfos[static_cast<size_t>(AColonne)]; }
};

class TLignesEditeurOptions {
 public:
  explicit TLignesEditeurOptions(bool AModeArbre = true) : FModeArbre(AModeArbre) {}

  // The rows made again for the sets, in order: each set is first put back
  // to its defaults and given the values it holds (`Initialiser`).
  void Remplir(const std::vector<TOptionsWrapper*>& AWrappers);

  uint32_t NombreLignes() const { return static_cast<uint32_t>(FLignes.size()); }
  // ANumero from 1; raises on a number out of range.
  const TypeLigneEditeurOptions& Ligne(uint32_t ANumero) const;
  TypeLigneEditeurOptions& Ligne(uint32_t ANumero);
  uint32_t NumeroRacine() const { return FRacine; }
  bool EstGroupe(uint32_t ANumero) const;
  bool EstOption(uint32_t ANumero) const;
  int32_t NombreOptions() const;

  // The rows listed, in order (kept until something changes).
  const std::vector<uint32_t>& LignesListees();
  // The listed row at AIndex (from 0), 0 when none.
  uint32_t LigneListee(int32_t AIndex);
  // The parity of the distance between a listed row and its parent row in
  // the listing (the two alternate shadings).
  bool LigneImpaire(uint32_t ANumero);

  bool ModeArbre() const { return FModeArbre; }
  // Tree mode: every group listed, expanded as ADeploye, each option under
  // its group; flat mode: groups not listed, every option under the top row.
  void ChangerMode(bool AModeArbre, bool ADeploye);

  TypeColonneListe ColonneTri() const { return FColonneTri; }
  bool TriDescendant() const { return FDescendant; }
  void SetTri(TypeColonneListe AColonne, bool ADescendant);

  void Deployer(uint32_t AGroupe, bool ADeploye);
  void DeployerTout(bool ADeploye);
  // True only when every group row is expanded.
  bool ToutDeploye() const;

  // An option row's texts and default flag read again from its set.
  void RafraichirLigne(uint32_t ANumero);
  // An option row put back to its default and refreshed; false (nothing
  // done) for a group row or an option already at its default.
  bool RemettreParDefaut(uint32_t ANumero);
  // The group row of a row (itself for a group), 0 for the top row.
  uint32_t Groupe(uint32_t ANumero) const;

 private:
  uint32_t Ajouter(const TypeLigneEditeurOptions& ALigne);
  bool AvantOption(uint32_t A, uint32_t B) const;

  std::vector<TypeLigneEditeurOptions> FLignes;
  uint32_t FRacine = 0;
  bool FModeArbre = true;
  TypeColonneListe FColonneTri = colProp;
  bool FDescendant = false;
  std::vector<uint32_t> FListees;
  bool FListeesAJour = false;
};
