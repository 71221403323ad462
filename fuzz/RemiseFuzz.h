// Readers made once for every input of a target (making them cost most of
// an input), put back after each by their `Remettre`. An incomplete put-back
// would let one input change the next and make findings irreproducible:
// with NV_FUZZ_VERIFIER_REMISE set, every input is run again on new readers
// and must come to the same issue (e.g. over a grown corpus:
//   NV_FUZZ_VERIFIER_REMISE=1 fuzz_X -runs=0 CORPUS).
#pragma once

#include <cstddef>
#include <cstdlib>

// `ATraiter(lecteurs)`: the input run on `N` readers; its issue, comparable.
template <class TLecteur, size_t N, class TTraiter>
void TraiterAvecRemiseN(TTraiter ATraiter) {
  static TLecteur* lecteurs = new TLecteur[N];  // kept to the end: the fuzzer exits without unwinding
  struct TRemise {
    TLecteur* L;
    ~TRemise() {
      for (size_t i = 0; i < N; ++i) L[i].Remettre();
    }
  } remise{lecteurs};
  const auto issue = ATraiter(lecteurs);
  static const bool verifier = std::getenv("NV_FUZZ_VERIFIER_REMISE") != nullptr;
  if (verifier) {
    TLecteur neufs[N];
    if (!(ATraiter(neufs) == issue)) std::abort();
  }
}

// `ATraiter(lecteur)`: a reading target's input, on one reader.
template <class TLecteur, class TTraiter>
void TraiterAvecRemiseSeul(TTraiter ATraiter) {
  TraiterAvecRemiseN<TLecteur, 1>([&](TLecteur* ALecteurs) { return ATraiter(ALecteurs[0]); });
}

// `ATraiter(lecteur, relecteur)`: a round trip's input, read then read back.
template <class TLecteur, class TTraiter>
void TraiterAvecRemise(TTraiter ATraiter) {
  TraiterAvecRemiseN<TLecteur, 2>([&](TLecteur* ALecteurs) { return ATraiter(ALecteurs[0], ALecteurs[1]); });
}
