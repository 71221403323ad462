// Feeds the tick-time conversion of a call's parameters what a peer may send:
// the conversion's kind and precision (inside a parameter's description) and
// the 64-bit time itself. Every input must end in a tick time held to the
// Int64 range, rounded to the precision when it could be, and writing it back
// must not overflow either; the undefined-behaviour sanitizer reports any
// signed overflow or trapping division.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "foundation/texts/Encodages.h"
#include "serialisation/calls/SerialisateursParametres.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"

namespace {

int64_t Lire64(const uint8_t* d) {
  int64_t v = 0;
  std::memcpy(&v, d, sizeof(v));
  return v;
}

void Verifier(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille < 17) return 0;
  const auto genre = static_cast<TypeGenreConversionTickCountRel>(donnees[0] % 3);
  const int64_t precision = Lire64(donnees + 1);
  const int64_t recu = Lire64(donnees + 9);
  RefPtr<TSerialisateurParametreTickCountRel> s = TSerialisateurParametreTickCountRel::Create(genre, precision);
  const int64_t t = s->Convertir(recu);
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // Away from the bounds, a precision rounds to one of its multiples.
  if (precision > 0 && t != kMax && t != kMin && t > kMin + precision && t < kMax - precision)
    Verifier(t % precision == 0);

  // Written back as a peer would receive it.
  TFluxMemoire flux;
  TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
  TConteneurParametre* conteneur = s->CreerConteneur(u"t");
  std::memcpy(conteneur->AdresseValeur, &t, sizeof(t));
  s->EcrireValeur(conteneur, formateur.CommeIFormatter(), nullptr, false);
  s->LibererConteneur(conteneur, true);
  return 0;
}
