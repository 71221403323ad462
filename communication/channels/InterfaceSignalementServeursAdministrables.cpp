/*
 * Builds pipe names by joining texts: a base name from three texts and a version, and two further
 * names made by adding a suffix to a base. The application variant takes its parts from the
 * extension dictionary, so the identification must be registered first.
 */
#include "communication/channels/InterfaceSignalementServeursAdministrables.h"

#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/core/Format.h"

String NomTubeServeurAdministrable(StringView A, StringView B, StringView C, const std::vector<uint32_t>& AVersion) {
  uint32_t numeros[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < 4 && i < AVersion.size(); ++i) numeros[i] = AVersion[i];
  return u"\\\\.\\pipe\\Norvane\\" + String(A) + u"\\" + String(B) + u"\\" + String(C) + u"\\" +
         IntToStr(numeros[0]) + u"." + IntToStr(numeros[1]) + u"." + IntToStr(numeros[2]) + u"." +
         IntToStr(numeros[3]);
}

String NomTubeServeurAdministrableApplication() {
  auto identification =
      TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->Get<IIdentificationTubesServeursAdministrables>();
  return NomTubeServeurAdministrable(identification->GetTexteCodeProduit(), identification->GetTexteGenreApplication(),
                                     identification->GetCodePaysDistribution(), identification->GetNumerosVersion());
}

String NomTubeDeclaration(StringView ANomTube) { return String(ANomTube) + u"\\Declaration"; }

String NomTubeDiffusion(StringView ANomTube) { return String(ANomTube) + u"\\Diffusion"; }
