// The connector of an interlocutor over a communication service: it owns the
// service of its attachment point (registered with TServicesApplication as a
// dsiIdle service of indifferent priority, switched on by Connecter), carries
// the envelope version (14, or 3 for old peers) and the invoker factory, and
// forwards the service's operations.
//
// Its subscriber fan-out is its own and outlives the services: subscribers
// taken before an attachment point is set, or before it is replaced, keep
// receiving the events of the current service. Without an attachment point
// there is no service: the connection is inactive, writes and closes do
// nothing, a broadcast reaches the subscribers at once, and Connecter(true)
// raises SAucunPointDAttacheCommunication.
#pragma once

#include <cstdint>

#include "communication/interlocutors/InvocateurInterlocuteur.h"

#include "communication/interlocutors/I_ServiceCommunication.h"
#include "communication/interlocutors/ServiceCommunication.h"
#include "foundation/system/I_Attente.h"
#include "foundation/objects/ObjetInterfacable.h"

NV_RESOURCESTRING(SAucunPointDAttacheCommunication,
                  u"Connexion impossible : aucun point d'attache n'est défini pour la communication.");

class TConnecteurServiceCommunication : public TAvecInterfaces<TObjetInterfacable, IConnecteurServiceCommunication> {
  NV_CLASSE(TConnecteurServiceCommunication, TObjetInterfacable);

 public:
  // APointDAttache may be empty (set later with SetPointDAttache).
  TConnecteurServiceCommunication(RefPtr<IPointDAttacheCanauxCommunication> APointDAttache, RefPtr<IAttente> AAttente,
                                  RefPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs,
                                  int32_t AVersionProtocole);
  // Stops and unregisters the service.
  ~TConnecteurServiceCommunication() override;

  // IConnecteurInterlocuteur
  bool ConnexionActive() override;
  void Connecter(bool AConnecter) override;
  RefPtr<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() override;

  // IConnecteurServiceCommunication
  RefPtr<IPointDAttacheCanauxCommunication> GetPointDAttache() override { return FPointDAttache; }
  // Stops and unregisters the current service, then (non-empty point) makes
  // and registers the service of the new point, inactive.
  void SetPointDAttache(IPointDAttacheCanauxCommunication* APointDAttache) override;
  int32_t GetVersionProtocole() override { return FVersionProtocole; }
  RefPtr<IAbonnesServiceCommunication> GetAbonnes() override;
  void DemarrerThread() override;
  void EnvoyerDonnees(HANDLE ACanal, TBytes ADonnees, uint32_t AIdEchange) override;
  void DiffuserParametre(HANDLE ACanal, IInterface* AParametre) override;
  void FermerCanal(HANDLE ACanal, const String& ARaison) override;

  // The current service (empty without attachment point).
  RefPtr<IServiceCommunication> GetService() const { return FService; }

 private:
  RefPtr<IPointDAttacheCanauxCommunication> FPointDAttache;
  RefPtr<IAttente> FAttente;
  RefPtr<IServiceCommunication> FService;
  RefPtr<IFabriqueInvocateursInterlocuteurs> FFabriqueInvocateurs;
  int32_t FVersionProtocole;
  RefPtr<TAbonnesServiceCommunication> FAbonnes;
};
