#include "userbase/login/ServiceApp_LoginNorvane.h"

bool DecoderReponseAuthentificationUtilisateur(std::span<const uint8_t> AOctets,
                                               TypeReponseAuthentificationUtilisateur& AReponse) {
  AReponse = TypeReponseAuthentificationUtilisateur();
  if (AOctets.size() < 5) return false;
  AReponse.GenreUtilisateur = AOctets[0];
  AReponse.IdentUtilisateur = static_cast<uint32_t>(AOctets[1]) | static_cast<uint32_t>(AOctets[2]) << 8 |
                              static_cast<uint32_t>(AOctets[3]) << 16 | static_cast<uint32_t>(AOctets[4]) << 24;
  AReponse.SecretChiffrement.assign(AOctets.begin() + 5, AOctets.end());
  return true;
}
