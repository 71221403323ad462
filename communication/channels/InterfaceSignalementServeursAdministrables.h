// The names of the pipes on which administered servers reach the console.
//
// The communication layer cannot see the application's information; the
// application registers an IIdentificationTubesServeursAdministrables in the
// process-wide extension dictionary at start-up, and the functions below read
// it from there (in the thread that owns the dictionary).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

struct IIdentificationTubesServeursAdministrables : IInterface {
  NV_IID("{5C2E7A41-93D8-4B6F-A0E2-7D14C6B9F305}", IInterface);
  // The text of the product code.
  virtual String GetTexteCodeProduit() = 0;
  // The text of the kind of application.
  virtual String GetTexteGenreApplication() = 0;
  // The two-letter code of the distribution country (FR, IT, BE...).
  virtual String GetCodePaysDistribution() = 0;
  // The version's numbers (completed to four by the name).
  virtual std::vector<uint32_t> GetNumerosVersion() = 0;
};

// "\\.\pipe\Norvane\A\B\C\1.2.3.4"; missing version numbers are 0.
String NomTubeServeurAdministrable(StringView A, StringView B, StringView C, const std::vector<uint32_t>& AVersion);
// The name from the identification registered by the application (raises
// "Extension non recensée ..." when none is).
String NomTubeServeurAdministrableApplication();
// The two signalling pipes under a server's name.
String NomTubeDeclaration(StringView ANomTube);
String NomTubeDiffusion(StringView ANomTube);
