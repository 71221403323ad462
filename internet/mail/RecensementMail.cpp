/*
 * Three calls in RecenserMail make the mail interfaces known: the callback goes through the
 * callback registration, the two services through the registration of remote interfaces.
 */
#include "internet/mail/RecensementMail.h"

#include "communication/interlocutors/SerialisateurParametreCallback.h"
#include "internet/mail/I_CallbackEMail.h"
#include "internet/mail/ServiceApp_EnvoiMailServeur.h"
#include "internet/mail/ServiceApp_ProfilsMessagerie.h"
#include "serialisation/calls/ConcentrateurDInterface.h"

void RecenserMail() {
  RecenserInterfaceCallback<ICallbackEMail>();
  RecenserInterfaceDistante<IServiceProfilsMessagerie>();
  RecenserInterfaceDistante<IServiceEnvoiMailServeur>();
}
