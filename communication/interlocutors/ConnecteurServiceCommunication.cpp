/*
 * Keeps one communication service in step with the current attachment point and forwards
 * operations to it. SetPointDAttache is the only place where the service is created or dropped;
 * the constructor and destructor both go through it. Each service is given the same subscriber
 * fan-out, which is why subscriptions survive a change of point.
 */
#include "communication/interlocutors/ConnecteurServiceCommunication.h"

#include "foundation/system/ServicesApplication.h"

TConnecteurServiceCommunication::TConnecteurServiceCommunication(
    RefPtr<IPointDAttacheCanauxCommunication> APointDAttache, RefPtr<IAttente> AAttente,
    RefPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs, int32_t AVersionProtocole)
    : TAvecInterfaces(true),
      FAttente(std::move(AAttente)),
      FFabriqueInvocateurs(std::move(AFabriqueInvocateurs)),
      FVersionProtocole(AVersionProtocole),
      FAbonnes(New<TAbonnesServiceCommunication>()) {
  // Called from the body because the service is built from FAttente and FAbonnes, which must be
  // initialised by then.
  SetPointDAttache(APointDAttache.get());
}

TConnecteurServiceCommunication::~TConnecteurServiceCommunication() {
  try {
    SetPointDAttache(nullptr);
  } catch (const Exception&) {
    // A destructor never raises; the service is gone either way.
  }
}

void TConnecteurServiceCommunication::SetPointDAttache(IPointDAttacheCanauxCommunication* APointDAttache) {
  // Assigned before the old service stops, so code called during the stop already reads the new
  // point. Passing the same point again still replaces the service, and Connecter(true) is then
  // needed to reconnect.
  FPointDAttache = APointDAttache;
  if (FService) {
    RefPtr<IServiceCommunication> service = FService;
    // Still registered while it stops: its run step delivers the thread's end.
    service->SetActif(false);
    TServicesApplication::Enlever(service.get());
    // Stopping may run outside code that changes FService, so it is cleared only if it still holds
    // the service just stopped.
    if (FService == service) FService = nullptr;
  }
  if (FPointDAttache) {
    FService = RefPtr<IServiceCommunication>(
        New<TServiceCommunication>(FPointDAttache, FAttente, true, FAbonnes));
    TServicesApplication::Ajouter(FService, dsiIdle, psiIndifferent, false);
  }
}

RefPtr<IFabriqueInvocateursInterlocuteurs> TConnecteurServiceCommunication::GetFabriqueInvocateurs() {
  return FFabriqueInvocateurs;
}

bool TConnecteurServiceCommunication::ConnexionActive() { return FService && FService->GetActif(); }

void TConnecteurServiceCommunication::Connecter(bool AConnecter) {
  // Without a service, only a request to connect raises; Connecter(false) is already satisfied and
  // returns quietly.
  if (FService)
    FService->SetActif(AConnecter);
  else if (AConnecter)
    throw Exception(LoadResString(SAucunPointDAttacheCommunication));
}

RefPtr<IAbonnesServiceCommunication> TConnecteurServiceCommunication::GetAbonnes() {
  return RefPtr<IAbonnesServiceCommunication>(FAbonnes.get());
}

void TConnecteurServiceCommunication::DemarrerThread() {
  if (FService) FService->DemarrerThread();
}

void TConnecteurServiceCommunication::EnvoyerDonnees(HANDLE ACanal, TBytes ADonnees, uint32_t AIdEchange) {
  if (FService) FService->EnvoyerDonnees(ACanal, std::move(ADonnees), AIdEchange);
}

void TConnecteurServiceCommunication::DiffuserParametre(HANDLE ACanal, IInterface* AParametre) {
  // With no service to carry the parameter, the fan-out is called directly, and the subscribers
  // run before this method returns.
  if (FService)
    FService->DiffuserParametre(ACanal, AParametre);
  else
    FAbonnes->TraiterDiffusionParametre(ACanal, AParametre);
}

void TConnecteurServiceCommunication::FermerCanal(HANDLE ACanal, const String& ARaison) {
  if (FService) FService->FermerCanal(ACanal, ARaison);
}
