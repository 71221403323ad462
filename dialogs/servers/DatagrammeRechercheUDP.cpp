/*
 * Builds and recognises the datagrams of the server search, handing the layout and checks of
 * requests and answers to the communication layer; the header test alone is done here.
 */
#include "dialogs/servers/DatagrammeRechercheUDP.h"

#include <algorithm>

#include "communication/network/ImplParametresRechercheUDP.h"
#include "platform/core/Format.h"

TOctetsRechercheUDP ConstruireRequeteRechercheUDP(StringView ALibelleVersion) {
  const std::string texte = ToUtf8(Format(LoadResString(SDemandePresenceServeur), {String(ALibelleVersion)}));
  return ConstruireRequeteRecherche(std::span(reinterpret_cast<const uint8_t*>(texte.data()), texte.size()));
}

TOctetsRechercheUDP ExtraireReponseRechercheUDP(std::span<const uint8_t> ADatagramme) {
  return VerifierDatagrammeRecherche(ADatagramme);
}

TOctetsRechercheUDP ConstruireReponseRechercheUDP(std::span<const uint8_t> ACharge) {
  return ConstruireDatagrammeReponseRecherche(ACharge);
}

bool EstRequeteRechercheUDP(std::span<const uint8_t> ADatagramme) {
  // The length is tested first because std::equal reads eight bytes of the datagram whatever its
  // size.
  return ADatagramme.size() >= kEnteteRechercheUDP.size() &&
         std::equal(kEnteteRechercheUDP.begin(), kEnteteRechercheUDP.end(), ADatagramme.begin());
}
