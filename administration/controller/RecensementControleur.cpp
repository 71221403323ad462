/*
 * Registers the controller client's single remote interface; another would need its own call.
 */
#include "administration/controller/RecensementControleur.h"

#include "administration/controller/I_AbonneGestionRetablissementConnexion_.h"

void RecenserControleur() { RecenserInterfaceDistante<IAbonneGestionRetablissementConnexion_>(); }
