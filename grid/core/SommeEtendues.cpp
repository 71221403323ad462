/*
 * Totals the sizes and the number of visible items in a range, starting from a cached total of the
 * whole array and taking off what lies outside. Item i is stored at a[i + 1], and sizes of zero or
 * less count for nothing.
 */
#include "grid/core/TypesListeNorvane.h"

#include <algorithm>

namespace {

void AjouterEtendue(TTotalEtendues& t, int32_t v, int sens) {
  if (v <= 0) return;
  t.Somme += sens * static_cast<int64_t>(v);
  t.Nombre += sens;
}

}  // namespace

// Without a valid cache there is nothing to adjust, since the next Total recounts everything.
void TSommeEtendues::Changer(int32_t AAncienne, int32_t ANouvelle) {
  if (!FValide) return;
  AjouterEtendue(FTout, AAncienne, -1);
  AjouterEtendue(FTout, ANouvelle, 1);
}

TTotalEtendues TSommeEtendues::Total(const TEtendues& a, int32_t ADebut, int32_t AFin, int32_t ADefaut) {
  const int32_t n = NombreEtendues(a);
  if (!FValide) {
    FTout = {};
    for (int32_t i = 1; i <= n; ++i) AjouterEtendue(FTout, a[static_cast<size_t>(i)], 1);
    FValide = true;
  }
  ADebut = std::max(0, ADebut);
  if (AFin <= ADebut) return {};
  TTotalEtendues t = FTout;
  // The entries outside [ADebut, AFin) come off (a few fixed items, or the tail of a longer array).
  for (int32_t i = 0; i < std::min(ADebut, n); ++i) AjouterEtendue(t, a[static_cast<size_t>(i) + 1], -1);
  for (int32_t i = std::max(AFin, 0); i < n; ++i) AjouterEtendue(t, a[static_cast<size_t>(i) + 1], -1);
  // Items past the array take the default: sizes 10, 20, 30 with range [1, 5) and default 20 give
  // 50 + 2 * 20 = 90, for 4 items.
  const int32_t sansEntree = AFin - std::max(ADebut, n);
  if (sansEntree > 0 && ADefaut > 0) {
    t.Somme += static_cast<int64_t>(sansEntree) * ADefaut;
    t.Nombre += sansEntree;
  }
  return t;
}
