// The two-factor state of a user (a field of the user record) and its stored
// forms: the current one, and the older one that had no temporary flag.
#pragma once

#include "communication/security/Type_ChaineChiffree.h"
#include "communication/security/Type_ChiffrementBase.h"
#include "platform/core/DateTime.h"
#include "platform/core/TypeInfo.h"
#include "userbase/secrets/Type_SecurisationCompte.h"

struct TypeGestionDoubleAuthentification {
  NV_FIELDS(TypeGestionDoubleAuthentification,
    (Alea_, TypeChaineChiffreeSensible),
    (DateModif_, TDateTime),
    (Temporaire_, bool),
    (Mode, TypeModeGestionDoubleAuthentification),
    (EmpreinteCodePIN, TypeChaineChiffreeSensible))

  // Mode not yet chosen, date zero, not temporary, empty values.
  void Initialiser() { *this = TypeGestionDoubleAuthentification(); }
};

struct TypeNetGestionDoubleAuthentification {
  NV_FIELDS(TypeNetGestionDoubleAuthentification,
    (Mode, TypeModeGestionDoubleAuthentification),
    (Alea, TypeNetChaineChiffreeSensible),
    (EmpreinteCodePIN, TypeNetChaineChiffreeSensible),
    (DateModif, TDateTime),
    (Temporaire, bool))

  // The in-memory state; `AStockeeSensible`: the values were stored as
  // sensitive data (else they are enciphered again as such).
  TypeGestionDoubleAuthentification Deserialiser(IChiffreurBase* AChiffreurBase, bool AStockeeSensible) const;
  void Depuis(const TypeGestionDoubleAuthentification& AValeur);
};

// Stored before PIN codes could be temporary.
struct TypeNetGestionDoubleAuthentificationAvantPINTemporaire {
  NV_FIELDS(TypeNetGestionDoubleAuthentificationAvantPINTemporaire,
    (Mode, TypeModeGestionDoubleAuthentification),
    (Alea, TypeNetChaineChiffreeSensible),
    (EmpreinteCodePIN, TypeNetChaineChiffreeSensible),
    (DateModif, TDateTime))

  // Values stored as ordinary data; the state is never temporary.
  TypeGestionDoubleAuthentification Deserialiser(IChiffreurBase* AChiffreurBase) const;
};
