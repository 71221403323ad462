// The console's side of the login challenge of a managed server (the
// exchange of I_ServiceASAuthentification.nvidl), and the checks its server
// makes of the same answers, so that both sides compute them in one place:
//
// 1. identification: the server's opaque data enciphered with the login's
//    identification cipher (ChiffreursDefiLogin.h);
// 2. the server answers its comparison modes and the alea of the user's
//    fingerprint, in hexadecimal (the alea's UTF-8 bytes); the console
//    computes the fingerprint of the password with that alea, projected
//    without case and accents when the password's comparison mode is not
//    exact;
// 3. authentication: the opaque data, updated by the server, enciphered with
//    the authentication cipher of the login and the fingerprint;
// 4. the server's answer, enciphered with that same cipher (or, for a login
//    without typed credentials, with the console's verifier key), deciphers
//    to the authentication record (DecoderReponseAuthentificationAS): an
//    answer that does not is not from a genuine server.
// Neither the password nor its fingerprint crosses the channel.
#pragma once

#include "communication/security/I_Chiffreur.h"
#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "foundation/texts/Chaine.h"
#include "userbase/login/ServiceASAuthentification.h"

NV_RESOURCESTRING(SServeurNonAuthentique, u"Ce serveur n'est pas authentique, veuillez contacter votre administrateur.");

// Step 1.
TBytes CreerReponseDefiIdentification(const TypeLoginChiffre& ALogin, const TBytes& ADonneesOpaques);
// Whether `AReponse` is the identification answer of that login to those
// data (the server's check).
bool EstReponseDefiIdentification(const TypeLoginChiffre& ALogin, const TBytes& ADonneesOpaques,
                                  const TBytes& AReponse);

// The alea as the server sends it (hexadecimal of its UTF-8 bytes), and back;
// a text that is not hexadecimal raises ESAEchecAuthentification.
String AleaEnHexa(const TypeMotDePasseChiffre& AAlea);
TypeMotDePasseChiffre AleaDepuisHexa(StringView AHexa);

// Step 2: the fingerprint the server keeps for that password and alea.
TypeMotDePasseChiffre EmpreinteDefiMotDePasse(const TypeMotDePasseChiffre& AMotDePasse, StringView AAleaHexa,
                                              TCompareOptions AModeComparaisonMotDePasse);

// Step 3: the cipher of the authentication (the verifier of step 4 too).
RefPtr<IChiffreur> CreerVerificateurAuthentification(const TypeLoginChiffre& ALogin,
                                                     TCompareOptions AModeComparaisonLogin,
                                                     const TypeMotDePasseChiffre& AEmpreinte);

// Step 4: the record the answer carries; raises "Ce serveur n'est pas
// authentique..." when the verifier cannot decipher it or it does not read
// as a record.
TypeReponseAuthentificationASUtilisateur VerifierReponseServeur(IChiffreur* AVerificateur, const TBytes& AReponse);
// The server's side of step 4: the record, as DecoderReponseAuthentificationAS reads it.
TBytes EncoderReponseAuthentificationAS(const TypeReponseAuthentificationASUtilisateur& AReponse);
