// A phone number kept enciphered in the user base: the calling code and the
// national number, digits only, each a sensitive enciphered string. Every
// operation takes the cipher provider and always uses its cipher of sensitive
// data for the secret in force. Non-digit characters are dropped and a number
// keeps at most its last 12 digits, as in TypeTelephone
// (foundation/texts/Type_Telephone.h); cipher failures propagate.
#pragma once

#include "communication/security/Type_ChaineChiffree.h"
#include "communication/security/Type_SensibiliteDonnees.h"
#include "foundation/texts/Type_Telephone.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

struct TypeTelephoneChiffre {
  NV_FIELDS(TypeTelephoneChiffre, (FIndicatif, TypeChaineChiffreeSensible), (FNumero, TypeChaineChiffreeSensible))

  static TypeTelephoneChiffre CreateDepuisTypeTelephone(const TypeTelephone& telephone,
                                                        IFournisseurChiffreurs* fournisseur);
  TypeTelephone EnTypeTelephone(IFournisseurChiffreurs* fournisseur) const;

  void SetIndicatif(StringView texte, IFournisseurChiffreurs* fournisseur);
  String GetIndicatif(IFournisseurChiffreurs* fournisseur) const;
  void SetNumero(StringView texte, IFournisseurChiffreurs* fournisseur);
  String GetNumero(IFournisseurChiffreurs* fournisseur) const;
};
