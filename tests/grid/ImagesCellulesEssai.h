// The image cache of the grid's picture tests, published once per process,
// and plain pictures to put in the program's resources.
#pragma once

#include <QImage>

#include "drawing/images/ImplGestionCacheImages.h"
#include "tests/drawing/images/EssaiImages.h"

namespace essai_grille {

inline void PublierCacheImagesGrille() {
  // The extension dictionary refuses a second cache.
  static const RefPtr<IGestionCacheImages> cache = RecenserGestionCacheImages();
}

inline TypeRessource ImageUnieEssai(StringView nom, int largeur, int hauteur, QRgb couleur) {
  QImage image(largeur, hauteur, QImage::Format_ARGB32);
  image.fill(couleur);
  return TypeRessource{u"RCDATA", String(nom), 0, essai_images::Enregistrer(image, "PNG")};
}

}  // namespace essai_grille
