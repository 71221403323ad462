// The two ciphers of the login challenge, keyed by the login: the console
// and the controller build the same ones from what both know, so that the
// password never crosses the network.
//
// A text is formed and given to CreerChiffreurAESDepuisTexte (AES-256-CBC,
// key and vector from the SHA-384 of its UTF-8 bytes):
// - identification: "$", the login projected without case and accents, "$";
// - authentication: "$", the login projected with the comparison mode the
//   controller returned, "-", the clear fingerprint of the password, "$".
#pragma once

#include "communication/security/I_Chiffreur.h"
#include "communication/security/Type_LoginChiffre.h"
#include "communication/security/Type_MotDePasseChiffre.h"
#include "foundation/texts/Chaine.h"

RefPtr<IChiffreur> CreerChiffreurIdentification(const TypeLoginChiffre& ALogin);
RefPtr<IChiffreur> CreerChiffreurAuthentification(const TypeLoginChiffre& ALogin, TCompareOptions AModeComparaison,
                                                  const TypeMotDePasseChiffre& AEmpreinte);

