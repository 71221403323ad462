// Feeds arbitrary bytes to the search window's reading of an answer (any host
// of the network may send one): the check of the answer's header and check
// word, then the host description it carries, then the row the search makes
// of it. The first byte chooses whether the rest is the datagram as it came,
// or a payload that a server frames (the "sealed" mode, which reaches the
// description behind the check word). An accepted datagram framed again
// gives the same bytes; a crash, an exception or a sanitizer report is a
// finding.
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "dialogs/servers/DatagrammeRechercheUDP.h"
#include "dialogs/servers/RechercheServeursUDP.h"
#include "serialisation/Serialisation.h"

namespace {

void VerifierReponseUDP(bool condition) {
  if (!condition) std::abort();
}

TRechercheServeursUDP& RechercheFuzz() {
  static TRechercheServeursUDP* recherche = [] {
    TypeParametresRechercheUDP p = ParametresRechercheUDPParDefaut();
    TypeCompatibiliteRechercheUDP c;
    c.Console.Version = TypeVersion::Create({2024, 0, 5});
    c.ProduitsAcceptes.Include(PNV_TS);
    c.GenresAcceptes.Include(GANV_ServeurDonnees);
    return new TRechercheServeursUDP(p, ConstruireRequeteRechercheUDP(u"Console 2024.0.5"), c,
                                     [] { return int64_t{1000}; });
  }();
  return *recherche;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const bool init = (RecenserSerialisation(), true);
  (void)init;
  if (taille == 0) return 0;
  const std::span<const uint8_t> reste(donnees + 1, taille - 1);
  TOctetsRechercheUDP datagramme(reste.begin(), reste.end());
  if ((donnees[0] & 1) && !reste.empty()) datagramme = ConstruireReponseRechercheUDP(reste);
  const TOctetsRechercheUDP charge = ExtraireReponseRechercheUDP(datagramme);
  if (!charge.empty()) VerifierReponseUDP(ConstruireReponseRechercheUDP(charge) == datagramme);
  if ((donnees[0] & 1) && !reste.empty()) VerifierReponseUDP(charge == TOctetsRechercheUDP(reste.begin(), reste.end()));

  TRechercheServeursUDP& recherche = RechercheFuzz();
  TypeAdresseWinsock emetteur{};
  emetteur.ss_family = AF_INET;
  SetPortAdresseSocketIpv4(emetteur, 21200);
  const bool lu = recherche.TraiterDatagramme(datagramme, emetteur);
  VerifierReponseUDP(!lu || recherche.IndexDe(emetteur) >= 0);
  VerifierReponseUDP(recherche.Lignes().size() <= 1);
  recherche.Vider();
  return 0;
}
