// The host of the drawn controls' tests: a back buffer and a window
// canvas, both white, and the controls it made, freed with it.
#pragma once

#include "drawing/drawncontrols/NVDrawControls.h"
#include "platform/forms/graphics/Bitmap.h"

namespace essai_dessines {

struct HoteDessin {
  forms::TBitmap tampon;
  forms::TBitmap fenetre;
  TDrawControlList controles;

  HoteDessin(int largeur, int hauteur) : tampon(largeur, hauteur), fenetre(largeur, hauteur) {
    for (forms::TBitmap* b : {&tampon, &fenetre}) {
      b->Canvas().Brush().Color = forms::clWhite;
      b->Canvas().FillRect(forms::TRect{0, 0, largeur, hauteur});
    }
  }
  template <class T>
  T* Creer() {
    T* c = CreerDrawControl<T>(nullptr, &tampon.Canvas(), &fenetre.Canvas(), false, 25);
    controles.emplace_back(c);
    return c;
  }
};

}  // namespace essai_dessines
