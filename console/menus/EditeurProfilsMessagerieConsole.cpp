#include "console/menus/EditeurProfilsMessagerieConsole.h"

#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "console/menus/GestionMenuConfiguration.h"
#include "dialogs/mail/FicheGestionProfilsMessagerie.h"
#include "internet/mail/ServiceApp_ProfilsMessagerie.h"
#include "platform/core/Exception.h"

namespace {

// The profiles service comes from the proxies of the server's interlocutor;
// a server that does not offer it raises, which the menu turns into its
// "not possible for now" message.
void EditerProfilsMessagerieConsole(IInformationApplication* AInformation, ISessionsClientsHttp* ASessions,
                                    IAttente* AAttente, IInterlocuteur* AInterlocuteur) {
  RefPtr<IInterface> service;
  if (!AInterlocuteur || !AInterlocuteur->GetListeProxies() ||
      !AInterlocuteur->GetListeProxies()->TryGetServiceDeGuid(IServiceProfilsMessagerie::IID, service) || !service)
    throw Exception(u"Service des profils d'envoi d'e-mails non recensé.");
  TFicheGestionProfilsMessagerie::Editer(AInformation, ASessions, AAttente, true,
                                         static_cast<IServiceProfilsMessagerie*>(service.get()), true);
}

}  // namespace

void InstallerEditeurProfilsMessagerieConsole() { EnregistrerEditeurProfilsMessagerie(&EditerProfilsMessagerieConsole); }
void RetirerEditeurProfilsMessagerieConsole() { EnregistrerEditeurProfilsMessagerie(nullptr); }
