// Feeds arbitrary bytes as the requests that reach the announcement pipes
// once their envelope is opened (the envelope itself is the Canal target's):
// four bytes of options, then a request payload (service GUID, method,
// parameters, annex data), served by the host's service on "Declaration" and
// by a listener's receiver of the host's notification on "Diffusion". Every
// input ends in a call or in the layer's own error (an `Exception`); anything
// else that escapes is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "administration/discovery/GestionSignalementServeursAdministrables.h"
#include "communication/InitialisationCommunication.h"
#include "communication/interlocutors/MessagesInterlocuteur.h"
#include "serialisation/Serialisation.h"

namespace {

// The listener's side of the host's notification.
class TRecepteurNotificationFuzz
    : public TAvecInterfaces<TServiceInvocable, INotifieurSignalementServeurAdministrable> {
 public:
  explicit TRecepteurNotificationFuzz(TListeProxiesServicesInvocables* AListe) : TAvecInterfaces(AListe) {}
  void SignalerDemarrageServeur() override { ++Notifications; }
  int Notifications = 0;

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(DescriptionNotifieurSignalementServeurAdministrable(), 512,
                                                         true));
  }
};

struct ContexteSignalementFuzz {
  ContexteSignalementFuzz() {
    RecenserSerialisation();
    RecenserCommunication();
    RecenserInterfacesSignalementServeursAdministrables();
    gestion = New<TGestionTraitementDiffere>();
    reference = New<TReferenceGestionSignalement>(nullptr);
    New<TServiceSignalerServeurAdministrable>(&hote, reference,
                                              RefPtr<IGestionTraitementDiffere>(
                                                  static_cast<IGestionTraitementDiffere*>(gestion.get())));
    recepteur = New<TRecepteurNotificationFuzz>(&ecouteur);
  }
  TListeProxiesServicesInvocables hote;
  TListeProxiesServicesInvocables ecouteur;
  RefPtr<TGestionTraitementDiffere> gestion;
  RefPtr<TReferenceGestionSignalement> reference;
  RefPtr<TRecepteurNotificationFuzz> recepteur;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ContexteSignalementFuzz* contexte = new ContexteSignalementFuzz;
  if (size < 4) return 0;
  int32_t options = 0;
  std::memcpy(&options, data, 4);
  const TBytes octets(data + 4, data + size);
  for (TListeProxiesServicesInvocables* liste : {&contexte->hote, &contexte->ecouteur}) {
    try {
      const TypeRequeteInterlocuteur requete = LireRequete(octets);
      liste->InvoquerService(requete.GuidService, static_cast<uint32_t>(requete.IndiceMethode), requete.Parametres,
                             requete.DonneesAnnexes, nullptr, nullptr, options);
    } catch (const Exception&) {
    }
  }
  // Announcements posted by the host's service never run here (no loop): let them go.
  contexte->gestion->Vider();
  return 0;
}
