#include "application/InitialisationApplication.h"

#include "foundation/system/RestrictionsApiWindows.h"

#include "application/information/GestionIcu.h"
#include "application/services/ServiceAttenteMaxInterlocuteur.h"
#include "application/settings/ServiceASOptionsDynamiquesServeur.h"
#include "application/tcp/GestionDeconnexionApplicatif.h"
#include "application/update/RecensementMiseAJour.h"
#include "communication/remote/GestionDonneesAnnexes.h"

namespace {

// The remote calls carry the program's preferred interface languages, as the
// system and the program's own settings give them, and a call served here
// runs under the caller's.
class TLanguesUIApplication : public TAvecInterfaces<TObjetInterfacable, ILanguesUI> {
 public:
  TLanguesUIApplication() : TAvecInterfaces(true) {}
  std::vector<uint16_t> GetLanguesUIPreferees() override {
    return ::GetLanguesUIPreferees(RestrictionsApiWindows().SansPreferencesLinguistiquesProcessus);
  }
  std::vector<uint16_t> GetLanguesUIThread() override { return ::GetLanguesUIThread(); }
  void SetLanguesUIThread(const std::vector<uint16_t>& ALangues) override { ::SetLanguesUIThread(ALangues); }
};

}  // namespace

void RecenserApplication() {
  InstallerLanguesUISysteme();
  DefinirLanguesUI(New<TLanguesUIApplication>());
  RecenserServiceASOptionsDynamiquesServeur();
  RecenserPlanificateurVerificationsAttente();
  RecenserDeconnexionsApplicatives();
  RecenserMiseAJour();
}
