// Texts kept enciphered in memory and in base files: names of systems, mail
// addresses, phone numbers, notification texts, two-factor secrets.
//
// A value holds the enciphered form of a 4-byte random prefix followed by the
// UTF-8 bytes of the trimmed text (characters up to U+0020 removed at both
// ends); the prefix makes two encipherings of one text differ. An empty byte
// array stands for the empty text and is never given to a cipher.
// `TypeChaineChiffree` uses the provider's cipher of ordinary data,
// `TypeChaineChiffreeSensible` its cipher of sensitive data. Deciphering with
// a wrong cipher or corrupt bytes raises EExceptionChiffrement "Échec de
// l'opération de chiffrement"; a non-empty value without a cipher raises
// "Chiffreur non assigné". Comparisons are of the clear texts, by the user
// locale's collation ignoring case.
#pragma once

#include <cstdint>
#include <vector>

#include "communication/security/I_Chiffreur.h"
#include "communication/security/Type_SensibiliteDonnees.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "serialisation/types/ComparateursNonTypes.h"

using TBytes = std::vector<uint8_t>;

NV_RESOURCESTRING(SAppelHorsDePropos, u"Appel hors de propos");
NV_RESOURCESTRING(SChiffreurChaineNonAssigne, u"Chiffreur non assigné");

struct TypeChaineChiffree {
  NV_FIELDS(TypeChaineChiffree, (FValeurChiffree, TBytes))
  // A value holding exactly these bytes.
  static TypeChaineChiffree CreateValChiffree(const TBytes& octets) {
    TypeChaineChiffree v;
    v.FValeurChiffree = octets;
    return v;
  }
  friend bool operator==(const TypeChaineChiffree&, const TypeChaineChiffree&) = default;
};

struct TypeChaineChiffreeSensible {
  NV_FIELDS(TypeChaineChiffreeSensible, (FValeurChiffree, TBytes))
  static TypeChaineChiffreeSensible CreateValChiffree(const TBytes& octets) {
    TypeChaineChiffreeSensible v;
    v.FValeurChiffree = octets;
    return v;
  }
  friend bool operator==(const TypeChaineChiffreeSensible&, const TypeChaineChiffreeSensible&) = default;
};

TBytes ChiffrerValeur(StringView texte, IChiffreur* chiffreur);
String DechiffrerValeur(const TBytes& octets, IChiffreur* chiffreur);
// -1, 0 or 1; 0 without deciphering when both hold the same bytes.
int32_t ComparerValeurs(const TBytes& a, const TBytes& b, IChiffreur* chiffreur);

TypeChaineChiffree ChiffrerChaine(StringView texte, IFournisseurChiffreurs* fournisseur, bool secretPrecedent = false);
String DechiffrerChaine(const TypeChaineChiffree& valeur, IFournisseurChiffreurs* fournisseur,
                        bool secretPrecedent = false);
int32_t ComparerChaines(const TypeChaineChiffree& a, const TypeChaineChiffree& b, IFournisseurChiffreurs* fournisseur);
TypeChaineChiffreeSensible ChiffrerChaineSensible(StringView texte, IFournisseurChiffreurs* fournisseur,
                                                  bool secretPrecedent = false);
String DechiffrerChaineSensible(const TypeChaineChiffreeSensible& valeur, IFournisseurChiffreurs* fournisseur,
                                bool secretPrecedent = false);
int32_t ComparerChainesSensibles(const TypeChaineChiffreeSensible& a, const TypeChaineChiffreeSensible& b,
                                 IFournisseurChiffreurs* fournisseur);
// Whether the clear texts differ; `comparaison` receives the order.
bool ChainesDifferentes(const TypeChaineChiffree& a, const TypeChaineChiffree& b, IFournisseurChiffreurs* fournisseur,
                        int32_t& comparaison);
bool ChainesSensiblesDifferentes(const TypeChaineChiffreeSensible& a, const TypeChaineChiffreeSensible& b,
                                 IFournisseurChiffreurs* fournisseur, int32_t& comparaison);

// A provider of one fixed cipher for ordinary data; it has none for sensitive
// data ("Appel hors de propos").
class TFournisseurChiffreurNormale : public TAvecInterfaces<TObjetInterfacable, IFournisseurChiffreurs> {
  NV_CLASSE(TFournisseurChiffreurNormale, TObjetInterfacable);

 public:
  explicit TFournisseurChiffreurNormale(IChiffreur* chiffreur) : TAvecInterfaces(true), FChiffreur(chiffreur) {}
  RefPtr<IChiffreur> GetChiffreur(bool) override { return FChiffreur; }
  RefPtr<IChiffreur> GetChiffreurSensible(bool) override;

 private:
  RefPtr<IChiffreur> FChiffreur;
};

// The comparer of enciphered strings in indexes: the clear values compared
// with the cipher that a subclass supplies (the article database gives its
// base's). `Comparer` reads two TypeChaineChiffree (or Sensible: same layout).
class TComparateurChaineChiffree_ : public TAvecInterfaces<TObjetInterfacable, IComparateurNonType> {
  NV_CLASSE(TComparateurChaineChiffree_, TObjetInterfacable);

 public:
  TComparateurChaineChiffree_() : TAvecInterfaces(true) {}
  int32_t Comparer(const void* a, const void* b) override;
  virtual RefPtr<IChiffreur> GetChiffreurComparaison() = 0;
};
