// The program's own resource bundle (the pictures and the icon font the build
// puts in console.nvres) beside a stand-in program in the test's settings
// root, for the length of a test: the screens then load their pictures as the
// program does.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "foundation/translation/ModulesRessources.h"

namespace essai_listparts {

class RessourcesProgrammeEssai {
 public:
  RessourcesProgrammeEssai() : avant_(NomFichierModule(ModulePrincipal())) {
    const QString dossier = QString::fromLocal8Bit(qgetenv("NORVANE_ROOT")) + QStringLiteral("/ressources-programme");
    QDir().mkpath(dossier);
    const QString programme = dossier + QStringLiteral("/console");
    QFile::remove(programme + QStringLiteral(".nvres"));
    EXPECT_TRUE(QFile::copy(QStringLiteral(NV_RESSOURCES_CONSOLE), programme + QStringLiteral(".nvres")))
        << NV_RESSOURCES_CONSOLE;
    InitialiserModulesProcessus(programme.toStdU16String());
  }
  ~RessourcesProgrammeEssai() { InitialiserModulesProcessus(avant_); }
  RessourcesProgrammeEssai(const RessourcesProgrammeEssai&) = delete;
  RessourcesProgrammeEssai& operator=(const RessourcesProgrammeEssai&) = delete;

 private:
  String avant_;
};

}  // namespace essai_listparts
