/*
 * Keeps the option sets as one array of numbered rows and derives from it the ordered listing to
 * show. Remplir builds the rows; the methods that change mode, sorting, expansion or texts only
 * clear FListeesAJour, and LignesListees rebuilds the listing at the next request. A row's number
 * is its place in the array plus one, so it stays valid until the next Remplir. Kinds of row are
 * told apart by FRootCumul and FPereBackup, which do not change with the mode.
 */
#include "dialogs/application/LignesEditeurOptions.h"

#include <algorithm>

#include "application/settings/OptionsDynamiques.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"

namespace {

NV_RESOURCESTRING(SLigneOptionsHorsLimites, u"Ligne d'options %d hors limites");

}  // namespace

const TypeLigneEditeurOptions& TLignesEditeurOptions::Ligne(uint32_t ANumero) const {
  // Checked before the subtraction, as 0 would wrap round. With three rows, 1 to 3 are valid and 3
  // reads index 2.
  if (ANumero == 0 || ANumero > FLignes.size())
    throw Exception(Format(SLigneOptionsHorsLimites, static_cast<int64_t>(ANumero)));
  return FLignes[ANumero - 1];
}

TypeLigneEditeurOptions& TLignesEditeurOptions::Ligne(uint32_t ANumero) {
  // Reuses the range check of the const version. Writing through the result does not mark the
  // listing stale; the caller must clear FListeesAJour.
  return const_cast<TypeLigneEditeurOptions&>(static_cast<const TLignesEditeurOptions*>(this)->Ligne(ANumero));
}

uint32_t TLignesEditeurOptions::Ajouter(const TypeLigneEditeurOptions& ALigne) {
  // Growth can move the rows, so a reference obtained from Ligne must not be used after an
  // addition.
  FLignes.push_back(ALigne);
  FListeesAJour = false;
  return static_cast<uint32_t>(FLignes.size());
}

bool TLignesEditeurOptions::EstGroupe(uint32_t ANumero) const {
  if (ANumero == 0 || ANumero > FLignes.size()) return false;
  const TypeLigneEditeurOptions& l = FLignes[ANumero - 1];
  // FNumeroPere would not do for this test, since ChangerMode rewrites it for options.
  return !l.FRootCumul && l.FPereBackup == 0;
}

bool TLignesEditeurOptions::EstOption(uint32_t ANumero) const {
  if (ANumero == 0 || ANumero > FLignes.size()) return false;
  return FLignes[ANumero - 1].FPereBackup != 0;
}

int32_t TLignesEditeurOptions::NombreOptions() const {
  return static_cast<int32_t>(std::count_if(FLignes.begin(), FLignes.end(), [](const TypeLigneEditeurOptions& l) { return l.FPereBackup != 0; }));
}

uint32_t TLignesEditeurOptions::Groupe(uint32_t ANumero) const {
  if (EstGroupe(ANumero)) return ANumero;
  return EstOption(ANumero) ? FLignes[ANumero - 1].FPereBackup : 0;
}

void TLignesEditeurOptions::Remplir(const std::vector<TOptionsWrapper*>& AWrappers) {
  FLignes.clear();
  FListeesAJour = false;
  TypeLigneEditeurOptions racine;
  racine.FRootCumul = true;
  racine.FEstDeploye = true;
  racine.FVisible = false;
  // Added to an empty array, so the top row's number is 1.
  FRacine = Ajouter(racine);
  for (TOptionsWrapper* w : AWrappers) {
    // A null set is skipped and takes no row number.
    if (!w) continue;
    w->Initialiser();
    TypeLigneEditeurOptions groupe;
    groupe.FVisible = FModeArbre;
    groupe.FEstDeploye = true;
    groupe.FWrapper = w;
    groupe.Info(colDesc) = w->NomOptions();
    // Its number must be known before its options are made, as they refer to it. Sets of 2 and 1
    // options give top row 1, group 2, options 3 and 4, group 5, option 6.
    const uint32_t numeroGroupe = Ajouter(groupe);
    for (int32_t i = 0; i < w->NbOptions(); ++i) {
      TypeLigneEditeurOptions option;
      option.FPereBackup = numeroGroupe;
      option.FNumeroPere = FModeArbre ? numeroGroupe : FRacine;
      option.FIdxWrapper = i;
      option.FWrapper = w;
      option.FVisible = true;
      // The row is added first because RafraichirLigne works by number; it fills in the texts and
      // the default flag.
      RafraichirLigne(Ajouter(option));
    }
  }
}

