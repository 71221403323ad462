/*
 * Builds, reads and compares scrambled logins, delegating the byte work to the scrambling helpers.
 * Every way of filling a login sets both the bytes and the comparison mode, since Comparer needs
 * the two together. Comparer combines the modes of both sides, whereas ComparerPourIndex
 * disregards them.
 */
#include "communication/security/Type_LoginChiffre.h"

#include "communication/security/Brouillage.h"
#include "communication/security/ValeurBrouillee.h"

TypeLoginChiffre TypeLoginChiffre::Create(StringView texte) {
  TypeLoginChiffre r;
  r.SetValeur(texte);
  return r;
}

TypeLoginChiffre TypeLoginChiffre::CreateHexa(StringView hexa) {
  TypeLoginChiffre r;
  // The mode comes from the hexadecimal text here, not from the default that SetValeur applies.
  r.SetHexa(hexa);
  return r;
}

TypeLoginChiffre::TypeLoginChiffre(const TypeLoginChiffreV1& ancien) {
  String texte;
  DechiffrerChampFixe(ancien.data(), ancien.size(), texte);
  // The old fixed field uses another layout, so it is unscrambled to clear text and scrambled
  // again in the current form.
  FValeurChiffree = ChiffrerTexteBrouille(SupprimerBlancsBrouillage(texte));
  FModeComparaison = TCompareOptions{coIgnoreCase};
}

TypeLoginChiffre::TypeLoginChiffre(const TypeLoginChiffreV2& ancien) {
  FValeurChiffree = ancien.FValeurChiffree;
  FModeComparaison = ModeComparaisonDepuisCode(ancien.FModeComparaison);
}

void TypeLoginChiffre::SetValeur(StringView texte) {
  FValeurChiffree = ChiffrerTexteBrouille(SupprimerBlancsBrouillage(texte));
  // Setting a new text also resets the mode, discarding one loaded earlier from hexadecimal or an
  // old form.
  FModeComparaison = TCompareOptions{coIgnoreCase};
}

String TypeLoginChiffre::GetValeur() const { return DechiffrerTexteBrouille(FValeurChiffree); }

String TypeLoginChiffre::GetHexa() const { return HexaValeurBrouillee(FValeurChiffree, FModeComparaison); }

void TypeLoginChiffre::SetHexa(StringView hexa) { LireHexaValeurBrouillee(hexa, FValeurChiffree, FModeComparaison); }

int32_t TypeLoginChiffre::Comparer(const TypeLoginChiffre& autre) const {
  TCompareOptions union_;
  union_.Bits = static_cast<uint16_t>(FModeComparaison.Bits | autre.FModeComparaison.Bits);
  return ComparerValeursBrouillees(FValeurChiffree, autre.FValeurChiffree, union_);
}

int32_t TypeLoginChiffre::ComparerPourIndex(const TypeLoginChiffre& a, const TypeLoginChiffre& b,
                                            TCompareOptions options) {
  // The caller's options apply to every pair, so entries with different stored modes are still
  // ordered by one rule.
  return ComparerValeursBrouillees(a.FValeurChiffree, b.FValeurChiffree, options);
}
