/*
 * Converts the two-factor state between memory and its stored forms. Reading needs the base cipher
 * to turn both stored values into sensitive ones, whereas Depuis passes the in-memory values on
 * without a cipher.
 */
#include "userbase/secrets/Type_GestionDoubleAuthentification.h"

TypeGestionDoubleAuthentification TypeNetGestionDoubleAuthentification::Deserialiser(IChiffreurBase* AChiffreurBase,
                                                                                    bool AStockeeSensible) const {
  TypeGestionDoubleAuthentification r;
  r.Mode = Mode;
  // One flag covers both values, so they must have been stored in the same way.
  r.Alea_ = Alea.EnChaineChiffreeSensible(AChiffreurBase, AStockeeSensible);
  r.EmpreinteCodePIN = EmpreinteCodePIN.EnChaineChiffreeSensible(AChiffreurBase, AStockeeSensible);
  r.DateModif_ = DateModif;
  r.Temporaire_ = Temporaire;
  return r;
}

void TypeNetGestionDoubleAuthentification::Depuis(const TypeGestionDoubleAuthentification& AValeur) {
  Mode = AValeur.Mode;
  Alea.DepuisChaineChiffree(AValeur.Alea_);
  EmpreinteCodePIN.DepuisChaineChiffree(AValeur.EmpreinteCodePIN);
  DateModif = AValeur.DateModif_;
  Temporaire = AValeur.Temporaire_;
}

TypeGestionDoubleAuthentification TypeNetGestionDoubleAuthentificationAvantPINTemporaire::Deserialiser(
    IChiffreurBase* AChiffreurBase) const {
  TypeGestionDoubleAuthentification r;
  r.Mode = Mode;
  // This older form has no choice of storage, hence the fixed false and no parameter for it.
  r.Alea_ = Alea.EnChaineChiffreeSensible(AChiffreurBase, false);
  r.EmpreinteCodePIN = EmpreinteCodePIN.EnChaineChiffreeSensible(AChiffreurBase, false);
  r.DateModif_ = DateModif;
  // Temporaire_ is left at its default, as the stored form has nothing to fill it with.
  return r;
}
