/*
 * Registers the update client's remote interfaces one by one, then calls the two functions that
 * declare the journal's events and the errors.
 */
#include "application/update/RecensementMiseAJour.h"

#include "application/update/ErreursSvcMaj.h"
#include "application/update/EvenementsJournalSvcMaj.h"
#include "application/update/I_AbonneClientSvcMaj.h"
#include "application/update/I_NotifClientSvcMaj.h"
#include "application/update/I_ServiceASConfigMaj.h"
#include "application/update/I_ServiceClientSvcMaj.h"
#include "application/update/I_ServiceSvcMaj.h"
#include "application/update/I_ServiceSvcMajMajeure.h"
#include "serialisation/calls/ConcentrateurDInterface.h"

void RecenserMiseAJour() {
  // Each interface is registered by its own template call, so one added to this list later needs
  // its own line.
  RecenserInterfaceDistante<IServiceSvcMaj>();
  RecenserInterfaceDistante<IServiceSvcMajMajeure>();
  RecenserInterfaceDistante<INotifClientSvcMaj>();
  RecenserInterfaceDistante<IServiceClientSvcMaj>();
  RecenserInterfaceDistante<IAbonneClientSvcMaj>();
  RecenserInterfaceDistante<IServiceASConfigMaj>();
  DeclarerEvenementsJournalSvcMaj();
  DeclarerErreursSvcMaj();
}
