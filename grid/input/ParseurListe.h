// The matcher of the grid's type-ahead search: given the text typed so far and
// the cells of one column (one TypeInfosCell per grid row, fixed rows
// included, texts already in lower case without diacritics), it answers the
// row to jump to and how it matched. Numbers, times, durations, dates and
// values with text compare by value; every other kind by text. It knows
// nothing of the grid.
#pragma once

#include <cstdint>
#include <vector>

#include "grid/core/TypeInfosCell.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

// How a candidate matched, from the best to the fallback.
NV_ENUM(TypeMethodeParseur, apValeur, apValeurPresque, apValeurTexte, apValeurTextePresque, apStartsWith, apOrd,
        apPire);

// A candidate row, or the result.
struct TMatchParse {
  TypeMethodeParseur Methode = apPire;
  // 4 for an equal value, a start or the nearest text; 3 for the next greater value; 1 for the fallback.
  uint8_t Ponderation = 0;
  // The position in the cell list; -1 when none.
  int32_t Index = -1;
  double Distance = 0;
  // The 1-based position of the first differing character (nearest text only).
  int32_t Profondeur = 0;
  // Near values, and a nearest text that sorts after the typed one.
  bool Avant = true;
  TypeDrawCell TypeCell = dwDefault;
};

// Only the first characters typed count.
inline constexpr size_t kLongueurMaxRechercheParseur = 20;

// The best row of ACellules between APremier and ADernier (list positions,
// both included) for the typed text, in a column of kind AGenre.
TMatchParse RechercherLigneParseur(StringView ATexte, const std::vector<TypeInfosCell>& ACellules, int32_t APremier,
                                   int32_t ADernier, TypeDrawCell AGenre);
