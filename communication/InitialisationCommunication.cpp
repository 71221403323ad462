#include "communication/InitialisationCommunication.h"

#include "communication/ChiffreurAESSerialisable.h"
#include "communication/GestionChiffrementAsymSecretChiffrementSymetriqueClient.h"
#include "communication/GestionDonneesAnnexes.h"
#include "communication/I_Interlocuteur.h"
#include "communication/MessagesInterlocuteur.h"
#include "communication/ProxyServiceInvocable.h"
#include "communication/SerialisateurParametreCallback.h"
#include "communication/ServiceGestionProxies.h"
#include "communication/ServiceVerificationContraintesApplicatives.h"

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
