// Feeds arbitrary bytes to the binary formatter's readers. Every input must
// end in a value or in one of the formatter's own errors (an `Exception`):
// anything else that escapes (a crash, std::bad_alloc, a sanitizer report, a
// leak) is a finding. The first byte chooses the reader; the object reader
// gets most inputs.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/texts/Encodages.h"
#include "platform/core/Exception.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/objects/ExceptionSerialisable.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/objects/Resultat.h"
#include "serialisation/Serialisation.h"

NV_ENUM(TypeCouleurFuzz, cfRouge, cfVert, cfBleu);

namespace {

void LireValeurs(TBinaryFormatter& f, bool tolerante) {
  TypeOptionsFormatage options;
  if (tolerante) options.Include(ofLectureTolerante);
  TMethodesParametreesFormateur* m = f.GetMethodesParametrees();
  m->Lire<std::vector<String>>(options);
  m->Lire<TSet<uint8_t, 3, 70>>(options);
  m->Lire<TypeCouleurFuzz>(TypeOptionsFormatage{ofParNom} + options);
  m->Lire<TSet<TypeCouleurFuzz>>(TypeOptionsFormatage{ofParNom} + options);
  m->Lire<std::vector<std::vector<TypeCouleurFuzz>>>(options);
  m->Lire<const TClasse*>(options);
  TBytes octets;
  f.LireBytes(octets);
  std::vector<uint32_t> cardinaux;
  f.LireCardinals(cardinaux);
  TFluxMemoire destination;
  f.LireFlux(destination);
  GUID guid;
  f.LireGUID(guid);
  // A record's run of fixed-size fields, read at once or (too short) one by one.
  int32_t entier;
  bool booleen;
  int64_t grand;
  double reel;
  uint16_t mot;
  TDateTime date;
  f.LireChamps(entier, booleen, grand, reel, mot, guid, date);
  f.LireSiString(u"TERREUR");
  f.LireSiInteger(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const bool recense = (RecenserSerialisation(), true);
  (void)recense;
  if (taille == 0) return 0;
  TFluxMemoire flux(donnees + 1, taille - 1);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  try {
    switch (donnees[0] % 8) {
      case 0:
      case 1:
      case 2:
        LibererObjetLu(f.LireObjet(ClasseFormat<TFSTout>()));
        break;
      case 3:
        f.LireObjetInterface(ClasseFormat<TFSElements>());
        break;
      case 4:
        try {
          LeverExceptionSerialisee(f.CommeIFormatter());
        } catch (const EExceptionSerialisable&) {
        }
        break;
      case 5:
        if (RefPtr<IResultat> r = QueryRef<IResultat>(f.LireObjetInterface(nullptr)))
          TexteResultatAvecDetails(r.get(), true);
        break;
      case 6:
        LireValeurs(f, false);
        break;
      default:
        LireValeurs(f, true);
        break;
    }
  } catch (const Exception&) {
    // The formatter's own errors are the expected end of bad input.
  }
  return 0;
}
