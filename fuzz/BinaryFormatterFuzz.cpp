// Feeds arbitrary bytes to the binary formatter's readers. Every input must
// end in a value or in one of the formatter's own errors (an `Exception`):
// anything else that escapes (a crash, std::bad_alloc, a sanitizer report, a
// leak) is a finding. The first byte chooses the reader; the object reader
// gets most inputs. One choice reads the same values by a direct view and by
// the formatter's own operations, which must agree in everything.
#include <cstddef>
#include <cstdint>
#include <optional>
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

// The values a direct view reads, read by the view or by the formatter's
// own operations into `trace`: the same values, the same error and the same
// position either way, or the fuzzer stops.
template <class L>
void LireValeursDirectes(L& l, std::vector<uint8_t>& trace) {
  const auto noter = [&trace](const auto& v) {
    const auto* o = reinterpret_cast<const uint8_t*>(&v);
    trace.insert(trace.end(), o, o + sizeof v);
  };
  noter(l.LireInteger());
  noter(l.LireBoolean());
  String s;
  l.LireString(s);
  noter(s.size());
  trace.insert(trace.end(), reinterpret_cast<const uint8_t*>(s.data()),
               reinterpret_cast<const uint8_t*>(s.data() + s.size()));
  noter(l.LireWord());
  TBytes octets;
  l.LireBytes(octets);
  trace.insert(trace.end(), octets.begin(), octets.end());
  std::vector<int32_t> entiers;
  l.LireIntegers(entiers);
  noter(entiers.size());
  int32_t entier;
  bool booleen;
  int64_t grand;
  double reel;
  GUID guid;
  TDateTime date;
  l.LireChamps(entier, booleen, grand, reel, guid, date);
  noter(entier);
  noter(booleen);
  noter(grand);
  noter(reel);
  noter(guid);
  noter(date.Value);
  uint8_t trois[3];
  l.LireOctets(trois, 3);
  noter(trois);
  noter(l.LireDouble());
}

struct TypeLectureFuzz {
  std::vector<uint8_t> Trace;
  String Erreur;
  int64_t Position = 0;
};

TypeLectureFuzz LireAvecOuSansVue(const uint8_t* donnees, size_t taille, bool parVue) {
  TFluxMemoire flux(donnees, taille);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  TypeLectureFuzz r;
  try {
    if (parVue) {
      std::optional<TLectureDirecte> vue = f.LectureDirecte();
      if (!vue) __builtin_trap();
      LireValeursDirectes(*vue, r.Trace);
    } else {
      LireValeursDirectes(f, r.Trace);
    }
  } catch (const Exception& e) {
    r.Erreur = e.ClassName() + u": " + e.Message();
  }
  r.Position = flux.Position();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const bool recense = (RecenserSerialisation(), true);
  (void)recense;
  if (taille == 0) return 0;
  TFluxMemoire flux(donnees + 1, taille - 1);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  try {
    if (donnees[0] % 9 == 8) {
      const TypeLectureFuzz parFormateur = LireAvecOuSansVue(donnees + 1, taille - 1, false);
      const TypeLectureFuzz parVue = LireAvecOuSansVue(donnees + 1, taille - 1, true);
      if (parVue.Trace != parFormateur.Trace || parVue.Erreur != parFormateur.Erreur ||
          parVue.Position != parFormateur.Position)
        __builtin_trap();
      return 0;
    }
    switch (donnees[0] % 9) {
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
