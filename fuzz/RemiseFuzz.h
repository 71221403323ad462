// Readers made once for every input of a target (making them cost most of
// an input), put back after each by their `Remettre`. An incomplete put-back
// would let one input change the next and make findings irreproducible:
// with NV_FUZZ_VERIFIER_REMISE set, every input is run again on new readers
// and must come to the same issue (e.g. over a grown corpus:
//   NV_FUZZ_VERIFIER_REMISE=1 fuzz_X -runs=0 CORPUS).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <vector>

// The `N` readers of set `AJeu`, made on first use and kept to the end (the
// fuzzer exits without unwinding). A target gives its inputs several sets
// when the inputs of one set have something in common that its readers can
// keep from one input to the next (e.g. the version of a valid header).
template <class TLecteur, size_t N>
TLecteur* JeuDeLecteurs(size_t AJeu = 0) {
  // Never destroyed either: a list freed at exit would leave its sets to the leak check.
  static std::vector<TLecteur*>& jeux = *new std::vector<TLecteur*>();
  if (AJeu >= jeux.size()) jeux.resize(AJeu + 1, nullptr);
  if (!jeux[AJeu]) jeux[AJeu] = new TLecteur[N];
  return jeux[AJeu];
}

// `ATraiter(lecteurs)`: the input run on the `N` readers of set `AJeu`; its issue, comparable.
template <class TLecteur, size_t N, class TTraiter>
void TraiterAvecRemiseN(TTraiter ATraiter, size_t AJeu = 0) {
  TLecteur* lecteurs = JeuDeLecteurs<TLecteur, N>(AJeu);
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
void TraiterAvecRemiseSeul(TTraiter ATraiter, size_t AJeu = 0) {
  TraiterAvecRemiseN<TLecteur, 1>([&](TLecteur* ALecteurs) { return ATraiter(ALecteurs[0]); }, AJeu);
}

// `ATraiter(lecteur, relecteur)`: a round trip's input, read then read back.
template <class TLecteur, class TTraiter>
void TraiterAvecRemise(TTraiter ATraiter, size_t AJeu = 0) {
  TraiterAvecRemiseN<TLecteur, 2>([&](TLecteur* ALecteurs) { return ATraiter(ALecteurs[0], ALecteurs[1]); }, AJeu);
}
