// The mail accounts in whose name the product sends messages, unique by
// their (enciphered) address.
#pragma once

#include <cstdint>

#include "communication/security/Type_ChaineChiffree.h"
#include "communication/security/Type_LoginChiffre.h"
#include "platform/core/TypeInfo.h"
#include "userbase/tables/XiCSType.h"

// `Nom` and `Adresse` have different enciphered types, and only `Adresse` has to be unique: two
// accounts may share a name.
struct TypeCompteExpediteur {
  NV_FIELDS(TypeCompteExpediteur,
    (Ident, uint32_t),
    (Nom, TypeLoginChiffre),
    (Adresse, TypeChaineChiffree),
    (CleRecuperation, TypeChaineChiffree),
    (EstPartage, bool))
};

class TXiCompteExpediteur_Base : public TXiCSType<TypeCompteExpediteur> {
  NV_CLASSE(TXiCompteExpediteur_Base, TXiCSType<TypeCompteExpediteur>);

 public:
  void ApresConstruction() override;

 protected:
  // Created by ApresConstruction and null before it; being unique, it is what keeps two accounts
  // from having the same address.
  TIndex* FIndexAdresse = nullptr;
};

class TXiCompteExpediteur : public TXiCompteExpediteur_Base {
  NV_CLASSE(TXiCompteExpediteur, TXiCompteExpediteur_Base);
};
