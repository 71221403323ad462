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
  if (connexion && connexion->InfosEtat().GUIDNonValide) return;
  service->GetInfos(FInfosEtat, FParametresPublication, FParametresServiceWeb);
  FInfosValides = true;
}

template <class F>
void TGestionASPublicationServiceWeb::Appeler(F&& AAppel) {
  RefPtr<IServiceASPublicationServiceWeb> service = FEntite->GetService<IServiceASPublicationServiceWeb>();
  try {
    AAppel(service.get());
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    EcransAdministration()->AfficherInformation(e.Message(), {});
  }
}

void TGestionASPublicationServiceWeb::Publier() {
  Appeler([](IServiceASPublicationServiceWeb* s) { s->Publier(); });
  if (FEntite->EstAffichee()) FEntite->ControleAffichage()->AfficherOnglet(kOngletParametresConnexion, false);
  Actualiser();
  FEntite->ForcerActualisationDifferee(false, 0, 0);
}

void TGestionASPublicationServiceWeb::ArreterPublication() {
  RefPtr<IServiceASPublicationServiceWeb> service;
  if (!FEntite->TryGetService(service)) return;
  try {
    service->ArreterPublication();
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    EcransAdministration()->AfficherMessage(e.Message());
  }
  Actualiser();
  FEntite->ForcerActualisationDifferee(false, 0, 0);
}

void TGestionASPublicationServiceWeb::SetTailleLimite(int32_t ATaille) {
  Appeler([ATaille](IServiceASPublicationServiceWeb* s) { s->SetTailleLimite(ATaille); });
  Actualiser();
}

void TGestionASPublicationServiceWeb::SetAppliquerTailleLimite(bool AAppliquer) {
  Appeler([AAppliquer](IServiceASPublicationServiceWeb* s) { s->SetAppliquerTailleLimite(AAppliquer); });
  Actualiser();
}

void TGestionASPublicationServiceWeb::SetDiffererErreur401(bool ADifferer) {
  Appeler([ADifferer](IServiceASPublicationServiceWeb* s) { s->SetDiffererErreur401(ADifferer); });
  Actualiser();
}
