// TPatienceInterlocuteur: the maximum wait of the remote calls made from the
// screens. When a call starts, the application's windows are disabled at
// once and a wait form is asked for with deferred creation; it shows only
// when the call is still pending 3 seconds later, with the endless gauge
// and, when made with interruption, the "&Interrompre" button, whose press
// ends every pending call with "Appel interrompu sur demande de
// l'utilisateur", those of the thread waiting below them through other
// managers too (the person stops waiting, not one call). When the last call ends, the form (or its pending
// creation) goes and the windows are enabled again.
//
// The checks run at the idle passes of the main loop while calls are pending
// (the application framework's scheduler of maximum waits), so the form
// shows at the first idle pass after the 3 seconds. Main thread only.
#pragma once

#include <cstdint>

#include "communication/interlocutors/GestionAttenteMaxInterlocuteur.h"
#include "foundation/system/I_Progression.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SAppelInterrompuParUtilisateur, u"Appel interrompu sur demande de l'utilisateur");

class TFabriqueMerePatience;

class TPatienceInterlocuteur : public TGestionAttenteMaxInterlocuteur {
  NV_CLASSE(TPatienceInterlocuteur, TGestionAttenteMaxInterlocuteur);

 public:
  static constexpr int64_t kDelaiAffichageMs = 3000;

  explicit TPatienceInterlocuteur(bool AAvecInterruption);
  ~TPatienceInterlocuteur() override;

  void VerifierEchanges() override;

  // The progression of the busy period, nil between calls.
  IProgression* Progression() const { return FProgression.get(); }
  // The deferred factory behind the progressions.
  TFabriqueMerePatience* FabriqueMere() const { return FFabriqueMere.get(); }
  int64_t Echeance() const { return FEcheance; }

 protected:
  void ActiverService() override;
  void DesactiverService() override;
  // Whether the wait form may show now; a subclass may refuse.
  virtual bool PeutAfficher() { return true; }
  // The tick count in milliseconds.
  virtual int64_t Maintenant();

 private:
  bool FAvecInterruption;
  int64_t FEcheance = 0;
  RefPtr<TFabriqueMerePatience> FFabriqueMere;
  RefPtr<IFabriqueProgression> FFabrique;
  RefPtr<IProgression> FProgression;
};
