// Feeds arbitrary bytes to the readers of scrambled values (stored logins and
// passwords, older fixed fields, their hexadecimal form). The first byte
// chooses the reader, or (bit 3) a value the target scrambles first and then
// damages in one byte. Every input must end in a value or in one of the
// system's own errors (an `Exception`); anything else that escapes is a
// finding. A value that unscrambles, scrambled again, unscrambles to the same
// text; a hexadecimal form that reads, written again, reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "communication/security/Brouillage.h"
#include "communication/security/ValeurBrouillee.h"
#include "platform/core/Exception.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

void Desembrouiller(const TBytes& valeur) {
  TBytes clair;
  if (TryDechiffrerOctetsBrouilles(valeur, clair)) {
    Verifier(DechiffrerOctetsBrouilles(valeur) == clair);
    Verifier(DechiffrerOctetsBrouilles(ChiffrerOctetsBrouilles(clair)) == clair);
  } else {
    Verifier(clair.empty());
  }
  String texte;
  if (TryDechiffrerTexteBrouille(valeur, texte)) Verifier(DechiffrerTexteBrouille(ChiffrerTexteBrouille(texte)) == texte);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const uint8_t choix = donnees[0];
  const TBytes reste(donnees + 1, donnees + taille);
  try {
    if (choix & 8) {
      TBytes valeur = ChiffrerOctetsBrouilles(reste);
      Verifier(DechiffrerOctetsBrouilles(valeur) == reste);
      valeur[(choix >> 4) * 11u % valeur.size()] ^= static_cast<uint8_t>(1u << (choix % 8));
      Desembrouiller(valeur);
      return 0;
    }
    switch (choix % 4) {
      case 0:
        Desembrouiller(reste);
        break;
      case 1: {
        // Two stored values compared as the sorting of a list does.
        const size_t milieu = reste.size() / 2;
        const TBytes a(reste.begin(), reste.begin() + static_cast<ptrdiff_t>(milieu));
        const TBytes b(reste.begin() + static_cast<ptrdiff_t>(milieu), reste.end());
        const TCompareOptions options = ModeComparaisonDepuisCode(choix >> 2);
        auto signe = [](int32_t v) { return (v > 0) - (v < 0); };
        const int32_t ab = signe(ComparerValeursBrouillees(a, b, options));
        Verifier(signe(ComparerValeursBrouillees(b, a, options)) == -ab);
        Verifier(ComparerValeursBrouillees(a, a, options) == 0);
        break;
      }
      case 2: {
        String texte;
        DechiffrerChampFixe(reste.data(), reste.size(), texte);
        Verifier(texte.find(u'\0') == String::npos);
        break;
      }
      default: {
        const String hexa = FromUtf8(std::string_view(reinterpret_cast<const char*>(reste.data()), reste.size()));
        TBytes valeur;
        TCompareOptions mode;
        LireHexaValeurBrouillee(hexa, valeur, mode);
        TBytes relue;
        TCompareOptions modeRelu;
        LireHexaValeurBrouillee(HexaValeurBrouillee(valeur, mode), relue, modeRelu);
        Verifier(relue == valeur && CodeModeComparaison(modeRelu) == CodeModeComparaison(mode));
        break;
      }
    }
  } catch (const Exception&) {
    // The readers' own errors are the expected end of bad input.
  }
  return 0;
}
