/*
 * Prepares the rights and connection permissions of the initial groups. DroitsGroupeInitial
 * encodes the default set of an authorisation and serves the three groups alike; Creer lets the
 * inherited class act first, then adds two groups unless creation is forbidden.
 */
#include "userbase/management/GestionnaireArticlesInitiauxUTITS.h"

#include "userbase/management/DroitsFonctionnels.h"

void TGestionnaireGroupesUtilisateursInitiauxTS::DroitsGroupeInitial(TypeDroitsGenreClientMetier& ADroits,
                                                                     TypeGenreAutorisation AAutorisation) {
  ADroits = {};
  ADroits[GCM_Ostra] = EnsembleDroitsEnOctets(DroitsFonctionnelsParDefaut(AAutorisation).Octets);
  ADroits[GCM_VODURIZOZEV].clear();
}

void TGestionnaireGroupesUtilisateursInitiauxTS::GetDroitsGroupeAdministration(TypeDroitsGenreClientMetier& ADroits) {
  DroitsGroupeInitial(ADroits, GA_Admin);
}

void TGestionnaireGroupesUtilisateursInitiauxTS::Creer(bool ACreationInterdite) {
  TGestionnaireGroupesUtilisateursInitiaux::Creer(ACreationInterdite);
  if (ACreationInterdite) return;
  TypeConnexionAutoriseeGenreClientMetier connexion{};
  connexion[GCM_Ostra] = true;
  connexion[GCM_VODURIZOZEV] = false;
  TypeDroitsGenreClientMetier droits;
  DroitsGroupeInitial(droits, GA_Modif);
  TrouverOuCreerGroupe(false, GA_Modif, LoadResString(SNomGroupeModification), connexion, droits);
  // The record can be reused because DroitsGroupeInitial resets it whole; GA_Consult takes the
  // default branch of DroitsFonctionnelsParDefaut.
  DroitsGroupeInitial(droits, GA_Consult);
  TrouverOuCreerGroupe(false, GA_Consult, LoadResString(SNomGroupeConsultation), connexion, droits);
}
