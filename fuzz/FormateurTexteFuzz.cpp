// Feeds arbitrary bytes to the text formatter's reader (the XML form of
// serialised objects), as the binary formatter's target does for the binary
// form: an object of any class, an interface, a serialised exception, a
// result, or a row of typed values. The first byte chooses the reader. Every
// input must end in a value or in one of the formatter's own errors (an
// `Exception`); anything else that escapes (a crash, std::bad_alloc, a
// sanitizer report, a leak) is a finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Exception.h"
#include "serialisation/Serialisation.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/formatters/FormateurTexte.h"
#include "serialisation/objects/ExceptionSerialisable.h"
#include "serialisation/objects/Resultat.h"

NV_ENUM(TypeFormeFuzz, ffCarre, ffRond, ffTriangle);

namespace {

void LireValeurs(TFormateurXml& f, bool tolerante) {
  TypeOptionsFormatage options;
  if (tolerante) options.Include(ofLectureTolerante);
  TMethodesParametreesFormateur* m = f.GetMethodesParametrees();
  m->Lire<std::vector<String>>(options);
  m->Lire<TSet<uint8_t, 3, 70>>(options);
  m->Lire<TypeFormeFuzz>(TypeOptionsFormatage{ofParNom} + options);
  m->Lire<TSet<TypeFormeFuzz>>(TypeOptionsFormatage{ofParNom} + options);
  m->Lire<std::vector<std::vector<TypeFormeFuzz>>>(options);
  m->Lire<const TClasse*>(options);
  (void)f.LireBoolean();
  (void)f.LireInt64();
  (void)f.LireUInt64();
  (void)f.LireDouble();
  (void)f.LireDateTime();
  (void)f.LireChar();
  TBytes octets;
  f.LireBytes(octets);
  GUID guid;
  f.LireGUID(guid);
  String texte;
  f.LireString(texte);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const bool recense = (RecenserSerialisation(), true);
  (void)recense;
  if (taille == 0) return 0;
  TFluxMemoire flux(donnees + 1, taille - 1);
  TFormateurXml f(&flux, false);
  try {
    switch (donnees[0] % 6) {
      case 0:
      case 1:
        LibererObjetLu(f.LireObjet(ClasseFormat<TFSTout>()));
        break;
      case 2:
        f.LireObjetInterface(ClasseFormat<TFSElements>());
        break;
      case 3:
        try {
          LeverExceptionSerialisee(f.CommeIFormatter());
        } catch (const EExceptionSerialisable&) {
        }
        break;
      case 4:
        if (RefPtr<IResultat> r = QueryRef<IResultat>(f.LireObjetInterface(nullptr)))
          TexteResultatAvecDetails(r.get(), true);
        break;
      default:
        LireValeurs(f, donnees[0] & 0x80);
        break;
    }
  } catch (const Exception&) {
    // The formatter's own errors are the expected end of bad input.
  }
  return 0;
}
