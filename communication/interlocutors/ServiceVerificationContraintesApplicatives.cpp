/*
 * Forwards a peer's remote call to the interlocutor given at construction, and publishes the proxy
 * that carries that call.
 */
#include "communication/interlocutors/ServiceVerificationContraintesApplicatives.h"

#include "serialisation/calls/InfoServiceInvocableAuto.h"

void RecenserServiceVerificationContraintesApplicatives() {
  RecenserInterfaceDistante<IServiceVerificationContraintesApplicatives>();
}

void TServiceVerificationContraintesApplicatives::VerifierContraintesApplicatives() {
  // With a null interlocutor the call ends normally, having checked nothing.
  if (FInterlocuteur) FInterlocuteur->VerifierContraintesApplicatives();
}

void TServiceVerificationContraintesApplicatives::DefinirProxies() {
  RecenserServiceVerificationContraintesApplicatives();
  RefPtr<TInfoServiceInvocableAuto> info = TInfoServiceInvocableAuto::Create(
      *TInterfaceDistante<IServiceVerificationContraintesApplicatives>::TypeInterface());
  // The lookup is by text, so this name must follow any renaming of the method.
  info->GetMethodeParNom(u"VerifierContraintesApplicatives")->AutorisationsSpeciales = kAutorisationsMethode;
  // -1 has every bit set, which matches every kind of client.
  AjouterProxy(TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(info.get()), -1, false));
}
