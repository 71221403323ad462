/*
 * Passes a container's enabled state down through its descendants. The walk is recursive and stops
 * at children that answer ITransmetteurActivable.
 */
#include "controls/hints/NVTransmetteurActivation.h"

#include <algorithm>

using namespace forms;

void TNVTransmetteurActivation::MAJActivationDesDescandants(bool AActivation) {
  TransmettreActivation(FParent, AActivation);
  // SurActivation runs once the descendants are enabled; disabling does not call it.
  if (AActivation && SurActivation) SurActivation(FParent);
}

void TNVTransmetteurActivation::TransmettreActivation(TControl* AControl, bool AActivation,
                                                      std::span<TControl* const> AControlsAIgnorer) {
  auto* conteneur = dynamic_cast<TWinControl*>(AControl);
  if (!conteneur) return;
  for (int i = 0; i < conteneur->ControlCount(); ++i) {
    TControl* enfant = conteneur->Controls(i);
    const bool ignore = std::find(AControlsAIgnorer.begin(), AControlsAIgnorer.end(), enfant) != AControlsAIgnorer.end();
    // An ignored child keeps its state, and so does whatever it contains, since the walk does not
    // enter it.
    if (ignore) continue;
    enfant->SetEnabled(AActivation);
    RefPtr<ITransmetteurActivable> transmetteur;
    if (!Supports(static_cast<TComponent*>(enfant), transmetteur)) TransmettreActivation(enfant, AActivation,
                                                                                          AControlsAIgnorer);
  }
}
