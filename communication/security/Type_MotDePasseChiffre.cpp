/*
 * Builds, reads and compares scrambled passwords, with the bytes and the comparison mode filled
 * together. The mode depends on where the value came from: fixed for a clear text or the first
 * stored form, read from the data for the second form and hexadecimal.
 */
#include "communication/security/Type_MotDePasseChiffre.h"

#include "communication/security/Brouillage.h"
#include "communication/security/ValeurBrouillee.h"

TypeMotDePasseChiffre TypeMotDePasseChiffre::Create(StringView texte) {
  TypeMotDePasseChiffre r;
  r.SetValeur(texte);
  return r;
}

TypeMotDePasseChiffre TypeMotDePasseChiffre::CreateHexa(StringView hexa) {
  TypeMotDePasseChiffre r;
  r.SetHexa(hexa);
  return r;
}

TypeMotDePasseChiffre::TypeMotDePasseChiffre(const TypeMotDePasseChiffreV1& ancien) {
  String texte;
  DechiffrerChampFixe(ancien.data(), ancien.size(), texte);
  FValeurChiffree = ChiffrerTexteBrouille(SupprimerBlancsBrouillage(texte));
  // Differs from SetValeur: a password carried over from this form keeps ignoring case until a new
  // text is set.
  FModeComparaison = TCompareOptions{coIgnoreCase};
}

TypeMotDePasseChiffre::TypeMotDePasseChiffre(const TypeMotDePasseChiffreV2& ancien) {
  FValeurChiffree = ancien.FValeurChiffree;
  FModeComparaison = ModeComparaisonDepuisCode(ancien.FModeComparaison);
}

void TypeMotDePasseChiffre::SetValeur(StringView texte) {
  FValeurChiffree = ChiffrerTexteBrouille(SupprimerBlancsBrouillage(texte));
  // The empty option set makes case count, unless the other side of a comparison brings
  // coIgnoreCase.
  FModeComparaison = TCompareOptions{};
}

String TypeMotDePasseChiffre::GetValeur() const { return DechiffrerTexteBrouille(FValeurChiffree); }

String TypeMotDePasseChiffre::GetHexa() const { return HexaValeurBrouillee(FValeurChiffree, FModeComparaison); }

void TypeMotDePasseChiffre::SetHexa(StringView hexa) {
  LireHexaValeurBrouillee(hexa, FValeurChiffree, FModeComparaison);
}

int32_t TypeMotDePasseChiffre::Comparer(const TypeMotDePasseChiffre& autre) const {
  TCompareOptions union_;
  // One lenient side is enough: "Abc" from the first stored form matches a newly set "abc", while
  // two newly set ones differ.
  union_.Bits = static_cast<uint16_t>(FModeComparaison.Bits | autre.FModeComparaison.Bits);
  return ComparerValeursBrouillees(FValeurChiffree, autre.FValeurChiffree, union_);
}
