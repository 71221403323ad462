/*
 * Keeps one noted password per user ident and compares it with the one a secret holds now.
 */
#include "userbase/secrets/AuteursMotsDePasseInitiaux.h"

void TAuteursMotsDePasseInitiaux::Noter(uint32_t AIdentUtilisateur, const TypeMotDePasseChiffre& AMotDePasse) {
  // Noting again replaces the earlier password, so only the last one sent counts.
  FMotsDePasse[AIdentUtilisateur] = AMotDePasse;
}

void TAuteursMotsDePasseInitiaux::Oublier(uint32_t AIdentUtilisateur) { FMotsDePasse.erase(AIdentUtilisateur); }

void TAuteursMotsDePasseInitiaux::Vider() { FMotsDePasse.clear(); }

bool TAuteursMotsDePasseInitiaux::EstAuteur(uint32_t AIdentUtilisateur,
                                            const TypeSecretAuthentification& ASecret) const {
  auto it = FMotsDePasse.find(AIdentUtilisateur);
  // The status is checked before the value because a personalised secret holds a mask in that
  // field.
  if (it == FMotsDePasse.end() || !ASecret.EstUnMotDePasseInitial()) return false;
  return ASecret.MotDePasseInitial_.MemeValeurQue(it->second);
}
