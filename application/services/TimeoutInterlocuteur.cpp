/*
 * Keeps a list of deadlines beside the base class's own record of exchanges and interrupts the
 * overdue ones. AjouterEchange adds an entry, EnleverEchange drops it, and VerifierEchanges takes
 * out the expired entries before it answers them. Deadlines and checks both read Maintenant, so an
 * override of it must keep a single time base.
 */
#include "application/services/TimeoutInterlocuteur.h"

#include <algorithm>

#include "application/settings/OptionsLibrairies.h"
#include "foundation/texts/Horloges.h"

TTimeoutInterlocuteur::TTimeoutInterlocuteur() : TTimeoutInterlocuteur(OptionsLibrairies.Interlocuteur.DelaiAttenteMax) {}

TTimeoutInterlocuteur::TTimeoutInterlocuteur(int32_t ADureeMs) : FDureeMs(ADureeMs) {}

void TTimeoutInterlocuteur::AjouterEchange(IInterlocuteur* interlocuteur, const GUID& source, const GUID& cible,
                                           int32_t idEchange, int32_t flags) {
  TGestionAttenteMaxInterlocuteur::AjouterEchange(interlocuteur, source, cible, idEchange, flags);
  // Registered at tick 10000 with a duration of 3000, an exchange gets the deadline 13000; the
  // check still spares it at 13000 and ends it from 13001.
  if (FDureeMs > 0) FEcheances.push_back({interlocuteur, idEchange, Maintenant() + FDureeMs});
}

void TTimeoutInterlocuteur::EnleverEchange(IInterlocuteur* interlocuteur, int32_t idEchange) {
  // Finds nothing when no deadline was set or when VerifierEchanges has already taken the entry
  // out.
  std::erase_if(FEcheances, [&](const TEcheanceEchange& e) {
    return e.Interlocuteur == interlocuteur && e.IdEchange == idEchange;
  });
  TGestionAttenteMaxInterlocuteur::EnleverEchange(interlocuteur, idEchange);
}

void TTimeoutInterlocuteur::DesactiverService() {
  TGestionAttenteMaxInterlocuteur::DesactiverService();
  FEcheances.clear();
}

int64_t TTimeoutInterlocuteur::Echeance() const {
  // The largest value is the neutral start of a minimum, so an empty list answers SansEcheance.
  int64_t echeance = SansEcheance;
  for (const TEcheanceEchange& e : FEcheances) echeance = std::min(echeance, e.Echeance);
  return echeance;
}

void TTimeoutInterlocuteur::VerifierEchanges() {
  if (FEcheances.empty()) return;
  const int64_t maintenant = Maintenant();
  // Taken out of the list first: answering an exchange may add or remove others.
  std::vector<TEcheanceEchange> depassees;
  std::erase_if(FEcheances, [&](const TEcheanceEchange& e) {
    if (maintenant <= e.Echeance) return false;
    depassees.push_back(e);
    return true;
  });
  const String message = LoadResString(SDureeExecutionMaximaleDepassee);
  for (const TEcheanceEchange& e : depassees) InterrompreEchange(e.Interlocuteur, e.IdEchange, message);
}

int64_t TTimeoutInterlocuteur::Maintenant() { return TickCountMs(); }
