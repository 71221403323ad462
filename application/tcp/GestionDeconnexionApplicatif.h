// Server-ordered disconnections on the client side of a TCP connection.
//
// A server tells a connected client that it is about to be, or has been,
// disconnected, with a reason and a delay before reconnecting:
// - TGestionDeconnexionApplicatif receives the server's client/server
//   notifications (INotifCSDeconnexion) and the requests made on this side
//   (IGestionDeconnexionApplicatif), calls its owner's handler and raises the
//   facade's TEvenementDeconnexionApplicatif and
//   TEvenementDeconnexionApplicatifBasNiveau. A notice that another client
//   was disconnected is ignored; one that names this client's ident
//   deactivates the facade first. An imminent disconnection leaves the
//   connection up.
// - TGestionDeconnexionApplicatifClientLicence, the controller client's
//   variant, acts only while its connection answers that it is connected.
// - TCallbackRaisonDeconnexion is the callback a client hands to a server
//   (IServiceSignalementCallbackRaisonDeconnexion::FournirCallback) through
//   which the server names the reason of an imminent disconnection; it passes
//   the reason to the client's handling (IGestionClient) until the server
//   ends it.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "application/tcp/ClientServeurTcp.h"
#include "application/tcp/I_CallbackRaisonDeconnexion.h"
#include "application/tcp/I_NotifCSDeconnexion.h"
#include "application/tcp/I_ServiceSignalementCallbackRaisonDeconnexion.h"
#include "communication/interlocutors/SerialisateurParametreCallback.h"
#include "foundation/objects/ObjetInterfacable.h"

// A disconnection decided on this side.
struct IGestionDeconnexionApplicatif : IInterface {
  NV_IID("{CF60B54E-6FA2-441F-8174-D33577E41DE1}", IInterface);
  // Deactivates the facade first when `ADesactiver`; then the handler and both events.
  virtual void SignalerDeconnexion(TypeModeDeconnexionApplicatif AMode, int64_t ADelaiAvantReconnexionMs,
                                   bool ADesactiver) = 0;
};

// What a server's disconnection reasons reach on the client: the handling of
// the client's connection, which passes them to its IGestionDeconnexionApplicatif.
struct IGestionClient : IInterface {
  NV_IID("{04B0D86C-21EF-4938-8BF1-A803EEA9CAB5}", IInterface);
  virtual void Deconnecter(TypeModeDeconnexionApplicatif AMode, int64_t ADelaiAvantReconnexionMs,
                           bool ADesactiver) = 0;
};

class TGestionDeconnexionApplicatif
    : public TAvecInterfaces<TObjetInterfacable, IGestionDeconnexionApplicatif, INotifCSDeconnexion> {
  NV_CLASSE(TGestionDeconnexionApplicatif, TObjetInterfacable);

 public:
  // The owner's handler: no sender is passed; the ident is the connection's
  // (0 for an imminent disconnection).
  using TSurDeconnexionApplicatif = std::function<void(TObject* ASender, int32_t AIdentConnexion,
                                                       TypeModeDeconnexionApplicatif AMode,
                                                       int64_t ADelaiAvantReconnexionMs)>;

  // `AEvenements`: the facade's fan-out, where the two events go.
  TGestionDeconnexionApplicatif(TGestionnaireInvocateursMultiples* AEvenements, TSurDeconnexionApplicatif ASurDeconnexion,
                                TNvClient* AClient);

  void SignalerDeconnexion(TypeModeDeconnexionApplicatif AMode, int64_t ADelaiAvantReconnexionMs,
                           bool ADesactiver) override;
  void SurDeconnexionImminente(TypeModeDeconnexionApplicatif aMode) override;
  void SurDeconnecteClient(TypeIdentConnexion aIdentConnexion, TypeIdentConnexion aIdentConnexionServeur,
                           TypeModeDeconnexionApplicatif aMode, int64_t ADelaiAvantReconnexionMs) override;

 protected:
  void Signaler(int32_t AIdentConnexion, const String& ANomCanal, TypeModeDeconnexionApplicatif AMode,
                int64_t ADelaiAvantReconnexionMs);
  String NomCanal();
  void DesactiverClient();

  TGestionnaireInvocateursMultiples* FEvenements;
  TSurDeconnexionApplicatif FSurDeconnexion;
  TNvClient* FClient;  // not owned: the facade outlives its handling
};

class TGestionDeconnexionApplicatifClientLicence : public TGestionDeconnexionApplicatif {
  NV_CLASSE(TGestionDeconnexionApplicatifClientLicence, TGestionDeconnexionApplicatif);

 public:
  using TEstConnecteFunc = std::function<bool()>;

  TGestionDeconnexionApplicatifClientLicence(TGestionnaireInvocateursMultiples* AEvenements,
                                             TSurDeconnexionApplicatif ASurDeconnexion, TNvClient* AClient,
                                             TEstConnecteFunc AEstConnecte);

  void SignalerDeconnexion(TypeModeDeconnexionApplicatif AMode, int64_t ADelaiAvantReconnexionMs,
                           bool ADesactiver) override;
  void SurDeconnexionImminente(TypeModeDeconnexionApplicatif aMode) override;
  void SurDeconnecteClient(TypeIdentConnexion aIdentConnexion, TypeIdentConnexion aIdentConnexionServeur,
                           TypeModeDeconnexionApplicatif aMode, int64_t ADelaiAvantReconnexionMs) override;

 private:
  bool EstConnecte() { return FEstConnecte && FEstConnecte(); }

  TEstConnecteFunc FEstConnecte;
};

class TCallbackRaisonDeconnexion
    : public TAvecInterfaces<TObjetInterfacable, ICallbackServiceAsynchrone, ICallbackRaisonDeconnexion> {
  NV_CLASSE(TCallbackRaisonDeconnexion, TObjetInterfacable);

 public:
  explicit TCallbackRaisonDeconnexion(RefPtr<IGestionClient> ACible)
      : TAvecInterfaces(true), FCible(std::move(ACible)) {}

  // The reason goes to the client's handling, without deactivating.
  void SurDeconnexionParLeServeur(TypeModeDeconnexionApplicatif AMode) override;
  // The server ended the callback (or the channel closed): the target is released.
  void TerminerCallback(bool AInterrompu, const String& AMessage) override;
  bool CibleTenue() const { return FCible != nullptr; }

 private:
  RefPtr<IGestionClient> FCible;
};

// Registers the remote interfaces of server-ordered disconnections (the
// callback among them); start-up registration, repeatable.
void RecenserDeconnexionsApplicatives();
