// The execution time-out of remote calls: a maximum-wait manager that ends
// every followed exchange with "La durée d'exécution maximale est dépassée."
// once they have been pending longer than a configured duration.
//
// The duration bounds a busy period, not one call: the deadline starts when
// the first exchange joins an empty list, calls started meanwhile share it,
// and a new deadline starts only after the list has been empty. A duration of
// 0 (or below) sets no deadline. The check runs at the idle passes of the
// main loop (TServiceAttenteMaxInterlocuteur), so the interruption comes at
// the first pass after the deadline.
#pragma once

#include <cstdint>
#include <limits>

#include "communication/GestionAttenteMaxInterlocuteur.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SDureeExecutionMaximaleDepassee, u"La durée d'exécution maximale est dépassée.");

class TTimeoutInterlocuteur : public TGestionAttenteMaxInterlocuteur {
  NV_CLASSE(TTimeoutInterlocuteur, TGestionAttenteMaxInterlocuteur);

 public:
  static constexpr int64_t SansEcheance = std::numeric_limits<int64_t>::max();

  // The duration is the library option Interlocuteur.DelaiAttenteMax, read now.
  TTimeoutInterlocuteur();
  explicit TTimeoutInterlocuteur(int32_t ADureeMs);

  void VerifierEchanges() override;

  int32_t DureeMs() const { return FDureeMs; }
  // Tick count (ms) at which the followed exchanges are interrupted, or
  // SansEcheance.
  int64_t Echeance() const { return FEcheance; }

 protected:
  void ActiverService() override;
  void DesactiverService() override;
  // The tick count in milliseconds.
  virtual int64_t Maintenant();

 private:
  int32_t FDureeMs;
  int64_t FEcheance = SansEcheance;
};