void TLignesEditeurOptions::RafraichirLigne(uint32_t ANumero) {
  if (!EstOption(ANumero)) return;
  TypeLigneEditeurOptions& l = Ligne(ANumero);
  // Positions count from 0 in the set and are shown from 1.
  l.Info(colId) = IntToStr(static_cast<int64_t>(l.FIdxWrapper) + 1);
  l.Info(colDesc) = l.FWrapper->StrDescription(l.FIdxWrapper);
  l.Info(colProp) = l.FWrapper->StrIdentifiant(l.FIdxWrapper);
  l.Info(colType) = l.FWrapper->StrType(l.FIdxWrapper);
  l.Info(colVal) = l.FWrapper->StrValeur(l.FIdxWrapper);
  l.FDefault = l.FWrapper->EstValeurParDefaut(l.FIdxWrapper);
  // A new text or flag can change the row's place in the sort.
  FListeesAJour = false;
}

bool TLignesEditeurOptions::RemettreParDefaut(uint32_t ANumero) {
  if (!EstOption(ANumero)) return false;
  TypeLigneEditeurOptions& l = Ligne(ANumero);
  if (l.FDefault) return false;
  l.FWrapper->AffecterValeurParDefautAOptionNumero(l.FIdxWrapper);
  RafraichirLigne(ANumero);
  return true;
}

void TLignesEditeurOptions::ChangerMode(bool AModeArbre, bool ADeploye) {
  FModeArbre = AModeArbre;
  for (TypeLigneEditeurOptions& l : FLignes) {
    if (l.FRootCumul) continue;
    if (l.FPereBackup == 0) {
      l.FVisible = AModeArbre;
      // ADeploye is ignored in flat mode, which leaves the groups' expansion as it was.
      if (AModeArbre) l.FEstDeploye = ADeploye;
    } else {
      // FPereBackup still holds the group while flat mode points the option at the top row, so
      // returning to tree mode needs no search.
      l.FNumeroPere = AModeArbre ? l.FPereBackup : FRacine;
    }
  }
  FListeesAJour = false;
}

void TLignesEditeurOptions::SetTri(TypeColonneListe AColonne, bool ADescendant) {
  FColonneTri = AColonne;
  FDescendant = ADescendant;
  FListeesAJour = false;
}

void TLignesEditeurOptions::Deployer(uint32_t AGroupe, bool ADeploye) {
  if (!EstGroupe(AGroupe)) return;
  Ligne(AGroupe).FEstDeploye = ADeploye;
  FListeesAJour = false;
}

void TLignesEditeurOptions::DeployerTout(bool ADeploye) {
  for (uint32_t n = 1; n <= NombreLignes(); ++n)
    if (EstGroupe(n)) Ligne(n).FEstDeploye = ADeploye;
  FListeesAJour = false;
}

bool TLignesEditeurOptions::ToutDeploye() const {
  for (uint32_t n = 1; n <= NombreLignes(); ++n)
    if (EstGroupe(n) && !FLignes[n - 1].FEstDeploye) return false;
  // Also true when there are no groups.
  return true;
}

