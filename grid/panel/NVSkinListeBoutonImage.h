// The image button of the list panel's bars: a flat button of the panel,
// without face nor automatic size, whose click can give the keyboard focus
// back to the grid.
#pragma once

#include "controls/buttons/NVFlatBoutonImage.h"

class TNVCustomSkinListe;

class TNVSkinListeBoutonImage : public TNVFlatBoutonImage {
  NV_OBJET(TNVSkinListeBoutonImage, TNVFlatBoutonImage);

 public:
  TNVSkinListeBoutonImage(TNVCustomSkinListe* AListe, bool ARendreFocus);

  TNVCustomSkinListe* SkinListe() const { return FSkinListe; }
  bool RendreFocus() const { return FRendreFocus; }
  // The click, then the focus back to the grid when asked and it can take it.
  void Click() override;

 private:
  TNVCustomSkinListe* FSkinListe;
  bool FRendreFocus;
};
