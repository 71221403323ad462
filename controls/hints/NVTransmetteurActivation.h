// The activation transmitter: a container passes its enabled state on to
// its descendants; a descendant that answers ITransmetteurActivable passes
// it further by itself (its own children are left to it).
#pragma once

#include <span>

#include "platform/core/Interface.h"
#include "platform/forms/Controls.h"

struct ITransmetteurActivable : IInterface {
  NV_IID("{FA3FC292-502A-49F1-B424-7FA518C6347D}", IInterface);
  virtual TNotifyEvent GetSurActivation() = 0;
  virtual void SetSurActivation(TNotifyEvent AEvenement) = 0;
  virtual void MAJActivationDesDescandants(bool AActivation) = 0;
};

class TNVTransmetteurActivation {
 public:
  explicit TNVTransmetteurActivation(forms::TControl* AParent) : FParent(AParent) {}

  TNotifyEvent SurActivation;
  forms::TControl* Parent() const { return FParent; }

  // The children take the state; then, when activating, SurActivation(container).
  void MAJActivationDesDescandants(bool AActivation);
  // Each child of a windowed control not in AControlsAIgnorer takes the
  // state; each one that is neither transmitter nor ignored is walked into.
  static void TransmettreActivation(forms::TControl* AControl, bool AActivation,
                                    std::span<forms::TControl* const> AControlsAIgnorer = {});

 private:
  forms::TControl* FParent;
};
