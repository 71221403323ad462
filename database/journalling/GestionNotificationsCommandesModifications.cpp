/*
 * Links the fan-out of an in-memory base to the command reader of a persistent one.
 * ApresConstruction makes both subscriptions and gives the in-memory base a holder whose
 * destruction calls Desabonner; in between, SurNotificationCommandes passes received bytes to the
 * reader. Both bases are plain pointers that own nothing: FNetBase is reset by the destruction
 * event, while FAbonne records whether the fan-out of FBaseXi still has to be left.
 */
#include "database/journalling/GestionNotificationsCommandesModifications.h"

#include "communication/remote/InvocateurMultiple.h"
#include "database/commands/LectureEcritureCommandesModifications.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"

namespace {

// The fan-out of the notifications of commands of an in-memory base.
RefPtr<TObjInvocateurMultipleInterface> InvocateurCommandes(TBaseXi* ABaseXi) {
  TGestionnaireInvocateursMultiples* invocateurs = ABaseXi->Invocateurs();
  // The fan-out is looked up first, so that subscribers of one base share it; it is described and
  // created only on the first request.
  if (RefPtr<TObjInvocateurMultipleInterface> existant =
          invocateurs->TrouverInvocateurService(INotifieurCSCommandesModifications::IID))
    return existant;
  RecenserInterfaceDistante<INotifieurCSCommandesModifications>();
  RefPtr<IInfoServiceInvocable> description(
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<INotifieurCSCommandesModifications>::TypeInterface()).get());
  return invocateurs->GetInvocateurService(description);
}

// What the in-memory base holds: the subscriber, unsubscribed when the base goes.
class TTenueNotificationsCommandes {
 public:
  explicit TTenueNotificationsCommandes(RefPtr<TGestionNotificationsCommandesModifications> AGestion)
      : FGestion(std::move(AGestion)) {}
  // A copy would unsubscribe the same object when it is destroyed, while the original still counts
  // on the subscription.
  TTenueNotificationsCommandes(const TTenueNotificationsCommandes&) = delete;
  TTenueNotificationsCommandes& operator=(const TTenueNotificationsCommandes&) = delete;
  ~TTenueNotificationsCommandes() {
    try {
      FGestion->Desabonner();
    } catch (...) {
      // The base goes in any case.
    }
  }

 private:
  RefPtr<TGestionNotificationsCommandesModifications> FGestion;
};

}  // namespace

TGestionNotificationsCommandesModifications::TGestionNotificationsCommandesModifications(TNetBase* ANetBase)
    : TAvecInterfaces(true), FNetBase(ANetBase), FBaseXi(ANetBase ? ANetBase->GetBaseXi() : nullptr) {}

TGestionNotificationsCommandesModifications::~TGestionNotificationsCommandesModifications() {
  // Null once the persistent base has announced its destruction, so a base already gone is not
  // called here.
  if (FNetBase)
    FNetBase->GetInvocateurEvenementNetBase()->Desabonner(
        TEvenementNetBase(this, &TGestionNotificationsCommandesModifications::SurEvenementNetBase));
}

void TGestionNotificationsCommandesModifications::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  if (!FBaseXi) return;
  // This reference outlasts the temporary ones made below and is then handed to the holder, which
  // keeps the subscriber alive.
  RefPtr<TGestionNotificationsCommandesModifications> garde(this);
  // The persistent base may go before the in-memory base: it says so.
  FNetBase->GetInvocateurEvenementNetBase()->Abonner(
      TEvenementNetBase(this, &TGestionNotificationsCommandesModifications::SurEvenementNetBase), false);
  InvocateurCommandes(FBaseXi)->Abonner(RefPtr<IInterface>(static_cast<INotifieurCSCommandesModifications*>(this)),
                                        false);
  // Set before the holder exists, because Desabonner does nothing while the flag is false.
  FAbonne = true;
  FBaseXi->EnregistrerObjet<TTenueNotificationsCommandes>(new TTenueNotificationsCommandes(garde), true);
}

void TGestionNotificationsCommandesModifications::Desabonner() {
  if (!FAbonne || !FBaseXi) return;
  // Lowered before the call, so a second Desabonner returns at the test above.
  FAbonne = false;
  // A plain lookup, unlike InvocateurCommandes: leaving must not create a fan-out that does not
  // exist.
  if (RefPtr<TObjInvocateurMultipleInterface> invocateur =
          FBaseXi->Invocateurs()->TrouverInvocateurService(INotifieurCSCommandesModifications::IID))
    invocateur->Desabonner(RefPtr<IInterface>(static_cast<INotifieurCSCommandesModifications*>(this)));
}

void TGestionNotificationsCommandesModifications::SurEvenementNetBase(TNetBase* ANetBase,
                                                                      TypeEvenementNetBase AEvenement) {
  if (AEvenement != evt_DestructionBase || ANetBase != FNetBase) return;
  // The subscription to the in-memory base's fan-out stays; later notifications stop at the null
  // test in SurNotificationCommandes.
  FNetBase = nullptr;
}

void TGestionNotificationsCommandesModifications::SurNotificationCommandes(const TBytes& AFluxCommandes,
                                                                           const GUID& AIdProxiesSource) {
  if (!FNetBase || AFluxCommandes.empty()) return;
  TLectureEcritureCommandesModifications* lecteur = FNetBase->LectureEcritureCommandes();
  if (!lecteur) return;
  const RefPtr<IInterlocuteur>& publication = FNetBase->GetInterlocuteurPublication();
  // Without a publication interlocutor the commands count as coming from elsewhere.
  const bool emetteur = publication && publication->GetIdentifiant() == AIdProxiesSource;
  lecteur->LireCommandes(AFluxCommandes, FBaseXi ? FBaseXi->Invocateurs() : nullptr, emetteur);
}
