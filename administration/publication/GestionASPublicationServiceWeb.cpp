/*
 * Carries the user's actions to the web publication service and keeps the last state it reported.
 * Each action calls the service and then reads the state back even if the call failed; the success
 * flag handed from one step to the other limits the user to one message. Publishing and stopping
 * also ask the entity for a deferred refresh, which the setters do not.
 */
#include "administration/publication/GestionASPublicationServiceWeb.h"

#include "administration/entities/GestionASConnexionServeur.h"
#include "administration/remote/I_ServiceASPublicationServiceWeb.h"

TGestionASPublicationServiceWeb::TGestionASPublicationServiceWeb(TGestionServeurAdministreSignale* AEntite)
    : TAvecInterfaces(false), FEntite(AEntite) {
  FEntite->EnregistrerObjet<TGestionASPublicationServiceWeb>(this, true, true, true);
}

void TGestionASPublicationServiceWeb::Actualiser() {
  RefPtr<IServiceASPublicationServiceWeb> service;
  if (!FEntite->TryGetService(service)) return;
  auto* connexion = FEntite->GetObjet<TGestionASInformationsConnexionServeurSecondaireTS>();
  // Once the connection reports its GUID as invalid the service is not asked, and the values last
  // read stay.
  if (connexion && connexion->InfosEtat().GUIDNonValide) return;
  service->GetInfos(FInfosEtat, FParametresPublication, FParametresServiceWeb);
  // Reached only when the call did not raise. Nothing here resets it, so it means that at least
  // one read has succeeded.
  FInfosValides = true;
}

template <class F>
bool TGestionASPublicationServiceWeb::Appeler(F&& AAppel) {
  try {
    // A server that has just stopped no longer offers the service: that is a failure of the
    // action like any other, shown, not raised.
    RefPtr<IServiceASPublicationServiceWeb> service = FEntite->GetService<IServiceASPublicationServiceWeb>();
    AAppel(service.get());
    return true;
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    EcransAdministration()->AfficherInformation(e.Message(), {});
    return false;
  }
}

void TGestionASPublicationServiceWeb::Relire(bool AAppelReussi) {
  try {
    Actualiser();
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    // One message per action: a call that failed has already said why.
    if (AAppelReussi) EcransAdministration()->AfficherInformation(e.Message(), {});
  }
}

void TGestionASPublicationServiceWeb::Publier() {
  const bool reussi = Appeler([](IServiceASPublicationServiceWeb* s) { s->Publier(); });
  // The tab is brought forward whether or not publishing succeeded, but only if the entity is on
  // display.
  if (FEntite->EstAffichee()) FEntite->ControleAffichage()->AfficherOnglet(kOngletParametresConnexion, false);
  Relire(reussi);
  FEntite->ForcerActualisationDifferee(false, 0, 0);
}

void TGestionASPublicationServiceWeb::ArreterPublication() {
  RefPtr<IServiceASPublicationServiceWeb> service;
  // Unlike the other actions, a service that is not offered ends this one quietly, with no message
  // and no read back.
  if (!FEntite->TryGetService(service)) return;
  bool reussi = true;
  try {
    service->ArreterPublication();
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    EcransAdministration()->AfficherMessage(e.Message());
    reussi = false;
  }
  Relire(reussi);
  FEntite->ForcerActualisationDifferee(false, 0, 0);
}

void TGestionASPublicationServiceWeb::SetTailleLimite(int32_t ATaille) {
  // The change is the argument of Relire, so it is complete before the read back starts.
  Relire(Appeler([ATaille](IServiceASPublicationServiceWeb* s) { s->SetTailleLimite(ATaille); }));
}

void TGestionASPublicationServiceWeb::SetAppliquerTailleLimite(bool AAppliquer) {
  Relire(Appeler([AAppliquer](IServiceASPublicationServiceWeb* s) { s->SetAppliquerTailleLimite(AAppliquer); }));
}

void TGestionASPublicationServiceWeb::SetDiffererErreur401(bool ADifferer) {
  Relire(Appeler([ADifferer](IServiceASPublicationServiceWeb* s) { s->SetDiffererErreur401(ADifferer); }));
}
