// Column widening: a screen declares once how the spare width of a list is
// shared among some of its columns (a share per coefficient, up to a maximum
// per column), then hands out a width with Elargir, typically after a resize.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Strings.h"

class TNorvaneListe;

struct TypeElargissementColonne {
  String Nom;
  int32_t Coeff = 0;
  // Most pixels the column may gain in one Elargir; 0 for no limit.
  int32_t Maximum = 0;
  // Maximum / Coeff, +infinity without a maximum: capped columns are served first.
  double Priorite = 0;
};

class TTableElargissementsColonnes {
 public:
  TTableElargissementsColonnes() { Clear(); }

  void Clear();
  // A coefficient of 0 declares nothing; a column declared twice has both rules.
  void DefinirElargissement(StringView ANomColonne, int32_t ACoefficient, int32_t AMaximum);
  // Shares AEspaceDisponible among the declared columns that AListe displays,
  // from their current widths, and answers the pixels handed out. A negative
  // space narrows them, never below a column's minimum width.
  int32_t Elargir(TNorvaneListe* AListe, int32_t AEspaceDisponible);

  int32_t Count() const { return FCount; }
  const TypeElargissementColonne& Regle(int32_t i) const { return FColonnes[static_cast<size_t>(i)]; }

 private:
  int32_t FCount = 0;
  std::vector<TypeElargissementColonne> FColonnes;
};
