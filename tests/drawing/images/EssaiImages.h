// Helpers of the picture tests: pictures saved in a format, and the
// program's resources for the length of a test.
#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <vector>

#include "foundation/translation/ModulesRessources.h"

namespace essai_images {

inline std::vector<uint8_t> Enregistrer(const QImage& image, const char* format) {
  QByteArray octets;
  QBuffer tampon(&octets);
  tampon.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&tampon, format));
  return std::vector<uint8_t>(octets.begin(), octets.end());
}

// The program's resources for the length of a test: a bundle beside a
// stand-in program in the test's own folder.
class RessourcesEssai {
 public:
  explicit RessourcesEssai(std::vector<TypeRessource> ressources) : avant_(NomFichierModule(ModulePrincipal())) {
    const QString dossier = QString::fromLocal8Bit(qgetenv("NORVANE_ROOT")) + QStringLiteral("/ressources-images");
    QDir().mkpath(dossier);
    const String programme = (dossier + QStringLiteral("/programme")).toStdU16String();
    TFichierRessources bundle;
    bundle.Ressources = std::move(ressources);
    bundle.Ecrire(programme + u".nvres");
    InitialiserModulesProcessus(programme);
  }
  ~RessourcesEssai() { InitialiserModulesProcessus(avant_); }

 private:
  String avant_;
};

}  // namespace essai_images
