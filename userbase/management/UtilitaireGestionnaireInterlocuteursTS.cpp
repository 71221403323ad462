/*
 * Looks the controller's login peer up afresh at each call, so an answer holds only for that
 * moment; `VerifierControleurConnecte` returns the very answer that decided on the message.
 */
#include "userbase/management/UtilitaireGestionnaireInterlocuteursTS.h"

#include "application/objects/MessageSimple.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"

bool ControleurConnecte() {
  return ChercherInterlocuteurPublie(kFonctionLoginControleur, kFonctionPublicationControleur) != nullptr;
}

bool VerifierControleurConnecte() {
  const bool connecte = ControleurConnecte();
  if (!connecte) AfficherControleurDesactive();
  return connecte;
}

void AfficherControleurDesactive() {
  AfficherInformation(LoadResString(SControleurDesactive), LoadResString(SModificationImpossibleControleur));
}
