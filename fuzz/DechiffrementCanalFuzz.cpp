// Feeds arbitrary bytes to the deciphering of message bodies: the built-in
// set-up cipher of every channel and the cipher derived from a channel's
// secret. The first byte chooses the cipher (bit 0: one derived from the
// secret held by the next 16 bytes) and whether the rest is deciphered as it
// is or first enciphered, one byte of it then flipped at a position the
// input chooses (bit 1). Deciphering must answer false or a text whose
// enciphering is the input again (no chaining state, a fixed vector); an
// error must never escape, nor a crash, nor a sanitizer report.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "communication/security/ChiffreurCanal.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

void Dechiffrer(IChiffreur& chiffreur, const TBytes& chiffre) {
  TBytes clair;
  const bool lu = chiffreur.TryDechiffrer(chiffre, clair);
  TBytes tampon;
  Verifier(chiffreur.TryDechiffrerTampon(chiffre.data(), static_cast<int32_t>(chiffre.size()), tampon) == lu);
  if (!lu) return;
  Verifier(tampon == clair);
  Verifier(chiffreur.Chiffrer(clair) == chiffre);
  Verifier(chiffreur.EstChiffrementDe(clair, chiffre));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const uint8_t choix = donnees[0];
  size_t debut = 1;
  RefPtr<IChiffreur> chiffreur;
  if (choix & 1) {
    const size_t longueur = std::min<size_t>(16, taille - debut);
    TBytes secret(donnees + debut, donnees + debut + longueur);
    debut += longueur;
    if (secret.empty()) secret.push_back(0);
    chiffreur = CreerChiffreurCanal(secret);
  } else {
    chiffreur = CreerChiffreurCanalParDefaut();
  }
  TBytes octets(donnees + debut, donnees + taille);
  if (choix & 2) {
    // A body enciphered as a peer does, damaged in one byte on the way.
    TBytes chiffre = chiffreur->Chiffrer(octets);
    TBytes clair;
    Verifier(chiffreur->TryDechiffrer(chiffre, clair) && clair == octets);
    const size_t position = (choix >> 2) * 7u % chiffre.size();
    chiffre[position] ^= static_cast<uint8_t>(1u << (choix % 8));
    Dechiffrer(*chiffreur, chiffre);
  } else {
    Dechiffrer(*chiffreur, octets);
  }
  return 0;
}
