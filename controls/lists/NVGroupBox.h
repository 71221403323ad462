// The skinned group box: a frame in the theme's colours that passes its
// enabled state to its children and can fit its height to its content; an
// empty caption gives its band back to the content.
#pragma once

#include <memory>

#include "controls/hints/NVTransmetteurActivation.h"
#include "drawing/forms/I_ClientRectAtypique.h"
#include "platform/forms/StdCtrls.h"

class TNVCustomGroupBox
    : public forms::TComposantAvecInterfaces<forms::TCustomGroupBox, IClientRectAtypique, ITransmetteurActivable> {
  NV_OBJET(TNVCustomGroupBox, forms::TCustomGroupBox);

 public:
  // The control's parent, not the interfaces' own Parent type.
  using forms::TControl::Parent;

 public:
  explicit TNVCustomGroupBox(TComponent* AOwner);
  ~TNVCustomGroupBox() override;

  // Makes the client area exactly AHauteurContenu high (nothing for a box
  // aligned left, right or client).
  void AjusterHauteur(int AHauteurContenu);
  // The same with the height of the visible aligned children.
  void AjusterHauteurAuContenu();

  forms::TRect ClientRectAtypique() override;

  bool GestionActivation = true;
  TNotifyEvent GetSurActivation() override { return FTransmetteur->SurActivation; }
  void SetSurActivation(TNotifyEvent AEvenement) override { FTransmetteur->SurActivation = std::move(AEvenement); }
  void MAJActivationDesDescandants(bool AActivation) override { FTransmetteur->MAJActivationDesDescandants(AActivation); }

  void SetEnabled(bool AValeur) override;
  void AdjustClientRect(forms::TRect& ARect) override;

 protected:
  void Paint() override;

 private:
  std::unique_ptr<TNVTransmetteurActivation> FTransmetteur;
};

class TNVGroupBox : public TNVCustomGroupBox {
  NV_OBJET(TNVGroupBox, TNVCustomGroupBox);

 public:
  using TNVCustomGroupBox::TNVCustomGroupBox;
};
