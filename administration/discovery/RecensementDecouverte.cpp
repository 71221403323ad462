/*
 * Delegates the announcement interfaces to their own module's registration, then registers the
 * subscriber interface of the remote server list directly.
 */
#include "administration/discovery/RecensementDecouverte.h"

#include "administration/discovery/GestionSignalementServeursAdministrables.h"
#include "administration/discovery/I_AbonneListeServeursAdministresADistance.h"

void RecenserDecouverte() {
  RecenserInterfacesSignalementServeursAdministrables();
  RecenserInterfaceDistante<IAbonneListeServeursAdministresADistance>();
}
