/*
 * Turns a disconnection, whether notified by the server or decided on this side, into a call of
 * the owner's handler followed by two events on the facade's fan-out. The base class's three entry
 * points all end in Signaler and differ in whether the facade is deactivated first and in the
 * ident and channel name they report. Where it is deactivated, the order must stay read,
 * deactivate, signal. The licence variant puts a connection test before the same entry points, and
 * the callback object relays a server's reason to a target it drops once the callback ends.
 */
#include "application/tcp/GestionDeconnexionApplicatif.h"

// ---------------------------------------------------------------------------
// TGestionDeconnexionApplicatif

TGestionDeconnexionApplicatif::TGestionDeconnexionApplicatif(TGestionnaireInvocateursMultiples* AEvenements,
                                                             TSurDeconnexionApplicatif ASurDeconnexion,
                                                             TNvClient* AClient)
    : TAvecInterfaces(true), FEvenements(AEvenements), FSurDeconnexion(std::move(ASurDeconnexion)), FClient(AClient) {}

String TGestionDeconnexionApplicatif::NomCanal() {
  String nom;
  // Without a client the name stays empty, and the low-level event then carries an empty channel
  // name.
  if (FClient) FClient->GetNomCanalSocket(nom);
  return nom;
}

void TGestionDeconnexionApplicatif::DesactiverClient() {
  if (FClient) FClient->Desactiver(TypeContexteDesactivation::Create(MDA_Aucun, false), true);
}

void TGestionDeconnexionApplicatif::Signaler(int32_t AIdentConnexion, const String& ANomCanal,
                                             TypeModeDeconnexionApplicatif AMode, int64_t ADelaiAvantReconnexionMs) {
  // The handler runs before both events and does not depend on them: with no fan-out it is still
  // called, and the method then stops. An empty handler is skipped.
  if (FSurDeconnexion) FSurDeconnexion(nullptr, AIdentConnexion, AMode, ADelaiAvantReconnexionMs);
  if (!FEvenements) return;
  TEvenementDeconnexionApplicatif applicatif{AMode, ADelaiAvantReconnexionMs};
  DiffuserEvenement(*FEvenements, applicatif);
  // Same mode and delay as the first event, plus the channel name, which the caller must have read
  // while the client could still give it.
  TEvenementDeconnexionApplicatifBasNiveau basNiveau{ANomCanal, AMode, ADelaiAvantReconnexionMs};
  DiffuserEvenement(*FEvenements, basNiveau);
}

void TGestionDeconnexionApplicatif::SignalerDeconnexion(TypeModeDeconnexionApplicatif AMode,
                                                        int64_t ADelaiAvantReconnexionMs, bool ADesactiver) {
  // Read before the deactivation, which ends the connection they describe.
  RefPtr<IInterface> garde(InterfaceDeBase());
  // With no client the ident falls back to 0, the value an imminent disconnection also reports.
  const int32_t ident = FClient ? FClient->IdentConnexionDirecte() : 0;
  const String nomCanal = NomCanal();
  if (ADesactiver) DesactiverClient();
  Signaler(ident, nomCanal, AMode, ADelaiAvantReconnexionMs);
}

void TGestionDeconnexionApplicatif::SurDeconnexionImminente(TypeModeDeconnexionApplicatif aMode) {
  // The object holds itself until the return, so a handler or subscriber that drops the last
  // outside reference does not destroy it between the handler and the events.
  RefPtr<IInterface> garde(InterfaceDeBase());
  Signaler(0, String(), aMode, 0);
}

void TGestionDeconnexionApplicatif::SurDeconnecteClient(TypeIdentConnexion aIdentConnexion, TypeIdentConnexion,
                                                        TypeModeDeconnexionApplicatif aMode,
                                                        int64_t ADelaiAvantReconnexionMs) {
  // The server tells every client: only our own connection concerns us.
  if (!FClient || aIdentConnexion != FClient->IdentConnexionDirecte()) return;
  // Reached only when the idents agree: with our ident at 7, a notice for 8 has already returned,
  // while one for 7 deactivates the facade and signals 7.
  RefPtr<IInterface> garde(InterfaceDeBase());
  const String nomCanal = NomCanal();
  DesactiverClient();
  Signaler(aIdentConnexion, nomCanal, aMode, ADelaiAvantReconnexionMs);
}

// ---------------------------------------------------------------------------
// TGestionDeconnexionApplicatifClientLicence

TGestionDeconnexionApplicatifClientLicence::TGestionDeconnexionApplicatifClientLicence(
    TGestionnaireInvocateursMultiples* AEvenements, TSurDeconnexionApplicatif ASurDeconnexion, TNvClient* AClient,
    TEstConnecteFunc AEstConnecte)
    : TGestionDeconnexionApplicatif(AEvenements, std::move(ASurDeconnexion), AClient),
      FEstConnecte(std::move(AEstConnecte)) {}

void TGestionDeconnexionApplicatifClientLicence::SignalerDeconnexion(TypeModeDeconnexionApplicatif AMode,
                                                                     int64_t ADelaiAvantReconnexionMs,
                                                                     bool ADesactiver) {
  // An empty test function counts as not connected, so the request is then dropped without
  // handler, event or deactivation.
  if (EstConnecte()) TGestionDeconnexionApplicatif::SignalerDeconnexion(AMode, ADelaiAvantReconnexionMs, ADesactiver);
}

void TGestionDeconnexionApplicatifClientLicence::SurDeconnexionImminente(TypeModeDeconnexionApplicatif aMode) {
  if (EstConnecte()) TGestionDeconnexionApplicatif::SurDeconnexionImminente(aMode);
}

void TGestionDeconnexionApplicatifClientLicence::SurDeconnecteClient(TypeIdentConnexion aIdentConnexion,
                                                                     TypeIdentConnexion aIdentConnexionServeur,
                                                                     TypeModeDeconnexionApplicatif aMode,
                                                                     int64_t ADelaiAvantReconnexionMs) {
  // Tested before the base class compares idents, so a notice naming our own ident is also ignored
  // while not connected.
  if (EstConnecte())
    TGestionDeconnexionApplicatif::SurDeconnecteClient(aIdentConnexion, aIdentConnexionServeur, aMode,
                                                       ADelaiAvantReconnexionMs);
}

// ---------------------------------------------------------------------------
// TCallbackRaisonDeconnexion

void TCallbackRaisonDeconnexion::SurDeconnexionParLeServeur(TypeModeDeconnexionApplicatif AMode) {
  // The local reference keeps the target alive through the call, even if TerminerCallback clears
  // the member meanwhile. Once cleared, later reasons are ignored.
  if (RefPtr<IGestionClient> cible = FCible) cible->Deconnecter(AMode, 0, false);
}

void TCallbackRaisonDeconnexion::TerminerCallback(bool, const String&) { FCible = nullptr; }

void RecenserDeconnexionsApplicatives() {
  RecenserInterfaceDistante<INotifCSDeconnexion>();
  RecenserInterfaceDistante<IServiceSignalementCallbackRaisonDeconnexion>();
  RecenserInterfaceCallback<ICallbackRaisonDeconnexion>();
}
