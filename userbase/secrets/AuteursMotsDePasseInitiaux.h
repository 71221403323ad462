// The initial passwords that this console's administrator set, kept in
// memory so that only that administrator is shown them in clear (the
// editors and hints of TypeSecretAuthentification ask `EstAuteur`).
//
// An entry designates a user by ident and holds the password sent. It stands
// while the user's secret still holds that initial password: once the
// password is personalised or another one is set, the answer is false.
// Nothing is written anywhere; the holder (the administration session)
// empties it when it ends.
#pragma once

#include <cstdint>
#include <map>

#include "communication/security/Type_MotDePasseChiffre.h"
#include "userbase/secrets/Type_SecretAuthentification.h"

class TAuteursMotsDePasseInitiaux {
 public:
  // The administrator sends this initial password for the user.
  void Noter(uint32_t AIdentUtilisateur, const TypeMotDePasseChiffre& AMotDePasse);
  void Oublier(uint32_t AIdentUtilisateur);
  void Vider();
  // Whether the secret holds, as its initial password, the one noted for the user.
  bool EstAuteur(uint32_t AIdentUtilisateur, const TypeSecretAuthentification& ASecret) const;

 private:
  std::map<uint32_t, TypeMotDePasseChiffre> FMotsDePasse;
};
