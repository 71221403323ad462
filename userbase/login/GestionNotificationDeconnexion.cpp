/*
 * Follows the connections of one peer through an inner subscriber, and adds or removes a
 * disconnection handler in the invoker managers of the peers whose functions match. Connection and
 * disconnection events pass the same function test, then reach the same subscribe-or-unsubscribe
 * step. The outer object detaches the subscriber when destroyed.
 */
#include "userbase/login/GestionNotificationDeconnexion.h"

#include "communication/remote/InvocateurMultiple.h"
#include "communication/remote/InvocateurMultipleCS.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"

TGestionNotificationsDeconnexion::TAbonneInterlocuteur::TAbonneInterlocuteur(
    RefPtr<IInterlocuteur> AInterlocuteur, int32_t AFonctionServeur, RefPtr<INotifCSDeconnexion> ANotifCSDeconnexion)
    : FInterlocuteur(std::move(AInterlocuteur)),
      FFonctionServeur(AFonctionServeur),
      FNotifCSDeconnexion(std::move(ANotifCSDeconnexion)) {}

void TGestionNotificationsDeconnexion::TAbonneInterlocuteur::ApresConstruction() {
  TAbonneInterlocuteurSansEffet::ApresConstruction();
  if (FInterlocuteur) FInterlocuteur->GetAbonnes()->Abonner(InterfaceDeBase(), true);
}

bool TGestionNotificationsDeconnexion::TAbonneInterlocuteur::Concerne(IInterlocuteur* AInterlocuteur) const {
  // One shared bit is enough: functions 6 against a mask of 2 give 2, so the peer counts, while 4
  // against 2 gives 0. A mask of 0 matches no peer.
  return AInterlocuteur && (AInterlocuteur->GetFonctions() & FFonctionServeur) != 0;
}

// Subscribing gets the service's invoker from its description; unsubscribing only looks it up by
// IID and does nothing when none is found.
void TGestionNotificationsDeconnexion::TAbonneInterlocuteur::Abonner(IInterlocuteur* AInterlocuteur, bool AAbonner) {
  if (!FNotifCSDeconnexion) return;
  TGestionnaireInvocateursMultiplesCS* gestionnaire = AInterlocuteur->GetGestionnaireInvocateursCS();
  if (!gestionnaire) return;
  if (AAbonner) {
    // The remote interface is declared before its type description is read to build the service
    // information.
    RecenserInterfaceDistante<INotifCSDeconnexion>();
    RefPtr<TInfoServiceInvocableAuto> info =
        TInfoServiceInvocableAuto::Create(*TInterfaceDistante<INotifCSDeconnexion>::TypeInterface());
    gestionnaire->GetInvocateurService(RefPtr<IInfoServiceInvocable>(info.get()))
        ->Abonner(RefPtr<IInterface>(FNotifCSDeconnexion.get()), false);
  } else if (RefPtr<TObjInvocateurMultipleInterface> invocateur =
                 gestionnaire->TrouverInvocateurService(INotifCSDeconnexion::IID)) {
    invocateur->Desabonner(RefPtr<IInterface>(FNotifCSDeconnexion.get()));
  }
}

void TGestionNotificationsDeconnexion::TAbonneInterlocuteur::SurConnexion(RefPtr<IInterlocuteur> AInterlocuteur) {
  if (Concerne(AInterlocuteur.get())) Abonner(AInterlocuteur.get(), true);
}

void TGestionNotificationsDeconnexion::TAbonneInterlocuteur::SurDeconnexion(RefPtr<IInterlocuteur> AInterlocuteur) {
  if (Concerne(AInterlocuteur.get())) Abonner(AInterlocuteur.get(), false);
}

void TGestionNotificationsDeconnexion::TAbonneInterlocuteur::Detacher() {
  RefPtr<TAbonneInterlocuteur> garde(this);  // the peer's fan-out may hold the last reference
  if (FInterlocuteur) {
    for (const RefPtr<IInterlocuteur>& pair : FInterlocuteur->GetCiblesConnectees())
      if (Concerne(pair.get())) {
        Abonner(pair.get(), false);
        break;
      }
  }
  // Cleared only after the removal above, which needs the handler; from here a late event finds
  // none and Abonner returns at once.
  FNotifCSDeconnexion = nullptr;
  if (FInterlocuteur) {
    FInterlocuteur->GetAbonnes()->Desabonner(InterfaceDeBase());
    FInterlocuteur = nullptr;
  }
}

TGestionNotificationsDeconnexion::TGestionNotificationsDeconnexion(
    const RefPtr<IInterlocuteur>& AInterlocuteur, const RefPtr<INotifCSDeconnexion>& ANotifCSDeconnexion,
    int32_t AFonctionServeur)
    : FAbonne(New<TAbonneInterlocuteur>(AInterlocuteur, AFonctionServeur, ANotifCSDeconnexion)) {}

TGestionNotificationsDeconnexion::~TGestionNotificationsDeconnexion() {
  // Dropping the reference alone would not do, since the peer's subscriber list may still hold the
  // subscriber.
  if (FAbonne) FAbonne->Detacher();
}
