/*
 * Converts phone numbers between their clear and enciphered forms, field by field. The setters
 * normalise before enciphering and the getters normalise again after deciphering, so both
 * directions give the same digits-only shape.
 */
#include "communication/security/Type_TelephoneChiffre.h"

TypeTelephoneChiffre TypeTelephoneChiffre::CreateDepuisTypeTelephone(const TypeTelephone& telephone,
                                                                     IFournisseurChiffreurs* fournisseur) {
  TypeTelephoneChiffre t;
  t.SetIndicatif(telephone.GetIndicatif(), fournisseur);
  t.SetNumero(telephone.GetNumero(), fournisseur);
  return t;
}

TypeTelephone TypeTelephoneChiffre::EnTypeTelephone(IFournisseurChiffreurs* fournisseur) const {
  return TypeTelephone::Create(GetIndicatif(fournisseur), GetNumero(fournisseur));
}

void TypeTelephoneChiffre::SetIndicatif(StringView texte, IFournisseurChiffreurs* fournisseur) {
  // "+33" is enciphered as "33"; a text without digits becomes an empty value.
  FIndicatif = ChiffrerChaineSensible(ChiffresSeulement(texte), fournisseur, false);
}

String TypeTelephoneChiffre::GetIndicatif(IFournisseurChiffreurs* fournisseur) const {
  return ChiffresSeulement(DechiffrerChaineSensible(FIndicatif, fournisseur, false));
}

void TypeTelephoneChiffre::SetNumero(StringView texte, IFournisseurChiffreurs* fournisseur) {
  // A temporary TypeTelephone applies its own number rules, so they are not repeated here: from 14
  // digits, 12345678901234, it keeps 345678901234.
  TypeTelephone t;
  t.SetNumero(texte);
  FNumero = ChiffrerChaineSensible(t.GetNumero(), fournisseur, false);
}

String TypeTelephoneChiffre::GetNumero(IFournisseurChiffreurs* fournisseur) const {
  TypeTelephone t;
  // Passing through SetNumero again also trims stored values that were not written by this type's
  // setter.
  t.SetNumero(DechiffrerChaineSensible(FNumero, fournisseur, false));
  return t.GetNumero();
}
