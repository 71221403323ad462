/*
 * Turns a duration into one deadline, set when the service is activated, cleared when it is
 * deactivated and compared with the clock at each check.
 */
#include "application/TimeoutInterlocuteur.h"

#include "application/OptionsLibrairies.h"
#include "foundation/Horloges.h"

TTimeoutInterlocuteur::TTimeoutInterlocuteur() : TTimeoutInterlocuteur(OptionsLibrairies.Interlocuteur.DelaiAttenteMax) {}

TTimeoutInterlocuteur::TTimeoutInterlocuteur(int32_t ADureeMs) : FDureeMs(ADureeMs) {}

void TTimeoutInterlocuteur::ActiverService() {
  TGestionAttenteMaxInterlocuteur::ActiverService();
  FEcheance = FDureeMs > 0 ? Maintenant() + FDureeMs : SansEcheance;
}

void TTimeoutInterlocuteur::DesactiverService() {
  TGestionAttenteMaxInterlocuteur::DesactiverService();
  FEcheance = SansEcheance;
}

void TTimeoutInterlocuteur::VerifierEchanges() {
  // The comparison is strict: activated at 1000 with a duration of 500, a check at 1500 does
  // nothing and one at 1501 interrupts.
  if (FEcheance != SansEcheance && Maintenant() > FEcheance) Interrompre(LoadResString(SDureeExecutionMaximaleDepassee));
}

int64_t TTimeoutInterlocuteur::Maintenant() { return TickCountMs(); }
