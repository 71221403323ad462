/*
 * Builds a faceless button for the list panel and, once the inherited click has run, hands the
 * keyboard focus to the panel's grid if asked.
 */
#include "grid/panel/NVSkinListeBoutonImage.h"

#include "grid/panel/NVSkinListe.h"

TNVSkinListeBoutonImage::TNVSkinListeBoutonImage(TNVCustomSkinListe* AListe, bool ARendreFocus)
    : TNVFlatBoutonImage(AListe), FSkinListe(AListe), FRendreFocus(ARendreFocus) {
  SetDrawButtonFace(false);
  SetAutosize(false);
}

void TNVSkinListeBoutonImage::Click() {
  TNVFlatBoutonImage::Click();
  if (!FRendreFocus || !FSkinListe) return;
  TNorvaneListe* g = FSkinListe->Liste();
  if (g && g->CanFocus()) g->SetFocus();
}
