/*
 * Selects the users that can be put into a group on one data server by filtering them one at a
 * time: supervisor, required functions, then present assignment.
 */
#include "userbase/queries/Requetes_Utilisateur.h"

#include "foundation/containers/GenericsEnsemble.h"

std::vector<uint32_t> TRequetesUtilisateur::UtilisateursAffectables(uint32_t ANumeroServeurDonnees,
                                                                    uint32_t ANumeroGroupe) {
  TypeEnsemble<uint32_t> retenus;
  for (uint32_t numero : FUtilisateurs->Numeros()) {
    if (FUtilisateurs->EstUtilisateurSPR(numero)) continue;
    const TypeFonctionsUtilisateur fonctions = FUtilisateurs->GetArticle(numero).FonctionsUtilisateur;
    const bool qualifie = FGroupes->EstGroupeAdministration(ANumeroGroupe)
                              ? fonctions.Contains(FU_AdminBasePotentiel)
                              : !fonctions.Contains(FU_SuperAdministrateur);
    if (!qualifie) continue;
    const uint32_t groupe = FAffectations->GroupeDeUtilisateur(numero, ANumeroServeurDonnees);
    // 0 stands for no assignment on this server. For group 5, users in 0 or 5 are kept and one in
    // 7 is left out.
    if (groupe == 0 || groupe == ANumeroGroupe) retenus.Add(numero);
  }
  return retenus.Items();
}
