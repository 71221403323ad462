// Feeds arbitrary bytes to the check of search answer datagrams (any host of
// the network may send one). The first byte chooses whether the rest is the
// datagram as it came, or a payload that a server frames, one byte of the
// datagram then flipped at a position the input chooses. A datagram is
// either refused (no payload) or its payload, framed again, gives the same
// datagram; a crash, an exception or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "communication/network/ImplParametresRechercheUDP.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

void Controler(const TBytes& datagramme) {
  const TBytes charge = VerifierDatagrammeRecherche(datagramme);
  if (charge.empty()) return;
  Verifier(ConstruireDatagrammeReponseRecherche(charge) == datagramme);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const uint8_t choix = donnees[0];
  const std::span<const uint8_t> reste(donnees + 1, taille - 1);
  if (!(choix & 1) || reste.empty()) {
    Controler(TBytes(reste.begin(), reste.end()));
    return 0;
  }
  TBytes datagramme = ConstruireDatagrammeReponseRecherche(reste);
  Verifier(VerifierDatagrammeRecherche(datagramme) == TBytes(reste.begin(), reste.end()));
  datagramme[(choix >> 1) * 13u % datagramme.size()] ^= static_cast<uint8_t>(1u << (choix % 8));
  Controler(datagramme);
  return 0;
}
