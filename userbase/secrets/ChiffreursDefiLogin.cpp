/*
 * Forms the two key texts of the login challenge and derives a cipher from each. Both ends must
 * build the same text to the character, because any difference in projection, separator or
 * fingerprint gives another key.
 */
#include "userbase/secrets/ChiffreursDefiLogin.h"

#include "communication/security/Chiffreur.h"
#include "userbase/secrets/ProjectionTextes.h"

namespace {

String TexteIdentification(const TypeLoginChiffre& ALogin) {
  // For the login "Élodie" the text is "$ELODIE$".
  return u"$" + ProjeterTexteSansCasseNiAccents(ALogin.GetValeur()) + u"$";
}

String TexteAuthentification(const TypeLoginChiffre& ALogin, TCompareOptions AModeComparaison,
                             const TypeMotDePasseChiffre& AEmpreinte) {
  // With both ignore options, login "Élodie" and fingerprint "ab12" give "$ELODIE-ab12$": the
  // fingerprint is not projected.
  return u"$" + ProjeterTexte(ALogin.GetValeur(), AModeComparaison) + u"-" + AEmpreinte.GetValeur() + u"$";
}

}  // namespace

RefPtr<IChiffreur> CreerChiffreurIdentification(const TypeLoginChiffre& ALogin) {
  return CreerChiffreurAESDepuisTexte(TexteIdentification(ALogin));
}

RefPtr<IChiffreur> CreerChiffreurAuthentification(const TypeLoginChiffre& ALogin, TCompareOptions AModeComparaison,
                                                  const TypeMotDePasseChiffre& AEmpreinte) {
  return CreerChiffreurAESDepuisTexte(TexteAuthentification(ALogin, AModeComparaison, AEmpreinte));
}
