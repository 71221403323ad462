#include "communication/InitialisationCommunication.h"

#include "communication/security/ChiffreurAESSerialisable.h"
#include "communication/interlocutors/GestionChiffrementAsymSecretChiffrementSymetriqueClient.h"
#include "communication/remote/GestionDonneesAnnexes.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/interlocutors/MessagesInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "communication/interlocutors/SerialisateurParametreCallback.h"
#include "communication/interlocutors/ServiceGestionProxies.h"
#include "communication/interlocutors/ServiceVerificationContraintesApplicatives.h"

// In the order of the units: the exceptions first, so that anything read
// after them can carry one; then the proxies and what travels with a call.
void RecenserCommunication() {
  RecenserExceptionsInterlocuteur();
  RecenserExceptionsMessagesInterlocuteur();
  RecenserProxiesServicesInvocables();
  RecenserSerialisateursParametresCallback();
  RecenserGestionDonneesAnnexes();
  RecenserChiffreurAESSerialisable();
  RecenserServiceGestionProxies();
  RecenserServiceVerificationContraintesApplicatives();
  RecenserServiceChiffrementAsymSecretChiffrementSymetrique();
}
