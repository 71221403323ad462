// TInfoTipWindow: the small hint window shown beside an edit, opening above
// the asked point when the tip would pass the right edge of its bounds (and
// there is room above), below it otherwise.
#pragma once

#include "controls/hints/NVHint.h"
#include "platform/forms/StdCtrls.h"

class TInfoTipWindow : public TNVHintCommun {
  NV_OBJET(TInfoTipWindow, TNVHintCommun);

 public:
  // Owned by the edit; white.
  explicit TInfoTipWindow(forms::TCustomEdit* AControl);
  forms::TCustomEdit* Controle() const { return FControl; }
  // Shows the hint (at most 250 pixels wide, scaled) at APoint, moved above
  // or below it as said; answers the window's client origin on the screen.
  forms::TPoint DisplayHint(StringView AHint, const forms::TRect& ABornes, forms::TPoint APoint);
  // Where DisplayHint opens the tip of that size.
  forms::TPoint PointAffichage(forms::TSize ATaille, const forms::TRect& ABornes, forms::TPoint APoint) const;

 private:
  forms::TCustomEdit* FControl;
};
