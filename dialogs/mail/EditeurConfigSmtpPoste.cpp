#include "dialogs/mail/EditeurConfigSmtpPoste.h"

#include <memory>

#include "dialogs/mail/FicheParametresInternet.h"
#include "dialogs/mail/FrameParametresMessagerie.h"
#include "internet/mail/ServiceApp_ProfilsMessagerie.h"

namespace {

bool EditerConfigSmtpPoste(TComponent* AOwner, IInformationApplication* AInformation, ISessionsClientsHttp* ASessions,
                           IAttente* AAttente, IInterface* AServiceProfils, const TypeParametresSmtp& AParametres,
                           bool AAnciennesVersionsTLS, TypeConfigSmtp& AConfig) {
  // The form holds the profile service as whatever the server gave; the
  // dialog offers its profiles only when it is the profiles' service.
  const RefPtr<IServiceProfilsMessagerie> profils = QueryRef<IServiceProfilsMessagerie>(AServiceProfils);
  auto fiche = std::make_unique<TFicheConfigurationSmtp>(AOwner, AInformation, ASessions, AAttente, profils.get(),
                                                         AParametres, AAnciennesVersionsTLS);
  if (fiche->ShowModal() != mrOk) return false;
  AConfig = fiche->GetConfigSmtp();
  return true;
}

}  // namespace

void InstallerEditeurConfigSmtpPoste() { EnregistrerEditeurConfigSmtpPoste(&EditerConfigSmtpPoste); }
void RetirerEditeurConfigSmtpPoste() { EnregistrerEditeurConfigSmtpPoste(nullptr); }
