// The fit of a skinned grid panel: rows and columns sized to the controls
// they hold, then the panel given the total size.
#pragma once

#include <cstdint>

class TNVGridPanel;

// One control spanning several rows or columns of a grid panel.
struct TypeSpanAjust {
  int32_t FIndexSpanDebut = 0;
  int32_t FIndexSpanFin = 0;
  // The height or width the control needs.
  int32_t FDimSpan = 0;

  static TypeSpanAjust Create(int32_t ADebut, int32_t AFin, int32_t ADim) { return {ADebut, AFin, ADim}; }
  // Grows the last spanned row (AColonnes false) or column so that the span
  // gets FDimSpan, when the ones before it do not already give that much.
  void AjusterSur(TNVGridPanel* APanel, bool AColonnes) const;
};

// Every row and column of the panel becomes absolute, as large as its
// controls need (spanning controls last), and the panel's client area takes
// the sum; under a top, bottom or client alignment the parent sets the width,
// and the last column is left as it was.
void AjusterGridPanel(TNVGridPanel* APanel);
