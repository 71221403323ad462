// Feeds arbitrary bytes to the user-base manager's reader of a base handed
// over as a stream (see FluxBaseUTICommun.h), and checks the way back: a
// stream read without any error must come out the same (the article count of
// every table, the servers' states) when its base is written again and read
// back.
#include "fuzz/FluxBaseUTICommun.h"

namespace {

// Reads the stream, then writes the base's image and its states again and
// reads them back: the same article counts and servers' states.
TIssueFlux LireEcrireRelireFlux(TLecteurFlux& ALecteur, TLecteurFlux& ARelecteur,
                                const std::vector<uint8_t>& AOctets) {
  TIssueFlux issue = LireFluxSeul(ALecteur, AOctets);
  if (issue.Etape < 1) return issue;

  // The way back: the base's image and its states, read again.
  std::vector<uint8_t> image;
  try {
    image = ImageFichier(ALecteur.Gestion->GetNetBase());
  } catch (const Exception&) {
    return issue;
  }
  issue.Etape = 2;
  if (!LireFlux(ARelecteur, Flux(image, ALecteur.Gestion->GetNetBase()))) std::abort();
  if (ComptesFlux(ARelecteur.Gestion->GetBase()) != issue.Comptes) std::abort();
  return issue;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const int r = InitialiserFuzzFluxBaseUTI();
  for (size_t jeu = 0; jeu < 2; ++jeu) JeuDeLecteurs<TLecteurFlux, 2>(jeu);
  return r;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (!EntreeFluxValable(donnees, taille)) return 0;
  const std::vector<uint8_t> octets = FluxDeLEntree(donnees, taille);
  // Two managers and their bases for sealed streams (keeping their blocks),
  // two for whole ones, put back after each input.
  const size_t jeu = JeuDeLEntreeFlux(donnees);
  TraiterAvecRemise<TLecteurFlux>(
      [&](TLecteurFlux& ALecteur, TLecteurFlux& ARelecteur) {
        ALecteur.GarderVersion = ARelecteur.GarderVersion = jeu != 0;
        return LireEcrireRelireFlux(ALecteur, ARelecteur, octets);
      },
      jeu);
  return 0;
}