// Strict order for std::sort. Both numbers must be valid rows, as they are not checked here.
bool TLignesEditeurOptions::AvantOption(uint32_t A, uint32_t B) const {
  const TypeLigneEditeurOptions& a = FLignes[A - 1];
  const TypeLigneEditeurOptions& b = FLignes[B - 1];
  int c = 0;
  switch (FColonneTri) {
    // Compared as numbers, because as text "10" would come before "2".
    case colId: c = a.FIdxWrapper < b.FIdxWrapper ? -1 : a.FIdxWrapper > b.FIdxWrapper ? 1 : 0; break;
    // Ascending order puts changed options before those at their default.
    case colDefault: c = a.FDefault == b.FDefault ? 0 : a.FDefault ? 1 : -1; break;
    default: {
      const String& ta = a.Info(FColonneTri);
      const String& tb = b.Info(FColonneTri);
      c = ta < tb ? -1 : tb < ta ? 1 : 0;
    }
  }
  // Reverses the column's order but not the tie rule below. By position in flat mode, options 3
  // and 4 of one set and 6 of the next list as 3, 6, 4 ascending and 4, 3, 6 descending.
  if (FDescendant) c = -c;
  // Equal rows keep the order they were added in.
  return c != 0 ? c < 0 : A < B;
}

// The reference is to the member itself, so its contents change at the next rebuild.
const std::vector<uint32_t>& TLignesEditeurOptions::LignesListees() {
  if (FListeesAJour) return FListees;
  FListees.clear();
  auto trierOptions = [this](std::vector<uint32_t>& AOptions) {
    std::sort(AOptions.begin(), AOptions.end(), [this](uint32_t a, uint32_t b) { return AvantOption(a, b); });
  };
  if (FModeArbre) {
    std::vector<uint32_t> groupes;
    for (uint32_t n = 1; n <= NombreLignes(); ++n)
      if (EstGroupe(n) && FLignes[n - 1].FVisible) groupes.push_back(n);
    // Groups by name, always ascending.
    std::sort(groupes.begin(), groupes.end(), [this](uint32_t a, uint32_t b) {
      const String& ta = FLignes[a - 1].Info(colDesc);
      const String& tb = FLignes[b - 1].Info(colDesc);
      return ta != tb ? ta < tb : a < b;
    });
    for (uint32_t g : groupes) {
      FListees.push_back(g);
      // A collapsed group is listed without its options.
      if (!FLignes[g - 1].FEstDeploye) continue;
      std::vector<uint32_t> options;
      for (uint32_t n = 1; n <= NombreLignes(); ++n)
        if (EstOption(n) && FLignes[n - 1].FNumeroPere == g) options.push_back(n);
      trierOptions(options);
      FListees.insert(FListees.end(), options.begin(), options.end());
    }
  } else {
    for (uint32_t n = 1; n <= NombreLignes(); ++n)
      if (EstOption(n)) FListees.push_back(n);
    // One sort runs across the sets, so options of different sets can mix.
    trierOptions(FListees);
  }
  FListeesAJour = true;
  return FListees;
}

uint32_t TLignesEditeurOptions::LigneListee(int32_t AIndex) {
  const auto& l = LignesListees();
  return AIndex >= 0 && static_cast<size_t>(AIndex) < l.size() ? l[static_cast<size_t>(AIndex)] : 0;
}

bool TLignesEditeurOptions::LigneImpaire(uint32_t ANumero) {
  const auto& l = LignesListees();
  const auto ici = std::find(l.begin(), l.end(), ANumero);
  // Group rows and options hidden by a collapsed group give false.
  if (ici == l.end() || !EstOption(ANumero)) return false;
  const uint32_t pere = FLignes[ANumero - 1].FNumeroPere;
  const auto lePere = std::find(l.begin(), l.end(), pere);
  // The top row is never listed: it stands just before the first row.
  const std::ptrdiff_t distance = lePere == l.end() ? (ici - l.begin()) + 1 : ici - lePere;
  // With groups 2 and 5 in a listing 2, 3, 4, 5, 6, options 3 and 6 are at distance 1 and give
  // true, and 4 at distance 2 gives false. The count starts again under each group. In flat mode
  // the first row has distance 1.
  return distance % 2 != 0;
}
