#include "communication/InitialisationCommunication.h"

#include <malloc.h>

#include "communication/security/ChiffreurAESSerialisable.h"
#include "communication/interlocutors/GestionChiffrementAsymSecretChiffrementSymetriqueClient.h"
#include "communication/remote/GestionDonneesAnnexes.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/interlocutors/MessagesInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "communication/interlocutors/SerialisateurParametreCallback.h"
#include "communication/interlocutors/ServiceGestionProxies.h"
#include "communication/interlocutors/ServiceVerificationContraintesApplicatives.h"

namespace {

// Messages of a megabyte or more pass through several buffers of their size
// (serialised, enciphered, framed, read back). By default the C library
// maps each such block afresh and gives it back when freed, so that every
// message faults all its pages in again, which costs more than the message's
// own copies. Blocks of up to 32 MiB come from the heap instead, and up to
// 64 MiB of free heap is kept for the next message.
void ReglerTasPourMessages() {
  static const bool fait = [] {
    ::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    return true;
  }();
  (void)fait;
}

}  // namespace

// In the order of the units: the exceptions first, so that anything read
// after them can carry one; then the proxies and what travels with a call.
void RecenserCommunication() {
  ReglerTasPourMessages();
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
