// Plain pictures to put in the program's resources of the grid's picture
// tests (the image cache for a test's time: tests/drawing/images/CacheImagesEssai.h).
#pragma once

#include <QImage>

#include "tests/drawing/images/CacheImagesEssai.h"
#include "tests/drawing/images/EssaiImages.h"

namespace essai_grille {

inline TypeRessource ImageUnieEssai(StringView nom, int largeur, int hauteur, QRgb couleur) {
  QImage image(largeur, hauteur, QImage::Format_ARGB32);
  image.fill(couleur);
  return TypeRessource{u"RCDATA", String(nom), 0, essai_images::Enregistrer(image, "PNG")};
}

}  // namespace essai_grille
