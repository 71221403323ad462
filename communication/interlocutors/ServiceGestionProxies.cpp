/*
 * Fills a connecting peer's three outputs from the service's own proxy list, the annex-data holder
 * and the notification invokers, and describes its own remote interface so that a peer can call
 * it.
 */
#include "communication/interlocutors/ServiceGestionProxies.h"

#include "serialisation/calls/InfoServiceInvocableAuto.h"

void RecenserServiceGestionProxies() { RecenserInterfaceDistante<IServiceGestionProxies>(); }

TServiceGestionProxies::TServiceGestionProxies(TListeProxiesServicesInvocables* liste,
                                               TGestionnaireInvocateursMultiplesCS* gestInvocateursCS,
                                               RefPtr<IAvecGestionDonneesAnnexes> detenteur,
                                               TypeClasseFormatSerialisation classeFormat)
    : TAvecInterfaces(liste),
      FGestInvocateursCS(gestInvocateursCS),
      FDetenteur(std::move(detenteur)),
      FClasseFormat(classeFormat) {}

void TServiceGestionProxies::RecupererProxies(uint32_t ATypeDeClient, TypeTableauProxies& ATableauProxies,
                                              RefPtr<IGestionDonneesAnnexes>& AGestion,
                                              TypeTableauProxies& ATableauProxiesNotif) {
  // Only the type changes: 0x80000000 keeps its bits and becomes the negative value that
  // kTypesClients holds, so both proxy lists filter on the same mask.
  const int32_t typeDeClient = static_cast<int32_t>(ATypeDeClient);
  ATableauProxies = ListeProxies()->TableauProxies(typeDeClient);
  // Without a holder the peer receives a null manager, and without an invoker manager an empty
  // table, so neither absence fails the call.
  AGestion = FDetenteur ? FDetenteur->GetGestionDonneesAnnexes() : nullptr;
  ATableauProxiesNotif = FGestInvocateursCS ? FGestInvocateursCS->TableauProxies(typeDeClient) : TypeTableauProxies();
}

void TServiceGestionProxies::DefinirProxies() {
  RecenserServiceGestionProxies();
  RefPtr<TInfoServiceInvocableAuto> info =
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IServiceGestionProxies>::TypeInterface());
  // The flags go on the info before the proxy is built on it, and cover the whole service.
  info->SetAutorisationsSpeciales(kAutorisationsService);
  AjouterProxy(TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(info.get()), kTypesClients,
                                                       false, FClasseFormat));
}
