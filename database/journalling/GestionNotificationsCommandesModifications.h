// The client's side of the modification commands a server sends for a base:
//
// - `TGestionNotificationsCommandesModifications` subscribes, on the in-memory
//   base's notification fan-out, to `INotifieurCSCommandesModifications` and
//   hands the received bytes to the persistent base's command reader, which
//   plays them on the copy (a table refuses them while a transaction is open,
//   NetXiTrans.h). The commands come from this client itself when their
//   source is the proxies identifier of the base's publication interlocutor.
//   It lives as long as the in-memory base (which holds it); destroying that
//   base removes it and its subscription. Should the persistent base go
//   first, later notifications do nothing.
// - `TCallbackFinFabricationFluxNetBase`, the callback a client passes when it
//   asks the server for the stream of a whole base: when the server has built
//   it, the notifications the client's interlocutor held back meanwhile are
//   dropped, the stream holding their effect already.
//
// Notifications arrive in the main thread; nothing is locked.
#pragma once

#include "communication/interlocutors/I_Interlocuteur.h"
#include "database/basefiles/NetBase.h"
#include "database/journalling/I_CallbackFinFabricationFlux.h"
#include "database/journalling/I_NotifieurCSCommandesModifications.h"
#include "foundation/objects/ObjetInterfacable.h"

class TGestionNotificationsCommandesModifications
    : public TAvecInterfaces<TObjetInterfacable, INotifieurCSCommandesModifications> {
  NV_CLASSE(TGestionNotificationsCommandesModifications, TObjetInterfacable);

 public:
  explicit TGestionNotificationsCommandesModifications(TNetBase* ANetBase);
  ~TGestionNotificationsCommandesModifications() override;
  // Held by the in-memory base and subscribed to its fan-out (an earlier
  // subscriber of that base is replaced).
  void ApresConstruction() override;

  // Nothing without a command reader or for no bytes; else the commands are played.
  void SurNotificationCommandes(const TBytes& AFluxCommandes, const GUID& AIdProxiesSource) override;

  TNetBase* NetBase() const { return FNetBase; }
  TBaseXi* BaseXi() const { return FBaseXi; }
  // Withdraws the subscription (the in-memory base's holder does it when it goes).
  void Desabonner();

 private:
  void SurEvenementNetBase(TNetBase* ANetBase, TypeEvenementNetBase AEvenement);

  TNetBase* FNetBase;
  TBaseXi* FBaseXi;
  bool FAbonne = false;
};

class TCallbackFinFabricationFluxNetBase
    : public TAvecInterfaces<TObjetInterfacable, ICallbackFinFabricationFlux> {
  NV_CLASSE(TCallbackFinFabricationFluxNetBase, TObjetInterfacable);

 public:
  explicit TCallbackFinFabricationFluxNetBase(RefPtr<IInterlocuteur> AInterlocuteur)
      : TAvecInterfaces(true), FInterlocuteur(std::move(AInterlocuteur)) {}
  void SurFinTraitementServeur() override {
    if (FInterlocuteur) FInterlocuteur->ViderNotificationsCSEnAttente();
  }

 private:
  RefPtr<IInterlocuteur> FInterlocuteur;
};
