// Readers made once for every input of a target (making them cost most of
// an input), put back after each by their `Remettre`. An incomplete put-back
// would let one input change the next and make findings irreproducible:
// with NV_FUZZ_VERIFIER_REMISE set, every input is run again on two new
// readers and must come to the same issue (e.g. over a grown corpus:
//   NV_FUZZ_VERIFIER_REMISE=1 fuzz_X -runs=0 CORPUS).
#pragma once

#include <cstdlib>

// `ATraiter(lecteur, relecteur)`: the input run; its issue, comparable.
template <class TLecteur, class TTraiter>
void TraiterAvecRemise(TTraiter ATraiter) {
  static TLecteur* lecteurs = new TLecteur[2];  // kept to the end: the fuzzer exits without unwinding
  struct TRemise {
    TLecteur* L;
    ~TRemise() {
      L[0].Remettre();
      L[1].Remettre();
    }
  } remise{lecteurs};
  const auto issue = ATraiter(lecteurs[0], lecteurs[1]);
  static const bool verifier = std::getenv("NV_FUZZ_VERIFIER_REMISE") != nullptr;
  if (verifier) {
    TLecteur neufs[2];
    if (!(ATraiter(neufs[0], neufs[1]) == issue)) std::abort();
  }
}
