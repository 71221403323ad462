/*
 * Shares a width among the declared columns that a list displays. Rules gather in FColonnes, of
 * which only the first FCount entries count; Elargir adds up the coefficients of the displayed
 * ones, serves the capped columns first, and passes on to the next columns whatever one could not
 * take.
 */
#include "listparts/columns/ElargissementColonne.h"

#include <algorithm>
#include <limits>

#include "grid/core/NorvaneListe.h"

void TTableElargissementsColonnes::Clear() {
  FCount = 0;
  FColonnes.clear();
}

void TTableElargissementsColonnes::DefinirElargissement(StringView ANomColonne, int32_t ACoefficient,
                                                        int32_t AMaximum) {
  if (ACoefficient == 0) return;
  if (static_cast<size_t>(FCount) >= FColonnes.size()) FColonnes.resize(FColonnes.size() + 5);
  TypeElargissementColonne& e = FColonnes[static_cast<size_t>(FCount)];
  e.Nom = String(ANomColonne);
  e.Coeff = ACoefficient;
  e.Maximum = AMaximum;
  e.Priorite = AMaximum != 0 ? static_cast<double>(AMaximum) / static_cast<double>(ACoefficient)
                             : std::numeric_limits<double>::infinity();
  ++FCount;
}

int32_t TTableElargissementsColonnes::Elargir(TNorvaneListe* AListe, int32_t AEspaceDisponible) {
  if (FCount == 0 || !AListe) return 0;
  const TTableInfoColonneOrdonnee& affichees = AListe->ColonnesAffichees();
  auto affichee = [&](const TypeElargissementColonne& e) { return affichees.GetByNom(e.Nom) != nullptr; };
  int32_t total = 0;
  bool avecMaximum = false;
  for (int32_t i = 0; i < FCount; ++i) {
    const TypeElargissementColonne& e = FColonnes[static_cast<size_t>(i)];
    if (!affichee(e)) continue;
    total += e.Coeff;
    avecMaximum = avecMaximum || e.Maximum != 0;
  }
  if (total == 0) return 0;
  if (avecMaximum) {
    // The spare entries at the end must go before the sort: their priority of 0 would bring them
    // to the front, within the first FCount.
    FColonnes.resize(static_cast<size_t>(FCount));
    std::sort(FColonnes.begin(), FColonnes.end(),
              [](const TypeElargissementColonne& a, const TypeElargissementColonne& b) { return a.Priorite < b.Priorite; });
  }
  int32_t reste = AEspaceDisponible;
  for (int32_t i = 0; i < FCount && total != 0; ++i) {
    const TypeElargissementColonne& e = FColonnes[static_cast<size_t>(i)];
    if (!affichee(e)) continue;
    // Each share is taken from what remains, so rounding is not lost: 100 over coefficients 1 and
    // 3 gives 100*1/4 = 25, then 75*3/3 = 75. The product is made in 64 bits to avoid overflow.
    int32_t part = static_cast<int32_t>(static_cast<int64_t>(reste) * e.Coeff / total);
    if (e.Maximum != 0 && part > e.Maximum) part = e.Maximum;
    const int32_t actuelle = AListe->LargeurColonneParNom(e.Nom);
    int32_t nouvelle = actuelle + part;
    if (part < 0) {
      // A narrowing stops at the column's minimum; what it cannot give is
      // asked of the columns after it.
      const int32_t col = affichees.RangParNom(e.Nom);
      // The current width bounds the minimum, so a column already below its limit is not widened
      // by a narrowing.
      const int32_t minimum = std::min(AListe->LimiterLargeurColonne(col, 0), actuelle);
      nouvelle = std::max(nouvelle, minimum);
      part = nouvelle - actuelle;
    }
    AListe->SetLargeurColonneParNom(e.Nom, nouvelle);
    total -= e.Coeff;
    reste -= part;
  }
  return AEspaceDisponible - reste;
}
