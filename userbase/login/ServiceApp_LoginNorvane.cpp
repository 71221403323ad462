/*
 * Splits a deciphered answer into its record by fixed offsets, then judges that record separately.
 * Decoding tests the length only, so exactly 5 bytes decode with an empty secret, which the second
 * check refuses.
 */
#include "userbase/login/ServiceApp_LoginNorvane.h"

#include "userbase/types/Type_GenreUtilisateur.h"

bool DecoderReponseAuthentificationUtilisateur(std::span<const uint8_t> AOctets,
                                               TypeReponseAuthentificationUtilisateur& AReponse) {
  AReponse = TypeReponseAuthentificationUtilisateur();
  if (AOctets.size() < 5) return false;
  AReponse.GenreUtilisateur = AOctets[0];
  // Bytes are widened before the shift so that one at 0x80 or above cannot reach a sign bit; 01 02
  // 00 00 gives 513.
  AReponse.IdentUtilisateur = static_cast<uint32_t>(AOctets[1]) | static_cast<uint32_t>(AOctets[2]) << 8 |
                              static_cast<uint32_t>(AOctets[3]) << 16 | static_cast<uint32_t>(AOctets[4]) << 24;
  AReponse.SecretChiffrement.assign(AOctets.begin() + 5, AOctets.end());
  return true;
}

bool ReponseAuthentificationUtilisateurValide(const TypeReponseAuthentificationUtilisateur& AReponse) {
  return AReponse.GenreUtilisateur <= static_cast<uint8_t>(GU_ServeurDonnees) &&
         AReponse.SecretChiffrement.size() >= kTailleMinimaleSecretCanal;
}
