// Keeps one handler of the servers' disconnection notifications subscribed to
// every peer that carries one of the given functions, for as long as such a
// peer is connected: the handler joins the peer's subscribers when it
// connects and leaves them when it disconnects, and leaves the one still
// connected when this object goes.
#pragma once

#include <cstdint>

#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "application/tcp/I_NotifCSDeconnexion.h"

class TGestionNotificationsDeconnexion {
 public:
  class TAbonneInterlocuteur : public TAbonneInterlocuteurSansEffet {
    NV_CLASSE(TAbonneInterlocuteur, TAbonneInterlocuteurSansEffet);

   public:
    // Subscribes itself to the connection events of `AInterlocuteur`.
    TAbonneInterlocuteur(RefPtr<IInterlocuteur> AInterlocuteur, int32_t AFonctionServeur,
                         RefPtr<INotifCSDeconnexion> ANotifCSDeconnexion);
    void ApresConstruction() override;
    // Removes the handler from the first connected peer of the functions,
    // then unsubscribes itself and lets the peer and the handler go.
    void Detacher();

    void SurConnexion(RefPtr<IInterlocuteur> AInterlocuteur) override;
    void SurDeconnexion(RefPtr<IInterlocuteur> AInterlocuteur) override;

   private:
    bool Concerne(IInterlocuteur* AInterlocuteur) const;
    void Abonner(IInterlocuteur* AInterlocuteur, bool AAbonner);

    RefPtr<IInterlocuteur> FInterlocuteur;
    int32_t FFonctionServeur;
    RefPtr<INotifCSDeconnexion> FNotifCSDeconnexion;
  };

  TGestionNotificationsDeconnexion(const RefPtr<IInterlocuteur>& AInterlocuteur,
                                   const RefPtr<INotifCSDeconnexion>& ANotifCSDeconnexion, int32_t AFonctionServeur);
  TGestionNotificationsDeconnexion(const TGestionNotificationsDeconnexion&) = delete;
  TGestionNotificationsDeconnexion& operator=(const TGestionNotificationsDeconnexion&) = delete;
  ~TGestionNotificationsDeconnexion();

 private:
  RefPtr<TAbonneInterlocuteur> FAbonne;
};
