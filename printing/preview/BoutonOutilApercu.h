// A flat icon button of the preview's tool band: one glyph of the icon
// font, greyed while disabled, framed while down or under the mouse. The
// buttons of one group (GroupIndex not 0) are down one at a time; with
// AllowAllUp, all may be up. It stands where the skinned flat image button
// will (same names: Down, GroupIndex, AllowAllUp).
#pragma once

#include "controls/zones/NVDrawingZone.h"

class TBoutonOutilApercu : public TNVArdelFontImage {
  NV_OBJET(TBoutonOutilApercu, TNVArdelFontImage);

 public:
  // 26 x 26, the glyph ACode at 18 pixels, the hint shown.
  TBoutonOutilApercu(TComponent* AOwner, forms::TWinControl* AParent, TypeCodeChar ACode, const String& AHint);

  bool Down() const { return FDown; }
  // Down puts the others of the group up.
  void SetDown(bool AValeur);
  int GroupIndex = 0;
  bool AllowAllUp = true;

  void Draw() override;
  void SetEnabled(bool AValeur) override;
  // The face drawn again at the new size.
  void ChangeScale(int M, int D, bool AIsDpiChange) override;
  void MouseEntered() override;
  void MouseLeft() override;

 private:
  bool FDown = false;
  bool FSurvole = false;
};
