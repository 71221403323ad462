#include "dialogs/servers/DatagrammeRechercheUDP.h"

#include <algorithm>

#include "communication/network/ImplParametresRechercheUDP.h"
#include "foundation/texts/Mathematique.h"
#include "platform/core/Format.h"

namespace {

uint32_t MotControleRechercheUDP(std::span<const uint8_t> ACharge) {
  return TMethodesMathematique::Crc32(ACharge, 0xFFFFFFFFu) ^ kConstanteControleDatagramme;
}

bool CommenceParEnteteRechercheUDP(std::span<const uint8_t> ADatagramme) {
  return ADatagramme.size() >= kEnteteRechercheUDP.size() &&
         std::equal(kEnteteRechercheUDP.begin(), kEnteteRechercheUDP.end(), ADatagramme.begin());
}

}  // namespace

TOctetsRechercheUDP ConstruireRequeteRechercheUDP(StringView ALibelleVersion) {
  const std::string texte = ToUtf8(Format(LoadResString(SDemandePresenceServeur), {String(ALibelleVersion)}));
  TOctetsRechercheUDP requete(kEnteteRechercheUDP.begin(), kEnteteRechercheUDP.end());
  requete.insert(requete.end(), texte.begin(), texte.end());
  return requete;
}

TOctetsRechercheUDP ExtraireReponseRechercheUDP(std::span<const uint8_t> ADatagramme) {
  if (ADatagramme.size() <= kTailleEnteteReponseRechercheUDP) return {};
  if (!CommenceParEnteteRechercheUDP(ADatagramme)) return {};
  const uint32_t mot = static_cast<uint32_t>(ADatagramme[8]) | (static_cast<uint32_t>(ADatagramme[9]) << 8) |
                       (static_cast<uint32_t>(ADatagramme[10]) << 16) | (static_cast<uint32_t>(ADatagramme[11]) << 24);
  const auto charge = ADatagramme.subspan(kTailleEnteteReponseRechercheUDP);
  if (MotControleRechercheUDP(charge) != mot) return {};
  return TOctetsRechercheUDP(charge.begin(), charge.end());
}

TOctetsRechercheUDP ConstruireReponseRechercheUDP(std::span<const uint8_t> ACharge) {
  TOctetsRechercheUDP reponse(kEnteteRechercheUDP.begin(), kEnteteRechercheUDP.end());
  const uint32_t mot = MotControleRechercheUDP(ACharge);
  for (int i = 0; i < 4; ++i) reponse.push_back(static_cast<uint8_t>(mot >> (8 * i)));
  reponse.insert(reponse.end(), ACharge.begin(), ACharge.end());
  return reponse;
}

bool EstRequeteRechercheUDP(std::span<const uint8_t> ADatagramme) { return CommenceParEnteteRechercheUDP(ADatagramme); }
