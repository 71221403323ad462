// The execution time-out of remote calls: a maximum-wait manager that ends a
// followed exchange with "La durée d'exécution maximale est dépassée." once it
// has been pending longer than a configured duration.
//
// Each call is bounded by its own start: an exchange's deadline is the moment
// it was registered plus the duration, and the check ends only the exchanges
// past their own deadline. A call started just before another one overruns
// therefore keeps its full duration, and a time-out does not refuse the calls
// that follow ("Interruption en cours." stays the answer of an interruption of
// every exchange, `Interrompre`, which the base class still offers). A
// duration of 0 (or below) sets no deadline. The check runs at the idle
// passes of the main loop (TServiceAttenteMaxInterlocuteur), so an
// interruption comes at the first pass after the deadline.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "communication/interlocutors/GestionAttenteMaxInterlocuteur.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SDureeExecutionMaximaleDepassee, u"La durée d'exécution maximale est dépassée.");

class TTimeoutInterlocuteur : public TGestionAttenteMaxInterlocuteur {
  NV_CLASSE(TTimeoutInterlocuteur, TGestionAttenteMaxInterlocuteur);

 public:
  static constexpr int64_t SansEcheance = std::numeric_limits<int64_t>::max();

  // The duration is the library option Interlocuteur.DelaiAttenteMax, read now.
  TTimeoutInterlocuteur();
  explicit TTimeoutInterlocuteur(int32_t ADureeMs);

  // The base's registration, then the exchange's own deadline.
  void AjouterEchange(IInterlocuteur* interlocuteur, const GUID& source, const GUID& cible, int32_t idEchange,
                      int32_t flags) override;
  void EnleverEchange(IInterlocuteur* interlocuteur, int32_t idEchange) override;
  // Interrupts, in registration order, the exchanges whose deadline has passed.
  void VerifierEchanges() override;

  int32_t DureeMs() const { return FDureeMs; }
  // The nearest deadline (tick count, ms) of the exchanges not yet
  // interrupted, or SansEcheance.
  int64_t Echeance() const;

 protected:
  void DesactiverService() override;
  // The tick count in milliseconds.
  virtual int64_t Maintenant();

 private:
  struct TEcheanceEchange {
    IInterlocuteur* Interlocuteur;  // compared by reference, as the base does
    int32_t IdEchange;
    int64_t Echeance;
  };

  int32_t FDureeMs;
  std::vector<TEcheanceEchange> FEcheances;  // registration order
};
