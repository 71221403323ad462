/*
 * Registers ten remote interfaces with the remote-call layer, then hands over to the registration
 * of the dynamic-options service. The single function takes no argument, keeps no state and
 * reports no result.
 */
#include "administration/remote/ServicesAdministres.h"

#include "application/update/I_AbonneClientSvcMaj.h"
#include "administration/remote/I_NotificationCSConfirmationConnexionPosteDifferent.h"
#include "administration/remote/I_NotifieurCSAdministrationApplicatifServeur.h"
#include "administration/remote/I_ServiceASAdministrationDistance.h"
#include "administration/remote/I_ServiceASConnexionServeurSecondaireTS.h"
#include "administration/remote/I_ServiceASInfoServeur.h"
#include "administration/remote/I_ServiceASPublicationServiceWeb.h"
#include "administration/remote/I_ServiceAdministrationApplicatifServeur.h"
#include "administration/remote/I_ServiceFournisseurJournalEvenements.h"
#include "administration/remote/I_ServiceSecuriteServeurTCP.h"
#include "application/settings/ServiceASOptionsDynamiquesServeur.h"
#include "serialisation/calls/ConcentrateurDInterface.h"

// Each line names its interface through the template argument alone, so that interface's header
// must be included above. Notification interfaces go through the same registration as the
// services, although their calls travel towards the console.
void RecenserServicesAdministres() {
  RecenserInterfaceDistante<IServiceAdministrationApplicatifServeur>();
  RecenserInterfaceDistante<INotifieurCSAdministrationApplicatifServeur>();
  RecenserInterfaceDistante<IServiceASInfoServeur>();
  RecenserInterfaceDistante<IServiceASPublicationServiceWeb>();
  RecenserInterfaceDistante<IServiceASConnexionServeurSecondaireTS>();
  RecenserInterfaceDistante<INotificationCSConfirmationConnexionPosteDifferent>();
  RecenserInterfaceDistante<IAbonneClientSvcMaj>();
  RecenserInterfaceDistante<IServiceSecuriteServeurTCP>();
  RecenserInterfaceDistante<IServiceASAdministrationDistance>();
  // An interface registered here comes before the dynamic options, whose registration function
  // takes care of its own interface and may run again elsewhere.
  RecenserInterfaceDistante<IServiceFournisseurJournalEvenements>();
  // The dynamic options the console edits (idempotent: the application
  // library registers it too).
  RecenserServiceASOptionsDynamiquesServeur();
}
