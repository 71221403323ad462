// Feeds arbitrary bytes to the search window's reading of an answer (any host
// of the network may send one): the check of the answer's header and check
// word, then the server's host description it carries, read as the search
// reads it. The first byte chooses whether the rest is the datagram as it
// came, or a payload that a server frames (the "sealed" mode, which reaches
// the description behind the check word). An accepted datagram framed again
// gives the same bytes, and a description read whole reads back the same
// once written; a crash, an exception or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "application/tcp/EnvoiHost.h"
#include "dialogs/servers/DatagrammeRechercheUDP.h"
#include "serialisation/Serialisation.h"

namespace {

void VerifierReponseUDP(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const bool init = (RecenserSerialisation(), true);
  (void)init;
  if (taille == 0) return 0;
  const std::span<const uint8_t> reste(donnees + 1, taille - 1);
  const bool scelle = (donnees[0] & 1) && !reste.empty();
  TOctetsRechercheUDP datagramme(reste.begin(), reste.end());
  if (scelle) datagramme = ConstruireReponseRechercheUDP(reste);
  const TOctetsRechercheUDP charge = ExtraireReponseRechercheUDP(datagramme);
  if (scelle) VerifierReponseUDP(charge == TOctetsRechercheUDP(reste.begin(), reste.end()));
  if (charge.empty()) return 0;
  VerifierReponseUDP(ConstruireReponseRechercheUDP(charge) == datagramme);
  TEnvoiHostServeur hote;
  if (!hote.Deserialiser(charge)) return 0;
  TBytes ecrit;
  hote.Serialiser(VHS_HostServeur, ecrit);
  TEnvoiHostServeur relu;
  VerifierReponseUDP(relu.Deserialiser(ecrit));
  VerifierReponseUDP(relu.FPortTCP == hote.FPortTCP && relu.FGenreProduit == hote.FGenreProduit &&
                     relu.FNomFichier == hote.FNomFichier && relu.FVersion == hote.FVersion);
  return 0;
}
