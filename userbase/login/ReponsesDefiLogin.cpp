/*
 * Computes the answers of the login challenge and checks them, with no state kept between calls.
 * The login gives the identification cipher; the password and the server's alea give a
 * fingerprint; login and fingerprint give the cipher that opens the server's last answer. The
 * identification check reports a mismatch by returning false, while malformed hexadecimal or an
 * unreadable server answer raises.
 */
#include "userbase/login/ReponsesDefiLogin.h"

#include <string>

#include "foundation/texts/Hexa.h"
#include "userbase/secrets/ChiffreursDefiLogin.h"
#include "userbase/secrets/Type_SecretAuthentification.h"

TBytes CreerReponseDefiIdentification(const TypeLoginChiffre& ALogin, const TBytes& ADonneesOpaques) {
  return CreerChiffreurIdentification(ALogin)->Chiffrer(ADonneesOpaques);
}

bool EstReponseDefiIdentification(const TypeLoginChiffre& ALogin, const TBytes& ADonneesOpaques,
                                  const TBytes& AReponse) {
  TBytes clair;
  // The answer is deciphered and compared rather than enciphered again, so the check does not
  // depend on the cipher giving the same bytes each time.
  return CreerChiffreurIdentification(ALogin)->TryDechiffrer(AReponse, clair) && clair == ADonneesOpaques;
}

String AleaEnHexa(const TypeMotDePasseChiffre& AAlea) {
  // Two digits per UTF-8 byte, not per character: "é" takes two bytes and so gives four digits.
  const std::string octets = ToUtf8(AAlea.GetValeur());
  return OctetsEnHexa(reinterpret_cast<const uint8_t*>(octets.data()), octets.size());
}

TypeMotDePasseChiffre AleaDepuisHexa(StringView AHexa) {
  // Halving rounds down: 5 digits would give 2 bytes, which is why an odd length is refused before
  // the conversion is tried.
  std::string octets(AHexa.size() / 2, '\0');
  if (AHexa.size() % 2 != 0 ||
      !TryHexaEnOctets(AHexa, reinterpret_cast<uint8_t*>(octets.data()), octets.size()))
    throw ESAEchecAuthentification();
  return TypeMotDePasseChiffre::Create(FromUtf8(octets));
}

TypeMotDePasseChiffre EmpreinteDefiMotDePasse(const TypeMotDePasseChiffre& AMotDePasse, StringView AAleaHexa,
                                              TCompareOptions AModeComparaisonMotDePasse) {
  // A non-empty set of comparison options asks for the projected fingerprint, an empty one for the
  // exact fingerprint.
  return TypeSecretAuthentification::CalculerEmpreinte(AMotDePasse, AleaDepuisHexa(AAleaHexa),
                                                       !AModeComparaisonMotDePasse.EstVide());
}

RefPtr<IChiffreur> CreerVerificateurAuthentification(const TypeLoginChiffre& ALogin,
                                                     TCompareOptions AModeComparaisonLogin,
                                                     const TypeMotDePasseChiffre& AEmpreinte) {
  return CreerChiffreurAuthentification(ALogin, AModeComparaisonLogin, AEmpreinte);
}

TypeReponseAuthentificationASUtilisateur VerifierReponseServeur(IChiffreur* AVerificateur, const TBytes& AReponse) {
  TypeReponseAuthentificationASUtilisateur reponse;
  TBytes clair;
  // A null verifier, a failed decipherment and a record that is too short end in the same
  // exception. The order matters, as each test needs the success of the one before.
  if (!AVerificateur || !AVerificateur->TryDechiffrer(AReponse, clair) || !DecoderReponseAuthentificationAS(clair, reponse))
    throw Exception(SServeurNonAuthentique);
  return reponse;
}

TBytes EncoderReponseAuthentificationAS(const TypeReponseAuthentificationASUtilisateur& AReponse) {
  TBytes octets;
  // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
  for (int i = 0; i < 4; ++i) octets.push_back(static_cast<uint8_t>(AReponse.IdentUtilisateur >> (8 * i)));
  octets.push_back(AReponse.NecessiteCreationSuperAdministrateur ? 1 : 0);
  // The secret goes last and without a length, since the decoder takes all the bytes that remain.
  octets.insert(octets.end(), AReponse.SecretChiffrement.begin(), AReponse.SecretChiffrement.end());
  return octets;
}
