// The built-in service through which a peer has an interlocutor check its
// application constraints: the interlocutor's subscribers run the check of
// the calling interlocutor. Offered to every kind of client, synchronously;
// the call travels with restricted access ($100).
#pragma once

#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/remote/I_ServiceVerificationContraintesApplicatives.h"
#include "communication/remote/ProxyServiceInvocable.h"

// Registers the remote interface (idempotent).
void RecenserServiceVerificationContraintesApplicatives();

class TServiceVerificationContraintesApplicatives
    : public TAvecInterfaces<TServiceInvocable, IServiceVerificationContraintesApplicatives> {
  NV_CLASSE(TServiceVerificationContraintesApplicatives, TServiceInvocable);

 public:
  // The interlocutor is not counted: it owns the list that keeps this service.
  TServiceVerificationContraintesApplicatives(TListeProxiesServicesInvocables* liste, IInterlocuteur* interlocuteur)
      : TAvecInterfaces(liste), FInterlocuteur(interlocuteur) {}

  void VerifierContraintesApplicatives() override;

  static constexpr int32_t kAutorisationsMethode = 0x100;

 protected:
  void DefinirProxies() override;

 private:
  IInterlocuteur* FInterlocuteur;
};
