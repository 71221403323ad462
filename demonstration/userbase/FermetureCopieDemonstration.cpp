/*
 * Puts a service whose notification method is empty into the server's list of proxies, so the
 * closing notice from a console has a receiver and changes no state.
 */
#include "demonstration/userbase/FermetureCopieDemonstration.h"

#include "demonstration/server/ServeurDemonstration.h"
#include "userbase/services/I_ServiceSignalementNetBaseDistante.h"

namespace {

class TServiceFermetureCopieDemo : public TAvecInterfaces<TServiceInvocable, IServiceSignalementNetBaseDistante> {
 public:
  using TAvecInterfaces::TAvecInterfaces;
  // Made whatever the console's session: it closes its copy after a logout too.
  void SignalerFermeture() override {}

 protected:
  void DefinirProxies() override {
    AjouterProxy(
        TProxyGeneriqueServiceInvocable::Create(DescriptionServiceDemonstration<IServiceSignalementNetBaseDistante>()));
  }
};

}  // namespace

RefPtr<IInterface> ServirFermetureCopieDemonstration(TListeProxiesServicesInvocables* AListe) {
  // The remote interface is registered first, then the service that describes it is built on the
  // list.
  RecenserInterfaceDistante<IServiceSignalementNetBaseDistante>();
  RefPtr<TServiceFermetureCopieDemo> service = New<TServiceFermetureCopieDemo>(AListe);
  return RefPtr<IInterface>(service->InterfaceDeBase());
}
